/*
 * Runs the level tool's edit command as a child process on a small level written fresh for each
 * test, then checks the exit status, the JSON it wrote and its error text. SetUp puts CornerLevel
 * into a scratch folder, Edit starts the tool on that file with a list of operations, and Read
 * parses the result. The input holds a single red cube at index 0, so moved, framed and filled
 * cells can be counted exactly.
 */
#include <gtest/gtest.h>

#include "ProcessRun.h"
#include "support/ScratchDir.h"

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

const fs::path TOOL = fs::path(CAKEANTS_BIN_DIR) / "cakeants-levels";

using cakeants::test::ReadText;

// A 21 x 21 level with one red cube at the top-left corner and one box.
json CornerLevel() {
  json grid = json::array();
  for (int i = 0; i < 21 * 21; ++i) grid.push_back(i == 0 ? "red" : "");
  return {{"id", "corner"},
          {"offsetY", 100},
          {"cubeSize", 14},
          {"gap", 1},
          {"gridRows", 21},
          {"gridCols", 21},
          {"grid", grid},
          {"palette",
           {{{"key", "red"}, {"fill", "#E74C3C"}, {"dark", "#C0392B"}, {"light", "#FF6B6B"}},
            {{"key", "blue"}, {"fill", "#3498DB"}, {"dark", "#2980B9"}, {"light", "#5DADE2"}}}},
          {"antStacks",
           {{{"boxes", {{{"color", "red"}, {"count", 1}, {"secret", false}, {"group", 0}}}}},
            {{"boxes", json::array()}}}}};
}

class EditPictureToolsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    level = scratch / "corner.json";
    std::ofstream(level) << CornerLevel().dump(2);
  }

  // Runs edit with the operations; the status.
  int Edit(const std::vector<std::string>& ops, const fs::path& out) const {
    // The operations go last and in the test's order, so an option such as --seed can stand before
    // or after an operation.
    std::vector<std::string> args{"edit", level.string(), "--out", out.string()};
    args.insert(args.end(), ops.begin(), ops.end());
    return cakeants::testing::RunProcess(TOOL, args, scratch / "stderr.txt").status;
  }
  // With exceptions switched off, text that is not JSON gives a discarded value instead of a parse
  // error.
  json Read(const fs::path& path) const { return json::parse(ReadText(path), nullptr, false); }

  // Must stay declared before scratch, which is initialised from its path.
  cakeants::test::ScratchDir scratchDir{"cakeants_edit_tools"};
  const fs::path scratch = scratchDir.Path();
  fs::path level;
};

TEST_F(EditPictureToolsTest, CenterFrameAndANewColour) {
  const fs::path out = scratch / "out.json";
  ASSERT_EQ(Edit({"center", "frame:0:new"}, out), 0);
  const json edited = Read(out);
  // Index 10 * 21 + 10 = 220 is row 10, column 10, with ten cells on every side: the only cube has
  // moved there from index 0.
  EXPECT_EQ(edited["grid"][10 * 21 + 10], "red");
  ASSERT_EQ(edited["palette"].size(), 3u);
  EXPECT_EQ(edited["palette"][2]["key"], "color3");
  int frame = 0;
  for (const auto& cell : edited["grid"]) frame += cell == "color3" ? 1 : 0;
  EXPECT_EQ(frame, 21 * 21 - 17 * 17);  // 0 gives the field's 2
  EXPECT_EQ(edited["antStacks"][0]["boxes"][0]["color"], "red");
}

TEST_F(EditPictureToolsTest, FillersFollowTheSeed) {
  const fs::path a = scratch / "a.json";
  const fs::path b = scratch / "b.json";
  const fs::path c = scratch / "c.json";
  ASSERT_EQ(Edit({"--seed", "3", "fill-maze"}, a), 0);
  ASSERT_EQ(Edit({"fill-maze", "--seed", "3"}, b), 0);
  ASSERT_EQ(Edit({"fill-maze", "--seed", "4"}, c), 0);
  EXPECT_EQ(ReadText(a), ReadText(b));
  EXPECT_NE(Read(a)["grid"], Read(c)["grid"]);
  const json filled = Read(a);
  EXPECT_EQ(filled["grid"][0], "red");
  // An empty cell would fail here too, so this also proves that the filler left no gap.
  for (const auto& cell : filled["grid"]) EXPECT_TRUE(cell == "red" || cell == "blue") << cell;
}

TEST_F(EditPictureToolsTest, BadPictureOperationsWriteNothing) {
  const fs::path out = scratch / "bad.json";
  // All cases share one output path and one error file; the error text has to quote the refused
  // operation.
  for (const char* op : {"frame:abc:red", "frame:2:pink", "outline:nokey", "fill-bg", "fill-sym:5",
                         "fill-geo:plaid", "center:now", "fill-maze:big"}) {
    EXPECT_EQ(Edit({op}, out), 2) << op;
    EXPECT_FALSE(fs::exists(out)) << op;
    EXPECT_NE(ReadText(scratch / "stderr.txt").find(op), std::string::npos) << op;
  }
}

}  // namespace
