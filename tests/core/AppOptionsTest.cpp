/*
 * Runs tables of command lines through ParseAppOptions. Each line is split into arguments and
 * parsed; valid lines then have their options checked, while bad lines are matched against part of
 * the error text. The parser returns options and error in one result, so success is asserted
 * before any option is read. A last test looks for flags in the usage text.
 */
#include "core/AppOptions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace cakeants {
namespace {

// The returned views point into the given text, which must outlive them; the string literals used
// here do. The program name is not part of the result, so an empty line gives no arguments at all.
// Two spaces in a row would give an empty argument.
std::vector<std::string_view> Split(std::string_view line) {
  std::vector<std::string_view> args;
  while (!line.empty()) {
    const std::size_t sp = line.find(' ');
    // When no space is left, sp is npos and substr takes the whole rest, so the last argument is
    // stored before the loop breaks.
    args.push_back(line.substr(0, sp));
    if (sp == std::string_view::npos) break;
    line.remove_prefix(sp + 1);
  }
  return args;
}

TEST(AppOptionsTest, ValidCommandLines) {
  struct Case {
    const char* line;
    // A plain function pointer is enough because the lambdas in the table capture nothing.
    void (*check)(const AppOptions&);
  };
  // Values may follow a flag after a space or after '='. When a flag is repeated the last one
  // wins: "--frames 5 --frames 7" gives 7. The large seed is 2^64 - 1, the highest value 64
  // unsigned bits can hold, so parsing through a signed type would fail. A press is written as
  // x,y@time, and several presses keep their order.
  const Case cases[] = {
      {"",
       [](const AppOptions& o) {
         EXPECT_FALSE(o.headless);
         EXPECT_EQ(o.width, 0);
         EXPECT_FALSE(o.frames);
         EXPECT_FALSE(o.seed);
         EXPECT_TRUE(o.scene.empty());
       }},
      {"--headless --frames 30 --screenshot out.png",
       [](const AppOptions& o) {
         EXPECT_TRUE(o.headless);
         EXPECT_EQ(o.frames, 30);
         EXPECT_EQ(o.screenshotPath, "out.png");
       }},
      {"--screenshot shots/Frame.PNG",
       [](const AppOptions& o) { EXPECT_EQ(o.screenshotPath, "shots/Frame.PNG"); }},
      {"--size 300x600",
       [](const AppOptions& o) {
         EXPECT_EQ(o.width, 300);
         EXPECT_EQ(o.height, 600);
       }},
      {"--size=1080X2340",
       [](const AppOptions& o) {
         EXPECT_EQ(o.width, 1080);
         EXPECT_EQ(o.height, 2340);
       }},
      {"--seed 18446744073709551615",
       [](const AppOptions& o) { EXPECT_EQ(o.seed, 18446744073709551615ull); }},
      {"--seed=0", [](const AppOptions& o) { EXPECT_EQ(o.seed, 0u); }},
      {"--data-dir /d --persistent-dir /p --scene Gameplay --mute",
       [](const AppOptions& o) {
         EXPECT_EQ(o.dataDir, "/d");
         EXPECT_EQ(o.persistentDir, "/p");
         EXPECT_EQ(o.scene, "Gameplay");
         EXPECT_TRUE(o.mute);
       }},
      {"-h", [](const AppOptions& o) { EXPECT_TRUE(o.help); }},
      {"--frames 5 --frames 7", [](const AppOptions& o) { EXPECT_EQ(o.frames, 7); }},
      {"--headless --level-file a.json --taps 0,2,1 --max-seconds 600 --no-render --summary",
       [](const AppOptions& o) {
         EXPECT_EQ(o.levelFile, "a.json");
         EXPECT_EQ(o.taps, (std::vector<int>{0, 2, 1}));
         EXPECT_EQ(o.maxSeconds, 600.0);
         EXPECT_TRUE(o.noRender);
         EXPECT_TRUE(o.summary);
       }},
      {"--autoplay --debug-screenshot-at 2.5 --debug-overlay",
       [](const AppOptions& o) {
         EXPECT_TRUE(o.autoplay);
         EXPECT_EQ(o.debugScreenshotAt, 2.5);
         EXPECT_TRUE(o.debugOverlay);
       }},
      {"--headless", [](const AppOptions& o) { EXPECT_FALSE(o.ads.has_value()); }},
      {"--ads watch", [](const AppOptions& o) { EXPECT_EQ(o.ads, AdsMode::Watch); }},
      {"--ads=close", [](const AppOptions& o) { EXPECT_EQ(o.ads, AdsMode::Close); }},
      {"--ads none", [](const AppOptions& o) { EXPECT_EQ(o.ads, AdsMode::None); }},
      {"--press 336,42@2 --press=0,844@0.5",
       [](const AppOptions& o) {
         EXPECT_EQ(o.presses, (std::vector<ScriptedPress>{{336.0f, 42.0f, 2.0}, {0.0f, 844.0f, 0.5}}));
       }},
  };
  for (const Case& c : cases) {
    const std::vector<std::string_view> args = Split(c.line);
    const AppOptionsResult r = ParseAppOptions(args);
    // ASSERT leaves the test at the first line that fails to parse, so no check runs on the
    // options of a failed parse.
    ASSERT_TRUE(r.Ok()) << c.line << ": " << r.error;
    // The lambdas don't know which line they belong to; the trace adds it to any failure they
    // report.
    SCOPED_TRACE(c.line);
    c.check(r.options);
  }
}

TEST(AppOptionsTest, LevelIdsMayHoldSpaces) {
  // Built by hand because Split would cut the id at its space, giving "retro_tv" and "1" as
  // separate arguments.
  const std::vector<std::string_view> args = {"--level", "retro_tv 1"};
  const AppOptionsResult r = ParseAppOptions(args);
  ASSERT_TRUE(r.Ok()) << r.error;
  EXPECT_EQ(r.options.level, "retro_tv 1");
}

TEST(AppOptionsTest, BadCommandLinesNameTheProblem) {
  struct Case {
    const char* line;
    const char* errorPart;
  };
  // Besides malformed values, the table covers flags that are fine alone but not together:
  // --no-render needs --headless, and both screenshot flags need frames to be drawn. Mode names
  // are case-sensitive, so "Watch" is refused, whereas the .png ending and the x in a size are
  // accepted in either case. "png" alone fails because the dot is missing.
  const Case cases[] = {
      {"--fullscreen", "unknown flag: '--fullscreen'"},
      {"headless", "unknown flag: 'headless'"},
      {"--size", "--size needs a value"},
      {"--size 300", "bad value for --size: '300'"},
      {"--ads Watch", "bad value for --ads: 'Watch' (expected watch, close or none)"},
      {"--ads", "--ads needs a value"},
      {"--press 336,42", "bad value for --press: '336,42'"},
      {"--press 400,42@1", "bad value for --press"},
      {"--press 10,-1@1", "bad value for --press"},
      {"--press 10,10@-1", "bad value for --press"},
      {"--press 10@1,10", "bad value for --press"},
      {"--size 0x600", "bad value for --size: '0x600'"},
      {"--size 300x-5", "bad value for --size"},
      {"--size 300x600x2", "bad value for --size"},
      {"--size 99999x600", "bad value for --size"},
      {"--size axb", "bad value for --size: 'axb'"},
      {"--frames 0", "bad value for --frames: '0'"},
      {"--frames ten", "bad value for --frames: 'ten'"},
      {"--frames -3", "bad value for --frames"},
      {"--seed -1", "bad value for --seed: '-1'"},
      {"--seed 1.5", "bad value for --seed"},
      {"--headless=yes", "--headless takes no value"},
      {"--screenshot=", "--screenshot needs a file path"},
      {"--screenshot out.jpg", "the name must end in .png (got 'out.jpg')"},
      {"--screenshot frame", "the name must end in .png (got 'frame')"},
      {"--screenshot png", "the name must end in .png"},
      {"--scene", "--scene needs a value"},
      {"--taps 0,,1", "bad value for --taps: '0,,1'"},
      {"--taps 0,-1", "bad value for --taps"},
      {"--max-seconds 0", "bad value for --max-seconds: '0'"},
      {"--no-render", "--no-render needs --headless"},
      {"--headless --no-render --screenshot out.png", "--screenshot needs drawn frames"},
      {"--headless --no-render --debug-screenshot-at 1", "--debug-screenshot-at needs drawn frames"},
      {"--debug-screenshot-at soon", "bad value for --debug-screenshot-at"},
  };
  for (const Case& c : cases) {
    const std::vector<std::string_view> args = Split(c.line);
    const AppOptionsResult r = ParseAppOptions(args);
    // A substring is enough, so entries can give just the start of a message. A line that parses
    // without error also fails here, since its error text is empty and contains none of the parts.
    EXPECT_NE(r.error.find(c.errorPart), std::string::npos) << c.line << " gave: '" << r.error << "'";
  }
}

TEST(AppOptionsTest, UsageListsEveryFlag) {
  const std::string usage = AppOptionsUsage("cakeants");
  // The placeholders are part of the searched text, so renaming one in the usage, such as WxH,
  // fails this test as well.
  for (const char* flag : {"--headless", "--size WxH", "--frames N", "--screenshot PATH", "--seed N",
                           "--data-dir DIR", "--persistent-dir DIR", "--scene NAME", "--mute", "--help"}) {
    EXPECT_NE(usage.find(flag), std::string::npos) << flag;
  }
}

}  // namespace
}  // namespace cakeants
