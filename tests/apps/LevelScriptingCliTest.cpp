// The level makers' pipeline scripted through cakeants-levels: the document
// operations of `edit` (id, size, painting, water, palette entries), the
// level sequence file edited by `sequence`, and `move` between the level
// tree's folders, on a small data folder of each test.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "ProcessRun.h"
#include "levels/LevelFileStore.h"
#include "levels/LevelJsonSerializer.h"
#include "support/ScratchDir.h"

namespace cakeants {
namespace {

namespace fs = std::filesystem;

const fs::path TOOL = fs::path(CAKEANTS_BIN_DIR) / "cakeants-levels";

// Two rows: "k k m" and "m . k"; one stack of k and one of m.
LevelDef Fixture(const std::string& id = "fixture") {
  LevelDef level;
  level.Id = id;
  level.OffsetY = 100;
  level.CubeSize = 14;
  level.Gap = 1;
  // An empty string is a cell without a cube, written "." above. Cells are addressed as
  // [row][column] from zero, so the empty one is 1:1.
  level.Grid = {{"k", "k", "m"}, {"m", "", "k"}};
  // The stacks match the picture: three cells are k and two are m, so there are three k ants and
  // two m ants. Keep both in step when changing the grid.
  level.AntStacks = {{{"k", 3}}, {{"m", 2}}};
  level.Palette.Set("k", ColorData{{1, 0, 0, 1}, {0.5f, 0, 0, 1}, {1, 0.5f, 0.5f, 1}});
  level.Palette.Set("m", ColorData{{0, 1, 0, 1}, {0, 0.5f, 0, 1}, {0.5f, 1, 0.5f, 1}});
  return level;
}

class LevelScriptingCliTest : public ::testing::Test {
 protected:
  // The data folder goes in front of the command words, so each run works on this test's own
  // folder and not on the checkout's levels. The list is taken by value, which leaves the caller's
  // arguments unchanged.
  testing::ProcessResult Tool(std::vector<std::string> args) const {
    args.insert(args.begin(), {"--data-dir", data.string()});
    return testing::RunProcess(TOOL, args, scratch / "stderr.txt");
  }
  // The level gets the file's name as its id, so the two agree as the sequence and move commands
  // are tried on them.
  fs::path Put(const std::string& folder, const std::string& name) const {
    const fs::path path = data / "Resources" / folder / (name + ".json");
    test::WriteText(path, LevelJsonSerializer::Serialize(Fixture(name)));
    return path;
  }
  // A failed load is recorded with EXPECT, because gtest's ASSERT macros cannot be used in a
  // function that returns a value. The caller then gets a default level.
  static LevelDef Read(const fs::path& path) {
    std::string error;
    std::optional<LevelDef> level = LevelFileStore::LoadFromPath(path, &error);
    EXPECT_TRUE(level) << error;
    return level.value_or(LevelDef{});
  }
  std::string Sequence() const { return test::ReadText(data / "Resources" / "LevelSequence.txt"); }

  // These three members depend on their order: scratch refers to the path held by scratchDir, and
  // data is built from scratch. Members are initialised in the order they are declared, so moving
  // one up would read another before it exists.
  test::ScratchDir scratchDir{"level_scripting_cli"};
  const fs::path& scratch = scratchDir.Path();
  const fs::path data = scratch / "data";
};

// Colours are compared as upper-case #RRGGBB text, which avoids comparing floats: an operation
// given #20d0a0 is expected back as #20D0A0.
std::string Hex(const Color& c) {
  return LevelJsonSerializer::ToHex(c);
}

TEST_F(LevelScriptingCliTest, EditChangesTheDocumentAsTheComposerDoes) {
  // All cases read this one file and write elsewhere through --out, so each starts from the
  // untouched fixture.
  const std::string in = Put("Levels", "fixture").string();
  struct Case {
    std::vector<std::string> ops;
    std::function<void(const LevelDef&)> check;
  };
  const Case cases[] = {
      {{"id:new name"}, [](const LevelDef& l) { EXPECT_EQ(l.Id, "new name"); }},
      {{"size:4:5"},
       [](const LevelDef& l) {
         // The size is given as rows, then columns. The fixture grows from 2 x 3 to 4 x 5: its
         // last cell 1:2 keeps its k, and the new corner 3:4 is empty.
         EXPECT_EQ(l.Rows(), 4);
         EXPECT_EQ(l.Cols(), 5);
         EXPECT_EQ(l.Grid[1][2], "k");  // the picture stays from the top left
         EXPECT_EQ(l.Grid[3][4], "");
       }},
      {{"paint:1:1:m", "paint:0:0:"},
       [](const LevelDef& l) {
         // Both operations apply in one run. The first fills the empty cell; the second has
         // nothing after its last colon and so clears its cell.
         EXPECT_EQ(l.Grid[1][1], "m");
         EXPECT_EQ(l.Grid[0][0], "");
       }},
      {{"rect:1:2:0:1:WATER"},
       [](const LevelDef& l) {
         // The corners are given out of order, 1:2 and then 0:1, and still cover rows 0 to 1 and
         // columns 1 to 2. WATER is accepted although the palette has no such entry.
         EXPECT_EQ(l.Grid, (Grid{{"k", "WATER", "WATER"}, {"m", "WATER", "WATER"}}));
       }},
      {{"water:border"}, [](const LevelDef& l) { EXPECT_EQ(l.Grid[1][1], "WATER"); }},
      {{"color-add"}, [](const LevelDef& l) { EXPECT_TRUE(l.Palette.Contains("color3")); }},
      {{"color-add:sea:#20d0a0", "paint:1:1:sea"},
       [](const LevelDef& l) {
         // This stops the check before Find's result is dereferenced for a missing key.
         ASSERT_TRUE(l.Palette.Contains("sea"));
         EXPECT_EQ(Hex(l.Palette.Find("sea")->Fill), "#20D0A0");
         EXPECT_NE(Hex(l.Palette.Find("sea")->Dark), "#20D0A0");  // Auto's shades
         EXPECT_EQ(l.Grid[1][1], "sea");
       }},
      {{"color-set:k:#102030:#010203:#A0B0C0"},
       [](const LevelDef& l) {
         // The values after the key are fill, dark and light, in that order.
         EXPECT_EQ(Hex(l.Palette.Find("k")->Fill), "#102030");
         EXPECT_EQ(Hex(l.Palette.Find("k")->Dark), "#010203");
         EXPECT_EQ(Hex(l.Palette.Find("k")->Light), "#A0B0C0");
       }},
      {{"color-rename:k:ruby"},
       [](const LevelDef& l) {
         // A rename has to reach the palette, the grid cells and the ant stacks together; a place
         // left out would still name a key that is gone. The m entries must not change.
         EXPECT_FALSE(l.Palette.Contains("k"));
         EXPECT_EQ(l.Grid, (Grid{{"ruby", "ruby", "m"}, {"m", "", "ruby"}}));
         EXPECT_EQ(l.AntStacks[0][0].Color, "ruby");
         EXPECT_EQ(l.AntStacks[1][0].Color, "m");
       }},
  };
  int n = 0;
  for (const Case& c : cases) {
    std::string words;
    for (const std::string& op : c.ops) words += op + " ";
    SCOPED_TRACE(words);
    // A separate output name for each case keeps a later case from reading an earlier one's
    // result.
    const fs::path out = scratch / ("out" + std::to_string(n++) + ".json");
    std::vector<std::string> args = {"edit", in, "--out", out.string()};
    args.insert(args.end(), c.ops.begin(), c.ops.end());
    const testing::ProcessResult run = Tool(args);
    ASSERT_EQ(run.status, 0) << run.err;
    c.check(Read(out));
  }
}

TEST_F(LevelScriptingCliTest, EditRefusesWhatTheComposerRefusesAndWritesNothing) {
  const std::string in = Put("Levels", "fixture").string();
  const std::string before = test::ReadText(in);
  struct Case {
    std::string op;
    const char* err;
  };
  // Several cases sit just past a limit: row 2 of a grid whose rows are 0 and 1, and sizes 0 and
  // 201 around the range 1 to 200. Others have the wrong number of values, such as a fill and a
  // dark without a light. The text is only a part of the expected message.
  const Case cases[] = {
      {"color-rename:k:m", "Key \"m\" already names another colour"},
      {"color-rename:k:WATER", "\"WATER\" is the key of water cells"},
      {"color-rename:zz:y", "the palette has no key \"zz\""},
      {"color-add:m", "Key \"m\" already names another colour"},
      {"color-set:k:red", "\"red\" is not a #RRGGBB colour"},
      {"color-set:k:#102030:#010203", "it takes KEY:FILL or KEY:FILL:DARK:LIGHT"},
      {"paint:2:0:k", "the cell 2:0 is outside the 2 x 3 grid"},
      {"paint:0:0:zz", "the palette has no key \"zz\""},
      {"rect:0:0:1:k", "it takes ROW1:COL1:ROW2:COL2:KEY"},
      {"paint:a:0:k", "\"a\" is not a whole number"},
      {"size:0:5", "the grid size must be 1 to 200"},
      {"size:201:5", "the grid size must be 1 to 200"},
      {"water:lake", "the preset must be border, hline, vline, river or clear"},
      {"id:..", "Invalid level id"},
      {"id:", "the id is empty"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.op);
    const fs::path out = scratch / "refused.json";
    const testing::ProcessResult run = Tool({"edit", in, "--out", out.string(), c.op});
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find(c.err), std::string::npos) << run.err;
    // The cases share this output path, so a file written by one refused edit would fail the later
    // cases too.
    EXPECT_FALSE(fs::exists(out));
  }
  EXPECT_EQ(test::ReadText(in), before);
}

TEST_F(LevelScriptingCliTest, SequenceEditsTheSequenceFileAsThePanelDoes) {
  // Level g exists only in Generated, which lets a step below show that a level outside Levels
  // cannot be added.
  for (const char* name : {"a", "b", "c"}) Put("Levels", name);
  Put("Generated", "g");
  test::WriteText(data / "Resources" / "LevelSequence.txt", "# shipped order\nlevelSequence = \"a,b\"\n");
  struct Step {
    std::vector<std::string> args;
    int status;
    std::string sequence;  // the value in the file afterwards
    std::string out;       // the last line of stdout, or a part of stderr for a failure
  };
  // The steps build on each other: each starts from the file the previous one left, so their order
  // matters. Positions count from 1, so moving c to 1 turns "a,c" into "c,a", and 3 is refused
  // with two entries. "show" prints one entry per line, hence "b" as its last line, while the
  // edits print the whole list.
  const Step steps[] = {
      {{"show"}, 0, "a,b", "b"},
      {{"add", "c"}, 0, "a,b,c", "a,b,c"},
      {{"add", "c"}, 0, "a,b,c", "a,b,c"},  // there already: nothing changes
      {{"add", "g"}, 2, "a,b,c", "no level g in"},
      {{"add", "../a"}, 2, "a,b,c", "no level ../a in"},
      {{"remove", "b"}, 0, "a,c", "a,c"},
      {{"remove", "b"}, 2, "a,c", "b is not in the sequence"},
      {{"move", "c", "1"}, 0, "c,a", "c,a"},
      {{"move", "c", "3"}, 2, "c,a", "move needs a position from 1 to 2"},
      {{"move", "c"}, 2, "c,a", "move takes 2 values"},
      {{"shuffle"}, 2, "c,a", "unknown action shuffle"},
  };
  for (const Step& s : steps) {
    std::string words;
    for (const std::string& w : s.args) words += w + " ";
    SCOPED_TRACE(words);
    std::vector<std::string> args = {"sequence"};
    args.insert(args.end(), s.args.begin(), s.args.end());
    const testing::ProcessResult run = Tool(args);
    EXPECT_EQ(run.status, s.status) << run.err;
    // The whole file is compared, after refused steps as well, so the comment line must survive
    // every edit and a refusal must change nothing.
    EXPECT_EQ(Sequence(), "# shipped order\nlevelSequence = \"" + s.sequence + "\"\n");
    if (s.status == 0) {
      ASSERT_FALSE(run.lines.empty());
      EXPECT_EQ(run.lines.back(), s.out);
    } else {
      EXPECT_NE(run.err.find(s.out), std::string::npos) << run.err;
    }
  }
  // An entry without a file: listed, warned about, and the check fails.
  test::WriteText(data / "Resources" / "LevelSequence.txt", "levelSequence = \"a,ghost\"\n");
  const testing::ProcessResult run = Tool({"sequence", "show"});
  // Status 1 sets a sequence with a missing level apart from a refused command, which ends with 2.
  // Both entries still reach stdout.
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.lines, (std::vector<std::string>{"a", "ghost"}));
  EXPECT_NE(run.err.find("ghost has no level file"), std::string::npos) << run.err;
}

TEST_F(LevelScriptingCliTest, MoveMovesAsTheBrowsersButtonsAndKeepsWhatItReplaces) {
  const fs::path levels = data / "Resources" / "Levels";
  const fs::path generated = data / "Resources" / "Generated";
  const fs::path deleted = data / "Resources" / "Deleted";
  Put("Levels", "a");
  Put("Generated", "g");
  test::WriteText(data / "Resources" / "LevelSequence.txt", "levelSequence = \"a\"\n");
  // The text is read before the first move, because it is needed later to recognise the replaced
  // file.
  const std::string oldG = test::ReadText(generated / "g.json");

  testing::ProcessResult run = Tool({"move", (generated / "g.json").string(), "Levels"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(fs::exists(levels / "g.json"));
  EXPECT_FALSE(fs::exists(generated / "g.json"));

  // A second g moved in replaces the first, which is kept in Deleted.
  LevelDef other = Fixture("g");
  // One different cell is enough to tell the second g from the first after the move.
  other.Grid[0][0] = "m";
  test::WriteText(generated / "g.json", LevelJsonSerializer::Serialize(other));
  run = Tool({"move", (generated / "g.json").string(), "Levels"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(Read(levels / "g.json").Grid[0][0], "m");
  // The replaced level is kept byte for byte under a new name, and the first line of output names
  // that copy.
  EXPECT_EQ(test::ReadText(deleted / "g_replaced.json"), oldG);
  EXPECT_NE(run.lines.front().find("g_replaced.json"), std::string::npos);

  // A level of the sequence moved out of Levels is named as still there.
  run = Tool({"move", (levels / "a.json").string(), "Deleted"});
  // The move succeeds even though the sequence still lists a; the user is only warned on stderr.
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(fs::exists(deleted / "a.json"));
  EXPECT_NE(run.err.find("a is still in the level sequence"), std::string::npos) << run.err;

  struct Case {
    std::vector<std::string> args;
    const char* err;
  };
  test::WriteText(scratch / "outside.json", "{}");
  // The moves above have left g in Levels, which the first case relies on. The path with three
  // ".." climbs from Levels through Resources and data to the scratch folder, so it names the same
  // outside file as the case before it, although its text starts inside the level tree.
  const Case refused[] = {
      {{(levels / "g.json").string(), "Levels"}, "is in Levels already"},
      {{(levels / "g.json").string(), "Archive"}, "the folder must be Levels, Generated or Deleted"},
      {{(scratch / "outside.json").string(), "Levels"}, "is not in"},
      {{(levels / ".." / ".." / ".." / "outside.json").string(), "Levels"}, "is not in"},
      {{(generated / "missing.json").string(), "Levels"}, "is not a level file"},
      {{(levels / "g.txt").string(), "Deleted"}, "is not a level file (.json)"},
      {{(levels / "g.json").string()}, "move takes a level file and a folder"},
  };
  for (const Case& c : refused) {
    SCOPED_TRACE(c.err);
    std::vector<std::string> args = {"move"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    run = Tool(args);
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find(c.err), std::string::npos) << run.err;
  }
  // The files named in the refused moves must still be where they were.
  EXPECT_TRUE(fs::exists(levels / "g.json"));
  EXPECT_TRUE(fs::exists(scratch / "outside.json"));
}

}  // namespace
}  // namespace cakeants
