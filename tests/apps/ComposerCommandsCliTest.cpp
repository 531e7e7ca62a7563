// `cakeants-levels check` and `edit` through the executable, on small level
// files written by each test.
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "ProcessRun.h"
#include "levels/LevelFileStore.h"
#include "levels/LevelJsonSerializer.h"
#include "support/ScratchDir.h"

namespace {

namespace fs = std::filesystem;
using cakeants::AntStack;
using cakeants::ColorData;
using cakeants::LevelDef;

const fs::path TOOL = fs::path(CAKEANTS_BIN_DIR) / "cakeants-levels";

// Builds a level with fixed layout values, so a test states only its grid and stacks. The palette
// knows k and m whether or not the grid uses them; nothing checks that the ants match the cubes,
// which lets tests build levels that fall short.
LevelDef Level(const cakeants::Grid& grid, std::vector<AntStack> stacks) {
  LevelDef level;
  level.Id = "fixture";
  level.OffsetY = 100;
  level.CubeSize = 14;
  level.Gap = 1;
  level.Grid = grid;
  level.AntStacks = std::move(stacks);
  level.Palette.Set("k", ColorData{{1, 0, 0, 1}, {0.5f, 0, 0, 1}, {1, 0.5f, 0.5f, 1}});
  level.Palette.Set("m", ColorData{{0, 1, 0, 1}, {0, 0.5f, 0, 1}, {0.5f, 1, 0.5f, 1}});
  return level;
}

class ComposerCommandsCliTest : public ::testing::Test {
 protected:
  cakeants::testing::ProcessResult Tool(const std::vector<std::string>& args) const {
    return cakeants::testing::RunProcess(TOOL, args, scratch / "stderr.txt");
  }
  // Goes through the project's own serializer and returns the path as a string, ready to be used
  // as an argument.
  std::string Write(const std::string& name, const LevelDef& level) const {
    const fs::path path = scratch / name;
    cakeants::test::WriteText(path, cakeants::LevelJsonSerializer::Serialize(level));
    return path.string();
  }
  // Returns an empty level after recording the failure, so the caller can go on without
  // dereferencing an empty optional. ASSERT_TRUE would not compile here, since it returns from the
  // function without a value.
  LevelDef Read(const std::string& path) const {
    std::string error;
    std::optional<LevelDef> level = cakeants::LevelFileStore::LoadFromPath(path, &error);
    EXPECT_TRUE(level) << error;
    return level.value_or(LevelDef{});
  }

  // Has to precede scratch, which is initialised from it.
  cakeants::test::ScratchDir scratchDir{"cakeants_composer_cli"};
  const fs::path& scratch = scratchDir.Path();
};

TEST_F(ComposerCommandsCliTest, CheckPrintsThePopupTextOfEachFile) {
  // Two stacks with one ant each for two cubes: either may go first, which gives the 2 ways to
  // complete expected below.
  const std::string good = Write("good.json", Level({{"k", "k"}}, {{{"k", 1}}, {{"k", 1}}}));
  const std::string shortOf = Write("short.json", Level({{"k", "k"}}, {{{"k", 1}}, {}}));
  auto run = Tool({"check", good});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.lines,
            (std::vector<std::string>{"== " + good, "COMPLETABLE", "Total: 2 cubes, 2 ants", "",
                                      "k: 2 cubes, 2 ants (OK)", "", "Simulation: cleared in 2 passes",
                                      "Paths: 2 ways to complete", "Sample: C1:k > C2:k"}));
  run = Tool({"check", good, shortOf});
  EXPECT_EQ(run.status, 1);
  // The report on good takes 9 lines, indexes 0 to 8. A blank separator, the header and the
  // verdict of the second file follow at 9, 10 and 11.
  ASSERT_GE(run.lines.size(), 13u);
  EXPECT_EQ(run.lines[9], "");
  EXPECT_EQ(run.lines[10], "== " + shortOf);
  EXPECT_EQ(run.lines[11], "NOT COMPLETABLE");
  EXPECT_EQ(run.lines.back(), "k: 2 cubes, 1 ants (SHORT 1)");

  run = Tool({"check", "--json", good, shortOf});
  ASSERT_EQ(run.lines.size(), 2u);
  const auto a = nlohmann::json::parse(run.lines[0]);
  const auto b = nlohmann::json::parse(run.lines[1]);
  // Checked on the raw text, because the parsed object sorts its keys and no longer shows which
  // one was printed first.
  EXPECT_EQ(run.lines[0].substr(0, 8), "{\"file\":");
  EXPECT_EQ(a["success"], true);
  // The JSON counts stacks from 0, while the text sample counts from 1: C1 > C2 is [0, 1].
  EXPECT_EQ(a["sample"], nlohmann::json::array({0, 1}));
  // The newline is part of the comparison, so the verdict must be the whole first line.
  EXPECT_EQ(a["message"].get<std::string>().substr(0, 12), "COMPLETABLE\n");
  EXPECT_EQ(b["success"], false);
  EXPECT_TRUE(b["sample"].is_null());
}

TEST_F(ComposerCommandsCliTest, CheckUsageErrorsAndUnreadableFiles) {
  const std::string good = Write("good.json", Level({{"k"}}, {{{"k", 1}}, {}}));
  cakeants::test::WriteText(scratch / "broken.json", "{ not json");
  struct Case {
    std::vector<std::string> args;
    int status;
  };
  // A missing file gives 2 even when a good one stands before it, and each refusal has to say
  // something on stderr.
  for (const Case& c : {Case{{"check"}, 2}, Case{{"check", "--fast", good}, 2},
                        Case{{"check", good, (scratch / "missing.json").string()}, 2},
                        Case{{"check", (scratch / "broken.json").string()}, 2}}) {
    const auto run = Tool(c.args);
    EXPECT_EQ(run.status, c.status) << c.args.back();
    EXPECT_FALSE(run.err.empty());
  }
}

TEST_F(ComposerCommandsCliTest, EditAppliesTheOperationsInOrder) {
  // 7 cells of k and 3 of m; the empty strings are cells without a cube and need no ants.
  const cakeants::Grid grid{{"k", "k", "k", "k", "k", "k", "k"}, {"m", "m", "m", "", "", "", ""}};
  // The colour old is not in the grid, so its box shows whether autofill replaces the stacks or
  // adds to them.
  const std::string in = Write("in.json", Level(grid, {{{"old", 3}}, {}}));
  const std::string out = (scratch / "out.json").string();
  // The order matters: stacks:3 adds the third stack first, and autofill then deals over three
  // stacks, not two.
  auto run = Tool({"edit", in, "--out", out, "stacks:3", "autofill"});
  ASSERT_EQ(run.status, 0) << run.err;
  LevelDef level = Read(out);
  EXPECT_EQ(level.AntStacks,
            (std::vector<AntStack>{{{"k", 3}, {"m", 1}}, {{"k", 3}, {"m", 1}}, {{"k", 1}, {"m", 1}}}))
      << "k of 7 in 3, 3, 1 from stack 0; m of 3 in 1, 1, 1 from stack 1 round to stack 0";
  EXPECT_EQ(level.Grid, grid);
  EXPECT_EQ(level.Id, "fixture");

  // Editing in place; values clamped as the fields clamp them.
  run = Tool({"edit", out, "--out", out, "autofill-max:0", "stacks:9", "split:150:k", "merge:m"});
  ASSERT_EQ(run.status, 0) << run.err;
  level = Read(out);
  EXPECT_EQ(level.AntStacks.size(), 5u);
  int boxes = 0;
  for (const AntStack& s : level.AntStacks)
    for (const cakeants::AntBox& b : s) {
      EXPECT_EQ(b.Count, 1);
      ++boxes;
    }
  // One box per ant: 7 for k and 3 for m. Neither the split nor the merge changes that number
  // here.
  EXPECT_EQ(boxes, 10);

  run = Tool({"edit", out, "--out", out, "stacks:0"});
  ASSERT_EQ(run.status, 0) << run.err;
  // The lower limit: 0 stacks become 2.
  EXPECT_EQ(Read(out).AntStacks.size(), 2u);
}

TEST_F(ComposerCommandsCliTest, TheSeedMakesRandomActionsReproducible) {
  // 40 ants in boxes of at most 2 make 20 boxes or more, enough for the random secret and group
  // choices to land on some and for two seeds to give different results.
  const cakeants::Grid grid(4, std::vector<std::string>(10, "k"));
  const std::string in = Write("in.json", Level(grid, {{}, {}, {}}));
  // Each call starts from the same unchanged input and writes its own file, so only the seed
  // differs between runs.
  auto edit = [&](const std::string& name, const std::string& seed) {
    const std::string out = (scratch / name).string();
    const auto run = Tool({"edit", in, "--out", out, "--seed", seed, "autofill-max:2", "secret:50",
                           "groups:60:2:3:2", "reorder:3"});
    EXPECT_EQ(run.status, 0) << run.err;
    return Read(out).AntStacks;
  };
  const auto first = edit("a.json", "7");
  EXPECT_EQ(edit("b.json", "7"), first);
  // Unlike the equality above, this rests on the chosen seeds: two seeds may in principle give the
  // same level, so a change to the random steps could call for another pair.
  EXPECT_NE(edit("c.json", "8"), first);
  bool secret = false, grouped = false;
  for (const AntStack& s : first) {
    EXPECT_FALSE(s.empty());
    for (const cakeants::AntBox& b : s) {
      secret |= b.Secret;
      grouped |= b.Group > 0;
    }
  }
  EXPECT_TRUE(secret);
  EXPECT_TRUE(grouped);
  const std::string ungrouped = (scratch / "u.json").string();
  // Starts from a.json, which has just been shown to contain groups, so the zeros below are the
  // work of ungroup.
  ASSERT_EQ(Tool({"edit", (scratch / "a.json").string(), "--out", ungrouped, "ungroup"}).status, 0);
  for (const AntStack& s : Read(ungrouped).AntStacks)
    for (const cakeants::AntBox& b : s) EXPECT_EQ(b.Group, 0);
}

TEST_F(ComposerCommandsCliTest, EditUsageErrorsNameTheProblemAndWriteNothing) {
  const std::string in = Write("in.json", Level({{"k"}}, {{{"k", 1}}, {}}));
  const std::string out = (scratch / "never.json").string();
  struct Case {
    std::vector<std::string> args;
    const char* named;
  };
  // Some cases put a valid operation before the bad one, and still nothing may be written. The
  // merge:m case shows that a palette entry is not enough: the colour must occur in a box, and
  // this input has boxes of k only.
  const Case cases[] = {
      {{"edit", in, "--out", out, "shuffle"}, "unknown operation shuffle"},
      {{"edit", in, "--out", out, "autofill", "split:abc"}, "\"abc\" is not an integer"},
      {{"edit", in, "--out", out, "split:1.5"}, "\"1.5\" is not an integer"},
      {{"edit", in, "--out", out, "groups:1:2"}, "groups:1:2 has the wrong number of values"},
      {{"edit", in, "--out", out, "autofill:3"}, "autofill:3 has the wrong number of values"},
      {{"edit", in, "--out", out, "reorder"}, "reorder has the wrong number of values"},
      {{"edit", in, "--out", out, "merge:"}, "the colour is empty"},
      {{"edit", in, "--out", out, "split:50:kk"}, "split:50:kk: no box has the colour \"kk\""},
      {{"edit", in, "--out", out, "merge:m"}, "merge:m: no box has the colour \"m\""},
      {{"edit", in, "--out", out}, "at least one operation"},
      {{"edit", in, "autofill"}, "--out"},
      {{"edit", "--out", out, "--seed", "x", in, "autofill"}, "--seed needs a whole number"},
      {{"edit", in, "--out", out, "--fast", "autofill"}, "unknown option --fast"},
      {{"edit", in, "--out"}, "--out needs a value"},
  };
  for (const Case& c : cases) {
    const auto run = Tool(c.args);
    EXPECT_EQ(run.status, 2) << c.named;
    EXPECT_NE(run.err.find(c.named), std::string::npos) << run.err;
    // The cases share one output path, so a file written by one of them would also fail those
    // after it.
    EXPECT_FALSE(fs::exists(out)) << c.named;
  }
  const auto missing = Tool({"edit", (scratch / "missing.json").string(), "--out", out, "autofill"});
  EXPECT_EQ(missing.status, 2);
  EXPECT_FALSE(fs::exists(out));
}

}  // namespace
