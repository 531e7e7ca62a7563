// The columns of ant boxes at the bottom of the play field and the slot row
// above them: taps move top boxes (a group all at once) into free slots, and
// each occupied slot releases its ants one by one towards reachable cubes of
// its colour. Owned by the play scene controller, refilled by Init for every
// level; the renderer and the level manager read its state.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/Event.h"
#include "core/Vec2.h"
#include "model/AntBox.h"
#include "model/Palette.h"
#include "model/Slot.h"
#include "sim/CakeSystem.h"

namespace cakeants {

// A sound the box system wants played. The play scene controller hands it to
// the audio manager: Play(Name, Volume, 1) when PitchRange is 0, otherwise
// PlayWithVariation(Name, Volume, PitchRange).
struct BoxSound {
  std::string_view Name;
  float Volume = 1.0f;
  float PitchRange = 0.0f;
};

class AntBoxSystem {
 public:
  // Logical units and seconds.
  static constexpr float BOX_WIDTH = 64.0f;
  static constexpr float BOX_HEIGHT = 52.0f;
  static constexpr float COL_GAP = 8.0f;  // column and slot pitch 72
  static constexpr float ROW_GAP = 4.0f;  // row pitch 56
  static constexpr int VISIBLE_ROWS = 3;
  static constexpr float AREA_TOP_Y = 660.0f;
  static constexpr float SLOT_ROW_Y = 586.0f;
  static constexpr float SCROLL_SPEED = 200.0f;
  static constexpr float RELEASE_INTERVAL = 0.2f;
  static constexpr int NUM_SLOTS = 5;
  static constexpr int MAX_SLOTS = 7;
  static constexpr float WAVE_DURATION = 0.6f;
  static constexpr float PULSE_DURATION = 0.4f;
  static constexpr float PULSE_PAUSE = 2.0f;

  static constexpr float COL_PITCH = BOX_WIDTH + COL_GAP;
  static constexpr float ROW_PITCH = BOX_HEIGHT + ROW_GAP;
  static constexpr float SHAKE_DURATION = 0.3f;
  static constexpr float JUMP_DURATION = 0.25f;
  static constexpr float RELEASE_PULSE = 0.15f;
  // Boxes of a column that take part in hit tests and drawing.
  static constexpr int TESTED_ROWS = VISIBLE_ROWS + 1;
  static constexpr float BASE_SLOT_START_X = 19.0f;

  static constexpr std::string_view SFX_BOX_TAP = "sfx_box_tap";
  static constexpr std::string_view SFX_ERROR = "sfx_error";
  static constexpr std::string_view SFX_ANT_POP = "sfx_ant_pop";

  // Keeps a reference to the cake grid, which must outlive this object.
  explicit AntBoxSystem(CakeSystem& cake);

  // Starts a level: copies the stacks (top box at index 0) without the boxes
  // holding no ants (a count of 0 or less), shares the palette and resets
  // every timer. The idle-hint delay is left at 0; the controller sets it
  // afterwards.
  void Init(const std::vector<AntStack>& stacks, PaletteRef palette);

  // A press on a box, as a move: its column and its row (0 the top box).
  struct ColumnHit {
    int Column = -1;
    int Row = 0;
  };

  // The player's tap on the lower play field, in logical units: ColumnAt,
  // then TapColumn; a tap on no box but on an occupied slot starts the wave.
  void HandleTap(float x, float y);
  // The box under a point in logical units (the first TESTED_ROWS of each
  // column, as drawn, sliding included); none between boxes.
  std::optional<ColumnHit> ColumnAt(float x, float y) const;
  // Whether tapping the column's top box now moves it (or its whole group)
  // into free slots: the column is not empty, not sliding, and the slots hold it.
  bool CanTapColumn(int col) const;
  // A tap on box `row` of column `col`: the top box at rest moves (its group
  // with it) when CanTapColumn, otherwise it shakes with the error sound; a
  // lower box or a sliding column only shakes. Ends the idle hint like any
  // tap. True when boxes moved; a column out of range changes nothing else.
  bool TapColumn(int col, int row = 0);
  // Advances timers and releases ants; dt in seconds of simulation time.
  void Update(float dt);

  // Top-left corner of slot i (0-4 base row, 5 above slot 4, 6 above slot 0).
  Vec2 GetSlotPosition(int i) const;
  // Top-left corner of box `row` of column `col` as drawn (sliding included).
  Vec2 GetBoxPosition(int col, int row) const;
  // Inclusive on all four edges.
  static bool RectContains(Vec2 topLeft, float x, float y);

  int FindEmptySlot() const;
  int CountEmptySlots() const;
  // Moves the column's top box into the first free slot. Callers check that
  // a slot is free; with none free (or an empty column) nothing changes.
  void MoveBoxToSlot(int col);
  void ShakeGroup(const std::vector<int>& columns);

  std::int64_t TotalAntsRemaining() const;
  bool AnySlotJumping() const;
  // Some column still sliding up after its top box left.
  bool AnyColumnSliding() const;
  bool HasBoxesInStacks() const;
  bool AnyBoxTappable() const;

  int ActiveSlotCount() const { return NUM_SLOTS + BonusSlots; }
  static int ShakeKey(int col, int row) { return col * 100 + row; }

  // Seconds of idleness before the hint shows; 0 or less: no hint. The first
  // tap of a level clears it.
  void SetIdleHintDelay(float seconds) { idleHintDelay = seconds; }
  float IdleHintDelay() const { return idleHintDelay; }
  float IdleBlinkTimer() const { return idleBlinkTimer; }

  // State read by the renderer and the level manager. The controller may
  // reorder boxes within columns (shuffle) and grant bonus slots; the number
  // of columns is fixed by Init.
  std::vector<AntStack> Stacks;
  PaletteRef Palette;
  std::array<Slot, MAX_SLOTS> Slots{};
  int BonusSlots = 0;  // 0 to 2
  float BonusSlotFlashTimer = 0.0f;
  std::vector<float> ScrollOffsets;  // one per column; 0 at rest
  std::map<int, float> ShakeTimers;  // ShakeKey -> seconds left
  float WaveTimer = -1.0f;           // -1: no wave yet
  float IdleTimer = 0.0f;
  bool IdleHintActive = false;
  float IdleHintPulse = 0.0f;  // 0 to 1
  int NumCols = 0;
  float StartX = 0.0f;
  float SlotStartX = BASE_SLOT_START_X;

  // Fired for each ant that leaves a slot: colour key, count (1), spawn x and
  // y (middle of the slot's top edge), the cube reserved for it, its path in.
  Event<const std::string&, int, float, float, Cube*, const std::vector<Vec2>&> OnRelease;
  Event<const BoxSound&> OnPlaySound;

 private:
  // Whether the group of the top boxes numbered `group` may move now; fills
  // groupColumns with the columns whose top box at rest belongs to it.
  bool GroupCanMove(int group) const;
  void EndIdleHint();
  void PlaySound(std::string_view name, float volume, float pitchRange = 0.0f);
  void UpdateIdleHint(float dt);
  void UpdateSlot(int i, float dt);

  CakeSystem& cake;
  float idleHintDelay = 0.0f;
  float idleBlinkTimer = 0.0f;
  mutable std::vector<int> groupColumns;  // scratch for the group rule
};

}  // namespace cakeants
