/*
 * Runs the level tool's "generate" command as a separate process and checks the files it writes,
 * its exit status and its messages. Generate expects success and returns the parsed level, while
 * Tool hands back the bare result for tests that expect a failure or write a picture. Expected
 * palettes are worked out in this process with the generators' own code from the same seed, so the
 * tool and the library are held to the same draws. All output goes to the fixture's scratch
 * folder.
 */
#include <gtest/gtest.h>

#include "ProcessRun.h"
#include "support/ScratchDir.h"

#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "generators/ColorPool.h"
#include "generators/GeneratorRandom.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

const fs::path TOOL = fs::path(CAKEANTS_BIN_DIR) / "cakeants-levels";

using cakeants::test::ReadText;

class GenerateCommandTest : public ::testing::Test {
 protected:
  // Nothing is checked here, so a test that expects a refusal can look at the status and stderr
  // itself.
  cakeants::testing::ProcessResult Tool(const std::vector<std::string>& args) const {
    return cakeants::testing::RunProcess(TOOL, args, scratch / "stderr.txt");
  }

  // Runs "generate" with the arguments and --out (replacing the file of an
  // earlier call); the written level.
  json Generate(std::vector<std::string> args, const std::string& name = "level.json") {
    const fs::path out = scratch / name;
    args.insert(args.begin(), "generate");
    args.push_back("--force");
    args.push_back("--out");
    args.push_back(out.string());
    const auto run = Tool(args);
    EXPECT_EQ(run.status, 0) << run.err;
    return json::parse(ReadText(out), nullptr, false);
  }

  cakeants::test::ScratchDir scratchDir{"cakeants_generate"};
  // This copies the path out of scratchDir, which therefore has to be declared first.
  const fs::path scratch = scratchDir.Path();
};

TEST_F(GenerateCommandTest, SeededRunsGiveTheSameFile) {
  for (const char* kind : {"mandala", "kaleid", "snow", "star", "rose", "quilt"}) {
    // The two runs with seed 42 are compared as bytes, not as parsed JSON, so formatting counts
    // too. The id comes from the kind and seed, "mandala_s42" for example, and not from the file's
    // name.
    const json a = Generate({kind, "--seed", "42"}, "a.json");
    Generate({kind, "--seed", "42"}, "b.json");
    EXPECT_EQ(ReadText(scratch / "a.json"), ReadText(scratch / "b.json")) << kind;
    EXPECT_EQ(a["id"], std::string(kind) + "_s42");
    const json c = Generate({kind, "--seed", "43"}, "c.json");
    EXPECT_NE(a["grid"], c["grid"]) << kind;
  }
}

TEST_F(GenerateCommandTest, LevelIsTheComposersAfterAutoFill) {
  for (const char* kind : {"mandala", "snow", "quilt"}) {
    const json level = Generate({kind, "--seed", "5", "--colors", "7"});
    ASSERT_FALSE(level.is_discarded());
    EXPECT_EQ(level["offsetY"], 100.0);
    EXPECT_EQ(level["gap"], 1.0);
    EXPECT_EQ(level["cubeSize"], 14.0);  // floor(350 / 23) = 15, at most 14
    const int rows = level["gridRows"];
    // The grid is one flat array of rows times columns, with an empty string for a cell without a
    // cube.
    ASSERT_EQ(level["grid"].size(), static_cast<std::size_t>(rows * level["gridCols"].get<int>()));

    // Cube counts in order of first appearance.
    std::vector<std::pair<std::string, int>> counts;
    for (const auto& cell : level["grid"]) {
      const std::string key = cell;
      if (key.empty()) continue;
      auto it = std::find_if(counts.begin(), counts.end(), [&](const auto& c) { return c.first == key; });
      if (it == counts.end())
        counts.emplace_back(key, 1);
      else
        ++it->second;
    }
    // The palette: the drawn colours in drawn order, less those the picture does not use.
    cakeants::GeneratorRandom rng(5);
    std::vector<std::string> expected;
    for (const auto& entry : cakeants::GeneratePalette(7, rng)) {
      const bool used =
          std::any_of(counts.begin(), counts.end(), [&](const auto& c) { return c.first == entry.Key; });
      if (used) expected.push_back(entry.Key);
    }
    std::vector<std::string> palette;
    for (const auto& entry : level["palette"]) palette.push_back(entry["key"]);
    EXPECT_EQ(palette, expected) << kind;
    ASSERT_LE(palette.size(), 7u);
    for (const auto& entry : level["palette"]) {
      bool inPool = false;
      // All four values must come from one and the same pool entry, so a key paired with another
      // colour's fill does not pass.
      for (const auto& pool : cakeants::COLOR_POOL)
        inPool = inPool || (pool.Key == entry["key"].get<std::string>() &&
                            pool.Fill == entry["fill"].get<std::string>() &&
                            pool.Dark == entry["dark"].get<std::string>() &&
                            pool.Light == entry["light"].get<std::string>());
      EXPECT_TRUE(inPool) << entry.dump();
    }

    // Three stacks; colour n starts in stack n mod 3 with ceil(count / 3) ants.
    ASSERT_EQ(level["antStacks"].size(), 3u);
    std::map<std::string, int> ants;
    std::vector<std::vector<std::pair<std::string, int>>> stacks(3);
    for (std::size_t s = 0; s < 3; ++s)
      for (const auto& box : level["antStacks"][s]["boxes"]) {
        // Boxes of one colour are summed over the three stacks, while stacks keeps them apart for
        // the check of the first share.
        ants[box["color"]] += box["count"].get<int>();
        stacks[s].emplace_back(box["color"], box["count"]);
        EXPECT_FALSE(box["secret"].get<bool>());
        EXPECT_EQ(box["group"], 0);
      }
    for (std::size_t n = 0; n < counts.size(); ++n) {
      EXPECT_EQ(ants[counts[n].first], counts[n].second) << counts[n].first;
      const auto& first = stacks[n % 3];
      const auto it =
          std::find_if(first.begin(), first.end(), [&](const auto& b) { return b.first == counts[n].first; });
      ASSERT_NE(it, first.end());
      // Adding 2 before the whole-number division rounds up: 10 cubes give 12 / 3 = 4 ants in the
      // first box, and 9 give 11 / 3 = 3. The sum above makes sure the rest are in other boxes.
      EXPECT_EQ(it->second, (counts[n].second + 2) / 3);
    }
  }
}

TEST_F(GenerateCommandTest, ValuesAreHeldToThePanelsLimits) {
  struct Case {
    std::vector<std::string> args;
    int rows;
    std::size_t maxColors;
  };
  // Numbers out of range are moved to the nearest limit and not refused: size 5 becomes 9 and 80
  // becomes 50, and one colour becomes two. A quilt is cut to whole blocks, so 23 with blocks of 6
  // gives 3 * 6 = 18 rows, while 24 with blocks of 8 stays 24.
  const Case cases[] = {
      {{"mandala", "--seed", "1", "--size", "5"}, 9, 10},
      {{"mandala", "--seed", "1", "--size", "80"}, 50, 10},
      {{"star", "--seed", "1", "--colors", "1"}, 23, 2},
      {{"quilt", "--seed", "1", "--size", "23", "--block", "6"}, 18, 10},
      {{"quilt", "--seed", "1", "--size", "24", "--block", "8"}, 24, 10},
      {{"snow", "--seed", "1", "--depth", "9", "--arm-width", "0.2", "--density", "3"}, 23, 10},
      {{"rose", "--seed", "1", "--rings", "1", "--petals", "6"}, 23, 10},
  };
  for (const Case& c : cases) {
    const json level = Generate(c.args);
    EXPECT_EQ(level["gridRows"], c.rows) << c.args[0];
    EXPECT_LE(level["palette"].size(), c.maxColors) << c.args[0];
  }
  // floor(350 / 50) = 7 is below the cap of 14, so here the division decides the cube size and not
  // the cap.
  EXPECT_EQ(Generate({"mandala", "--seed", "1", "--size", "50"})["cubeSize"], 7.0);
}

TEST_F(GenerateCommandTest, NoSeedGivesATimeStampedId) {
  const json level = Generate({"rose"});
  // regex_match needs the whole id to fit: the kind, four digits and six digits, joined by
  // underscores.
  EXPECT_TRUE(std::regex_match(level["id"].get<std::string>(), std::regex(R"(rose_\d{4}_\d{6})")))
      << level["id"];
}

TEST_F(GenerateCommandTest, UsageErrorsWriteNothing) {
  const std::string out = (scratch / "x.json").string();
  // These are refused outright, unlike the sizes above: a missing kind or output, a choice outside
  // the allowed set, another kind's option, text for a number, a seed too large for 32 bits, two
  // kinds, an unknown option, and sheet options that do not fit together.
  const std::vector<std::vector<std::string>> cases = {
      {"generate", "mandala"},
      {"generate", "--out", out},
      {"generate", "spiral", "--out", out},
      {"generate", "mandala", "--symmetry", "5", "--out", out},
      {"generate", "kaleid", "--mirrors", "6", "--out", out},
      {"generate", "star", "--points", "7", "--out", out},
      {"generate", "rose", "--petals", "5", "--out", out},
      {"generate", "quilt", "--block", "5", "--out", out},
      {"generate", "quilt", "--block", "six", "--out", out},
      {"generate", "mandala", "--petals", "4", "--out", out},
      {"generate", "mandala", "--size", "abc", "--out", out},
      {"generate", "mandala", "--density", "thick", "--out", out},
      {"generate", "mandala", "--seed", "abc", "--out", out},
      {"generate", "mandala", "--seed", "99999999999", "--out", out},
      {"generate", "mandala", "quilt", "--out", out},
      {"generate", "mandala", "--frobnicate", "1", "--out", out},
      {"generate", "mandala", "--out"},
      {"generate", "mandala", "--sheet", (scratch / "s.png").string()},
      {"generate", "--sheet", (scratch / "s.jpg").string()},
      {"generate", "--fill-sheet", (scratch / "f.jpg").string(), "--level", out},
  };
  for (const auto& args : cases) {
    const auto run = Tool(args);
    EXPECT_EQ(run.status, 2) << args.back();
    EXPECT_NE(run.err.find("usage"), std::string::npos) << args.back();
    // The check follows each case, so the first command that writes a file is the one reported.
    EXPECT_FALSE(fs::exists(out)) << args.back();
  }
  EXPECT_FALSE(fs::exists(scratch / "s.jpg"));
  EXPECT_FALSE(fs::exists(scratch / "f.jpg"));
}

TEST_F(GenerateCommandTest, SheetShowsEveryKind) {
  const fs::path a = scratch / "a.png";
  const fs::path b = scratch / "b.png";
  ASSERT_EQ(Tool({"generate", "--sheet", a.string(), "--seed", "3"}).status, 0);
  ASSERT_EQ(Tool({"generate", "--sheet", b.string(), "--seed", "3"}).status, 0);
  const std::string png = ReadText(a);
  // The width read below lies in bytes 16 to 19, so a shorter file has to stop the test here.
  ASSERT_GT(png.size(), 24u);
  // A PNG file starts with one byte that is not text, followed by these three letters.
  EXPECT_EQ(png.substr(1, 3), "PNG");
  EXPECT_EQ(png, ReadText(b));
  // PNG stores its numbers with the highest byte first. The bytes are made unsigned before the
  // shift because a negative char would spoil the upper bits.
  const auto read = [&](std::size_t at) {
    return (static_cast<unsigned char>(png[at]) << 24) | (static_cast<unsigned char>(png[at + 1]) << 16) |
           (static_cast<unsigned char>(png[at + 2]) << 8) | static_cast<unsigned char>(png[at + 3]);
  };
  // Eight signature bytes and the first chunk's length and type, four bytes each, put the width at
  // 16. Six previews of 182 with a margin of 12 each and one more at the end make 1176.
  EXPECT_EQ(read(16), 6u * (182 + 12) + 12);  // six previews side by side
  ASSERT_EQ(Tool({"generate", "--sheet", b.string(), "--seed", "4"}).status, 0);
  // Another seed has to change the picture; otherwise the equal files above could mean that the
  // seed is ignored.
  EXPECT_NE(png, ReadText(b));
}

TEST_F(GenerateCommandTest, FillSheetShowsEveryFiller) {
  const fs::path level = fs::path(CAKEANTS_ASSETS_DIR) / "Resources" / "Levels" / "kw8_owl.json";
  const fs::path a = scratch / "a.png";
  const fs::path b = scratch / "b.png";
  ASSERT_EQ(Tool({"generate", "--fill-sheet", a.string(), "--level", level.string(), "--seed", "3"}).status,
            0);
  ASSERT_EQ(Tool({"generate", "--fill-sheet", b.string(), "--level", level.string(), "--seed", "3"}).status,
            0);
  EXPECT_EQ(ReadText(a), ReadText(b));
  EXPECT_EQ(ReadText(a).substr(1, 3), "PNG");

  // A level file that is not there must be named in the message, so the user can tell which path
  // was wrong.
  const auto missing =
      Tool({"generate", "--fill-sheet", a.string(), "--level", (scratch / "none.json").string()});
  EXPECT_EQ(missing.status, 2);
  EXPECT_NE(missing.err.find("none.json"), std::string::npos) << missing.err;
  // The two options belong together: a fill sheet needs a level to fill, and a level given with a
  // kind is refused as well.
  EXPECT_EQ(Tool({"generate", "--fill-sheet", a.string()}).status, 2);
  EXPECT_EQ(
      Tool({"generate", "mandala", "--level", level.string(), "--out", (scratch / "m.json").string()}).status,
      2);
}

}  // namespace
