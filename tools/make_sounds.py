#!/usr/bin/env python3
"""Synthesises the game's sound effects and its calm music loop.

Writes assets/Audio/<name>.wav (22050 Hz, mono, 16-bit) for the nine effects and
"bgm_calm". Standard library only; the output is the same on every run.

    python3 tools/make_sounds.py [output folder]
"""

import math
import os
import random
import struct
import sys
import wave

RATE = 22050
TAU = 2.0 * math.pi


def note(name):
    """Frequency of a note such as "C5" or "F#4" (A4 = 440 Hz)."""
    steps = {"C": -9, "D": -7, "E": -5, "F": -4, "G": -2, "A": 0, "B": 2}
    semis = steps[name[0]]
    rest = name[1:]
    if rest.startswith("#"):
        semis += 1
        rest = rest[1:]
    elif rest.startswith("b"):
        semis -= 1
        rest = rest[1:]
    octave = int(rest)
    return 440.0 * 2.0 ** ((semis + 12 * (octave - 4)) / 12.0)


def buffer(seconds):
    return [0.0] * int(seconds * RATE)


def envelope(t, length, attack, release):
    """Soft attack, exponential-ish body, short release; 0 outside [0, length]."""
    if t < 0.0 or t > length:
        return 0.0
    a = min(1.0, t / attack) if attack > 0 else 1.0
    r = min(1.0, (length - t) / release) if release > 0 else 1.0
    return a * r


def add_tone(buf, start, length, freq, amp, decay=6.0, attack=0.004, release=0.03,
             harmonics=((1, 1.0),), sweep=0.0, vibrato=0.0, wrap=False):
    """Adds a decaying tone. sweep: relative pitch change over the note (0.5 = up a fifth-ish).
    With wrap, samples past the end continue at the start (for loops)."""
    n = int(length * RATE)
    first = int(start * RATE)
    phases = [0.0] * len(harmonics)
    for i in range(n):
        t = i / RATE
        f = freq * (1.0 + sweep * (t / length)) * (1.0 + vibrato * math.sin(TAU * 5.5 * t))
        e = envelope(t, length, attack, release) * math.exp(-decay * t)
        s = 0.0
        for k, (mult, weight) in enumerate(harmonics):
            phases[k] += TAU * f * mult / RATE
            s += weight * math.sin(phases[k])
        j = first + i
        if wrap:
            j %= len(buf)
        elif j >= len(buf):
            break
        buf[j] += amp * e * s


def add_noise(buf, start, length, amp, decay, seed, smooth=0.6):
    """A short, low-passed noise burst (crunch, click body)."""
    rng = random.Random(seed)
    first = int(start * RATE)
    last = 0.0
    for i in range(int(length * RATE)):
        t = i / RATE
        last = smooth * last + (1.0 - smooth) * rng.uniform(-1.0, 1.0)
        j = first + i
        if j >= len(buf):
            break
        buf[j] += amp * last * envelope(t, length, 0.002, 0.01) * math.exp(-decay * t)


def write(folder, name, samples, peak=0.8):
    top = max(1e-9, max(abs(s) for s in samples))
    scale = peak / top
    frames = b"".join(struct.pack("<h", int(round(max(-1.0, min(1.0, s * scale)) * 32767))) for s in samples)
    path = os.path.join(folder, name + ".wav")
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(frames)
    print("%-14s %5.2f s  %s" % (name, len(samples) / RATE, path))


BELL = ((1, 1.0), (2, 0.35), (3, 0.12), (4.2, 0.05))
SOFT = ((1, 1.0), (2, 0.18), (3, 0.06))
WOOD = ((1, 1.0), (2.7, 0.25), (5.4, 0.06))


def sfx_box_tap():
    # A soft wooden "tock" with a slight downward bend.
    b = buffer(0.12)
    add_tone(b, 0.0, 0.11, 640.0, 0.9, decay=38.0, harmonics=WOOD, sweep=-0.25)
    add_noise(b, 0.0, 0.015, 0.15, 200.0, seed=1)
    return b


def sfx_ant_pop():
    # A tiny bubble pop: quick upward sweep.
    b = buffer(0.09)
    add_tone(b, 0.0, 0.08, 420.0, 1.0, decay=30.0, harmonics=SOFT, sweep=1.1, attack=0.002)
    return b


def sfx_cube_eat():
    # A little "nom": a crunchy noise nibble under a short rounded tone.
    b = buffer(0.14)
    add_noise(b, 0.0, 0.05, 0.45, 60.0, seed=7, smooth=0.45)
    add_noise(b, 0.055, 0.04, 0.3, 70.0, seed=8, smooth=0.45)
    add_tone(b, 0.0, 0.12, 520.0, 0.7, decay=24.0, harmonics=SOFT, sweep=-0.2)
    return b


def sfx_win():
    # A rising major arpeggio ending on a held, shimmering chord.
    b = buffer(1.5)
    for i, n in enumerate(["C5", "E5", "G5", "C6"]):
        add_tone(b, i * 0.11, 0.5, note(n), 0.5, decay=5.0, harmonics=BELL)
    for n in ["C5", "E5", "G5", "C6"]:
        add_tone(b, 0.45, 1.0, note(n), 0.22, decay=2.6, harmonics=BELL, vibrato=0.003, release=0.25)
    return b


def sfx_lose():
    # A gentle falling sting, minor and a little wobbly.
    b = buffer(1.1)
    for i, n in enumerate(["G4", "Eb4", "C4"]):
        add_tone(b, i * 0.2, 0.45 if i < 2 else 0.85, note(n), 0.6, decay=3.5 if i < 2 else 2.4,
                 harmonics=SOFT, vibrato=0.006, release=0.15)
    return b


def sfx_error():
    # Two soft low buzzes: rounded, never harsh.
    b = buffer(0.26)
    buzz = ((1, 1.0), (2, 0.3), (3, 0.2), (5, 0.08))
    add_tone(b, 0.0, 0.09, 196.0, 0.8, decay=8.0, harmonics=buzz, attack=0.006, release=0.02)
    add_tone(b, 0.13, 0.11, 185.0, 0.8, decay=8.0, harmonics=buzz, attack=0.006, release=0.03)
    return b


def sfx_cube_land():
    # A soft, low thud.
    b = buffer(0.14)
    add_tone(b, 0.0, 0.13, 170.0, 1.0, decay=26.0, harmonics=SOFT, sweep=-0.35)
    add_noise(b, 0.0, 0.03, 0.2, 90.0, seed=3, smooth=0.8)
    return b


def sfx_slot_done():
    # A bright two-note plink.
    b = buffer(0.45)
    add_tone(b, 0.0, 0.25, note("E6"), 0.5, decay=12.0, harmonics=BELL)
    add_tone(b, 0.08, 0.35, note("A6"), 0.5, decay=9.0, harmonics=BELL)
    return b


def sfx_ui_tap():
    # A short, quiet click.
    b = buffer(0.05)
    add_tone(b, 0.0, 0.04, 1150.0, 0.8, decay=90.0, harmonics=WOOD, attack=0.001)
    return b


def bgm_calm():
    """12 s loop at 80 beats per minute: four bars of I-vi-IV-V under a plucked
    pentatonic melody. Every tail that runs past the end wraps to the start, so
    the file loops without a click."""
    beat = 60.0 / 80.0
    bar = 4 * beat
    b = buffer(4 * bar)
    chords = [["C3", "G3", "E4"], ["A2", "E3", "C4"], ["F2", "C3", "A3"], ["G2", "D3", "B3"]]
    for i, chord in enumerate(chords):
        for n in chord:
            # Pads overlap the next bar a little and fade slowly.
            add_tone(b, i * bar, bar + 0.6, note(n), 0.16, decay=0.25, attack=0.5, release=0.8,
                     harmonics=((1, 1.0), (2, 0.12)), vibrato=0.002, wrap=True)
        add_tone(b, i * bar, 1.2, note(chord[0]), 0.14, decay=2.0, harmonics=SOFT, wrap=True)
    melody = [
        ("E5", 0), ("G5", 1), ("A5", 2), ("G5", 3.5),
        ("E5", 4), ("C5", 5), ("D5", 6), ("E5", 7.5),
        ("C5", 8), ("D5", 9), ("A4", 10), ("C5", 11),
        ("D5", 12), ("G4", 13.5), ("B4", 14), ("D5", 15),
    ]
    for n, at in melody:
        add_tone(b, at * beat, 1.1, note(n), 0.12, decay=3.2, harmonics=BELL, wrap=True)
    return b


SOUNDS = [
    ("sfx_box_tap", sfx_box_tap),
    ("sfx_ant_pop", sfx_ant_pop),
    ("sfx_cube_eat", sfx_cube_eat),
    ("sfx_win", sfx_win),
    ("sfx_lose", sfx_lose),
    ("sfx_error", sfx_error),
    ("sfx_cube_land", sfx_cube_land),
    ("sfx_slot_done", sfx_slot_done),
    ("sfx_ui_tap", sfx_ui_tap),
    ("bgm_calm", bgm_calm),
]


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "assets", "Audio")
    os.makedirs(folder, exist_ok=True)
    for name, make in SOUNDS:
        # The music sits lower than the effects; the game scales both again by volume.
        write(folder, name, make(), peak=0.6 if name == "bgm_calm" else 0.8)


if __name__ == "__main__":
    main()
