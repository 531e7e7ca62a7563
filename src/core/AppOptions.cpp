/*
 * Turns the command line into AppOptions through one table of flags, whose rows pair a name and
 * help text with a function that checks a value and stores it. ParseAppOptions splits an argument,
 * finds its row and applies it, stopping at the first error; rules that span several flags wait
 * until the loop is done. AppOptionsUsage prints the same table, so a new row shows up in the help
 * by itself. The table is built once and holds no parse state.
 */
#include "core/AppOptions.h"

#include <algorithm>
#include <cctype>
#include <functional>
#include <limits>
#include <optional>
#include <type_traits>
#include <vector>

#include "core/Numbers.h"
#include "core/PngFile.h"

namespace cakeants {
namespace {

// Bounds each side on its own, not the area, so 16384x16384 still passes.
constexpr int MAX_SIZE = 16384;

// A flag's value as a number of T (core/Numbers.h rules); false leaves out as it was.
template <typename T>
bool ReadNumber(std::string_view text, T& out) {
  std::optional<T> value;
  if constexpr (std::is_floating_point_v<T>) {
    // Parsed as double and then narrowed to T, so a float target such as a press's x is
    // range-checked after rounding, not on the digits typed.
    if (const std::optional<double> d = ParseNumber(text)) value = static_cast<T>(*d);
  } else {
    value = ParseInteger<T>(text);
  }
  if (value) out = *value;
  return value.has_value();
}

// "WxH" with both in 1..MAX_SIZE.
bool ParseSize(std::string_view text, int& w, int& h) {
  const std::size_t x = text.find_first_of("xX");
  if (x == std::string_view::npos) return false;
  // The width is written before the height is tried, so a failure can leave w changed and h not;
  // the --size row therefore passes locals and copies them only on success.
  if (!ReadNumber(text.substr(0, x), w) || !ReadNumber(text.substr(x + 1), h)) return false;
  return w > 0 && h > 0 && w <= MAX_SIZE && h <= MAX_SIZE;
}

// The views refer to string literals in the table, which live as long as the program; a name or
// help text built from a temporary string would dangle.
struct Flag {
  std::string_view name;
  std::string_view valueName;  // empty: the flag takes no value
  std::string_view help;
  // Applies the value; returns an error text or "".
  std::function<std::string(AppOptions&, std::string_view)> apply;
};

// Built on the first call and shared afterwards. The order of the rows is the order of the help
// text. The functions capture nothing and write only to the AppOptions they are given, so one
// parse cannot affect the next.
const std::vector<Flag>& Flags() {
  static const std::vector<Flag> flags = {
      {"--headless", "", "run without a window (software renderer, fixed 1/60 s frames)",
       [](AppOptions& o, std::string_view) {
         o.headless = true;
         return std::string();
       }},
      {"--size", "WxH", "window or headless surface size in pixels (default 390x844, headless 1080x2340)",
       [](AppOptions& o, std::string_view v) {
         int w = 0, h = 0;
         if (!ParseSize(v, w, h))
           return "bad value for --size: '" + std::string(v) + "' (expected WxH, e.g. 1080x2340)";
         o.width = w;
         o.height = h;
         return std::string();
       }},
      {"--frames", "N", "stop after N frames",
       [](AppOptions& o, std::string_view v) {
         std::int64_t n = 0;
         // Zero is refused, so a frame count that is present is at least 1; running without a
         // limit is the empty optional.
         if (!ReadNumber(v, n) || n < 1)
           return "bad value for --frames: '" + std::string(v) + "' (expected a whole number of at least 1)";
         o.frames = n;
         return std::string();
       }},
      {"--screenshot", "PATH", "write the last frame as PNG before exiting",
       [](AppOptions& o, std::string_view v) {
         // Tested before the file ending, so that an empty path gets its own message instead of a
         // complaint about .png.
         if (v.empty()) return std::string("--screenshot needs a file path");
         if (!PngFile::HasPngName(v))
           return "--screenshot writes a PNG file: the name must end in .png (got '" + std::string(v) + "')";
         o.screenshotPath = std::string(v);
         return std::string();
       }},
      {"--seed", "N", "seed of the shared random generator",
       [](AppOptions& o, std::string_view v) {
         std::uint64_t n = 0;
         if (!ReadNumber(v, n))
           return "bad value for --seed: '" + std::string(v) + "' (expected a non-negative whole number)";
         // Storing into an optional keeps a given seed of 0 apart from no seed at all.
         o.seed = n;
         return std::string();
       }},
      {"--data-dir", "DIR",
       "application data folder (Textures/, Audio/, Fonts/, Resources/); play and the tools read its "
       "Resources/",
       [](AppOptions& o, std::string_view v) {
         if (v.empty()) return std::string("--data-dir needs a folder");
         o.dataDir = std::string(v);
         return std::string();
       }},
      {"--persistent-dir", "DIR", "folder for saved preferences and files",
       [](AppOptions& o, std::string_view v) {
         if (v.empty()) return std::string("--persistent-dir needs a folder");
         o.persistentDir = std::string(v);
         return std::string();
       }},
      {"--scene", "NAME", "first scene to load",
       [](AppOptions& o, std::string_view v) {
         if (v.empty()) return std::string("--scene needs a scene name");
         o.scene = std::string(v);
         return std::string();
       }},
      {"--mute", "", "no sound device",
       [](AppOptions& o, std::string_view) {
         o.mute = true;
         return std::string();
       }},
      {"--level", "ID", "start this level of the level sequence",
       [](AppOptions& o, std::string_view v) {
         if (v.empty()) return std::string("--level needs a level id");
         o.level = std::string(v);
         return std::string();
       }},
      {"--level-file", "PATH", "play a level file as a custom level",
       [](AppOptions& o, std::string_view v) {
         if (v.empty()) return std::string("--level-file needs a file path");
         o.levelFile = std::string(v);
         return std::string();
       }},
      {"--taps", "LIST", "auto-play these column taps (columns from 0), e.g. 0,2,1",
       [](AppOptions& o, std::string_view v) {
         // A second --taps replaces the first list, whereas a second --press adds to what is
         // there.
         o.taps.clear();
         std::size_t start = 0;
         // With <= an empty entry at the end is still handed to ReadNumber instead of being
         // dropped silently. For 0,2,1 the size is 5 and start runs 0, 2, 4, then 6, which ends
         // the loop.
         while (start <= v.size()) {
           // find gives npos, the largest size_t, when no comma is left; min turns that into the
           // end of the text, so the last entry needs no case of its own.
           const std::size_t comma = std::min(v.find(',', start), v.size());
           int column = 0;
           // Only the lower bound can be checked here, because the level and its number of columns
           // are not known yet. On failure the columns read so far stay in the list, next to the
           // error.
           if (!ReadNumber(v.substr(start, comma - start), column) || column < 0)
             return "bad value for --taps: '" + std::string(v) + "' (expected column numbers such as 0,2,1)";
           o.taps.push_back(column);
           start = comma + 1;
         }
         return std::string();
       }},
      {"--autoplay", "", "let the game find and play a solution once the level is loaded",
       [](AppOptions& o, std::string_view) {
         o.autoplay = true;
         return std::string();
       }},
      {"--autoplay-speed", "K", "while auto-playing, run K normal steps per drawn frame (1, 2, 4 or 8)",
       [](AppOptions& o, std::string_view v) {
         int k = 0;
         if (!ReadNumber(v, k) || (k != 1 && k != 2 && k != 4 && k != 8))
           return "bad value for --autoplay-speed: '" + std::string(v) + "' (expected 1, 2, 4 or 8)";
         o.autoplaySpeed = k;
         return std::string();
       }},
      {"--max-seconds", "S", "stop after S seconds of simulation time",
       [](AppOptions& o, std::string_view v) {
         double s = 0.0;
         // The negated comparison also refuses NaN, for which s > 0.0 is false; written as s <=
         // 0.0 the test would let it through.
         if (!ReadNumber(v, s) || !(s > 0.0))
           return "bad value for --max-seconds: '" + std::string(v) + "' (expected a number above 0)";
         o.maxSeconds = s;
         return std::string();
       }},
      {"--no-render", "", "headless only: advance the play scene without drawing",
       [](AppOptions& o, std::string_view) {
         o.noRender = true;
         return std::string();
       }},
      {"--summary", "", "print one JSON line about the play scene when the run ends",
       [](AppOptions& o, std::string_view) {
         o.summary = true;
         return std::string();
       }},
      {"--print-outbox", "", "list the analytics events not yet delivered (one JSON line each) and exit",
       [](AppOptions& o, std::string_view) {
         o.printOutbox = true;
         return std::string();
       }},
      {"--debug-screenshot-at", "SECONDS", "take the debug screenshots after this many seconds of play",
       [](AppOptions& o, std::string_view v) {
         double s = 0.0;
         // Refuses NaN in the same way as --max-seconds, but accepts 0, which asks for the
         // pictures at the very start of play.
         if (!ReadNumber(v, s) || !(s >= 0.0))
           return "bad value for --debug-screenshot-at: '" + std::string(v) +
                  "' (expected seconds, 0 or more)";
         o.debugScreenshotAt = s;
         return std::string();
       }},
      {"--debug-overlay", "", "open the play scene's debug overlay at start",
       [](AppOptions& o, std::string_view) {
         o.debugOverlay = true;
         return std::string();
       }},
      {"--ads", "watch|close|none",
       "test ads: watch each to the end, close each as soon as it can be closed, or none (no ad is "
       "shown, rewarded offers are declined; the headless default). In a window the player answers them",
       [](AppOptions& o, std::string_view v) {
         // No word selects AdsMode::Player, so typing player ends in the error below.
         if (v == "watch")
           o.ads = AdsMode::Watch;
         else if (v == "close")
           o.ads = AdsMode::Close;
         else if (v == "none")
           o.ads = AdsMode::None;
         else
           return "bad value for --ads: '" + std::string(v) + "' (expected watch, close or none)";
         return std::string();
       }},
      {"--consent-popup", "",
       "show the services' privacy consent popup once the services have started (the game never opens it)",
       [](AppOptions& o, std::string_view) {
         o.consentPopup = true;
         return std::string();
       }},
      {"--press", "X,Y@SECONDS",
       "press the play canvas (390 x 844 units) at X,Y after SECONDS of the run; may be given "
       "several times, e.g. --press 336,42@2 presses the speed button",
       [](AppOptions& o, std::string_view v) {
         const std::size_t comma = v.find(',');
         const std::size_t at = v.find('@');
         ScriptedPress press;
         // The order of these tests matters: both separators must exist, with the comma first,
         // before the substr calls, or the length at - comma - 1 would wrap around. For 336,42@2
         // the comma is at 3 and the @ at 6, which gives 336, then two characters from 4 for 42,
         // then 2 from position 7.
         if (comma == std::string_view::npos || at == std::string_view::npos || at < comma ||
             !ReadNumber(v.substr(0, comma), press.x) ||
             !ReadNumber(v.substr(comma + 1, at - comma - 1), press.y) ||
             !ReadNumber(v.substr(at + 1), press.atSeconds) || !(press.x >= 0.0f && press.x <= 390.0f) ||
             !(press.y >= 0.0f && press.y <= 844.0f) || !(press.atSeconds >= 0.0))
           return "bad value for --press: '" + std::string(v) +
                  "' (expected X,Y@SECONDS inside the 390 x 844 canvas, e.g. 336,42@2)";
         // Presses are kept in the order given, not sorted by their time.
         o.presses.push_back(press);
         return std::string();
       }},
      {"--autotest", "", "level composer: press Auto Test once the screen is built",
       [](AppOptions& o, std::string_view) {
         o.autotest = true;
         return std::string();
       }},
      {"--browse-folder", "FOLDER", "level browser: show Levels, Generated or Deleted",
       [](AppOptions& o, std::string_view v) {
         // The match is exact, case included, so the field ends up either empty or holding one of
         // these three names.
         if (v != "Levels" && v != "Generated" && v != "Deleted")
           return "bad value for --browse-folder: '" + std::string(v) +
                  "' (expected Levels, Generated or Deleted)";
         o.browseFolder = std::string(v);
         return std::string();
       }},
      {"--autotest-all", "", "level browser: press Auto Test All once the screen is built",
       [](AppOptions& o, std::string_view) {
         o.autoTestAll = true;
         return std::string();
       }},
      {"--help", "", "show this help",
       [](AppOptions& o, std::string_view) {
         // Only sets the field; parsing goes on, so a bad flag after --help is still reported as
         // an error.
         o.help = true;
         return std::string();
       }},
  };
  return flags;
}

}  // namespace

// Flags are applied from left to right, so for a field with a single value the last one given
// wins. On an error the options set before it stay filled in, so the caller has to look at Ok()
// before using them.
AppOptionsResult ParseAppOptions(std::span<const std::string_view> args) {
  AppOptionsResult result;
  for (std::size_t i = 0; i < args.size(); ++i) {
    std::string_view arg = args[i];
    std::string_view inlineValue;
    // Kept apart from the text itself, since --scene= has an inline value that is empty. That
    // empty value goes to the row's own check instead of the next argument being taken, and
    // --mute= is refused just like --mute=1.
    bool hasInlineValue = false;
    // Splits at the first = only, so --data-dir=a=b gives the folder a=b. Arguments without the
    // two dashes are left whole, which makes -h=1 an unknown flag.
    if (const std::size_t eq = arg.find('='); arg.starts_with("--") && eq != std::string_view::npos) {
      inlineValue = arg.substr(eq + 1);
      arg = arg.substr(0, eq);
      hasInlineValue = true;
    }
    if (arg == "-h") arg = "--help";
    // Points into the static table, so it stays valid after the search loop.
    const Flag* flag = nullptr;
    for (const Flag& f : Flags()) {
      if (f.name == arg) flag = &f;
    }
    if (!flag) {
      // Uses args[i] and not arg, which may have lost its = part, so the message shows what was
      // typed.
      result.error = "unknown flag: '" + std::string(args[i]) + "'";
      return result;
    }
    std::string_view value;
    if (!flag->valueName.empty()) {
      if (hasInlineValue) {
        value = inlineValue;
      } else if (i + 1 < args.size()) {
        // The next argument is taken whatever it looks like: --scene --mute sets the scene name to
        // --mute. Moving i along keeps the loop from reading the value again as a flag.
        value = args[++i];
      } else {
        result.error = std::string(flag->name) + " needs a value (" + std::string(flag->valueName) + ")";
        return result;
      }
    } else if (hasInlineValue) {
      result.error = std::string(flag->name) + " takes no value";
      return result;
    }
    if (std::string error = flag->apply(result.options, value); !error.empty()) {
      result.error = std::move(error);
      return result;
    }
  }
  // Checked after the loop because the flags may come in either order. These tests do not return,
  // so a later message replaces an earlier one: --no-render with --screenshot but without
  // --headless reports the screenshot.
  if (result.options.noRender && !result.options.headless) result.error = "--no-render needs --headless";
  // Nothing is drawn, so the pictures would be blank surfaces.
  if (result.options.noRender && !result.options.screenshotPath.empty())
    result.error = "--screenshot needs drawn frames: it cannot go with --no-render";
  // Tests whether a time was given, not its value, so a time of 0 is refused here too.
  if (result.options.noRender && result.options.debugScreenshotAt)
    result.error = "--debug-screenshot-at needs drawn frames: it cannot go with --no-render";
  return result;
}

std::string AppOptionsUsage(std::string_view program) {
  std::string text = "usage: " + std::string(program) + " [flags]\n\nflags:\n";
  for (const Flag& f : Flags()) {
    std::string left = "  " + std::string(f.name);
    if (!f.valueName.empty()) left += " " + std::string(f.valueName);
    // Lines the help texts up at column 24 where the flag is short enough. "  --size WxH" has 12
    // characters and is padded with 12 spaces; "  --debug-screenshot-at SECONDS" has 31, so it
    // just gets two spaces and its help starts further right.
    if (left.size() < 24)
      left.resize(24, ' ');
    else
      left += "  ";
    text += left + std::string(f.help) + "\n";
  }
  // Unlike the rows above, this part is written by hand and not derived from the table, so a
  // change to the environment variables or the exit statuses has to be repeated here.
  text +=
      "\nenvironment: CAKEANTS_DATA_DIR and CAKEANTS_PERSISTENT_DIR set the two folders when the flags "
      "are not given;\nCAKEANTS_NO_USER_DATA=1 (used by the tests) plays with a fresh temporary persistent "
      "folder,\nremoved again when the run ends. CAKEANTS_TEST_ADS_* set the test ad network (see README).\n"
      "\nexit status:\n"
      "  0  the run ended normally (a headless --autoplay or --taps run: the level was won)\n"
      "  1  the game could not start or the --screenshot file could not be written\n"
      "  2  bad command line: unknown flag or value, --screenshot or --debug-screenshot-at with "
      "--no-render,\n"
      "     --level not in the level sequence or unreadable, --level-file missing, a folder or unreadable,\n"
      "     --taps naming a column the level lacks\n"
      "  3  a headless --autoplay or --taps run whose level was not won (lost, nothing left to happen,\n"
      "     or --frames / --max-seconds came first)\n"
      "  4  a headless run that skipped a level of the sequence: it could not be loaded (named on stderr)\n";
  return text;
}

}  // namespace cakeants
