/*
 * Checks the text form of the picture tools, where a string such as "frame:1:blue" names a tool
 * and its arguments. ApplyPictureToolOp changes the document in place and returns nothing on
 * success or a problem text on failure. Its last argument seeds the fillers.
 */
#include <gtest/gtest.h>

#include "ComposerTestSupport.h"
#include "composer/PictureToolOps.h"

namespace cakeants {
namespace {

// One red cell in the corner of a 9 x 9 grid with three palette colours; the expected counts below
// follow from this.
ComposerDocument Doc() {
  ComposerDocument doc;
  InitGrid(doc, 9, 9);
  doc.Palette = DefaultPalette();
  doc.Grid[0][0] = "red";
  return doc;
}

TEST(PictureToolOpsTest, MalformedOperationsChangeNothing) {
  const char* bad[] = {"center:now",   "fill-bg",          "fill-bg:pink", "outline:",      "frame:2",
                       "frame:x:red",  "frame:2.5:red",    "frame:2:pink", "fill-sym:5",    "fill-sym",
                       "fill-sym:six", "fill-geo:spirals", "fill-geo:a:b", "fill-maze:big", "fill-plaid",
                       "merge",        "fetch-colors:all"};
  for (const char* op : bad) {
    ComposerDocument doc = Doc();
    const ComposerDocument before = doc;
    const auto problem = ApplyPictureToolOp(doc, op, 1);
    ASSERT_TRUE(problem.has_value()) << op;
    // rfind with position 0 matches only at the start, so the problem text must begin with the
    // operation itself.
    EXPECT_EQ(problem->rfind(op, 0), 0u) << *problem;
    EXPECT_EQ(doc, before) << op;
  }
  // Only the tool name is judged here: "frame:x:y" passes although applying it would fail on its
  // arguments.
  EXPECT_TRUE(IsPictureToolOp("frame:x:y"));
  EXPECT_TRUE(IsPictureToolOp("fill-celtic"));
  EXPECT_FALSE(IsPictureToolOp("split"));
  EXPECT_FALSE(IsPictureToolOp("fill-plaid"));
}

TEST(PictureToolOpsTest, OperationsRunTheDocumentTools) {
  ComposerDocument doc = Doc();
  EXPECT_FALSE(ApplyPictureToolOp(doc, "center", 1));
  EXPECT_EQ(doc.Grid[4][4], "red");

  struct Case {
    const char* op;
    int frameCells;
  };
  // Widths of zero or less fall back to 2, leaving 5 x 5 cells inside. Width 1 leaves 7 x 7, so 81
  // - 49 = 32 cells are framed.
  for (const Case c : {Case{"frame:0:blue", 9 * 9 - 5 * 5}, Case{"frame:-4:blue", 9 * 9 - 5 * 5},
                       Case{"frame:1:blue", 9 * 9 - 7 * 7}}) {
    ComposerDocument framed = Doc();
    EXPECT_FALSE(ApplyPictureToolOp(framed, c.op, 1)) << c.op;
    EXPECT_EQ(CountCells(framed, "blue"), c.frameCells) << c.op;
  }

  ComposerDocument outlined = Doc();
  EXPECT_FALSE(ApplyPictureToolOp(outlined, "outline:new", 1));
  ASSERT_EQ(outlined.Palette.size(), 4u);
  // "new" adds a fourth colour and draws with it; a corner cell has only three neighbours inside
  // the grid.
  EXPECT_EQ(CountCells(outlined, outlined.Palette.back().Key), 3);

  ComposerDocument filled = Doc();
  EXPECT_FALSE(ApplyPictureToolOp(filled, "fill-bg:green", 1));
  EXPECT_EQ(CountCells(filled, "green"), 80);
  EXPECT_FALSE(ApplyPictureToolOp(filled, "fetch-colors", 1));
  // Red and green are on the grid, blue is not, so two entries remain.
  EXPECT_EQ(filled.Palette.size(), 2u);

  for (const char* op :
       {"fill-sym:6", "fill-geo", "fill-geo:nested", "fill-tribal", "fill-mosaic", "fill-pixel", "fill-maze",
        "fill-spiral", "fill-wave", "fill-fractal", "fill-celtic"}) {
    ComposerDocument a = Doc();
    ComposerDocument b = Doc();
    EXPECT_FALSE(ApplyPictureToolOp(a, op, 5)) << op;
    ApplyPictureToolOp(b, op, 5);
    EXPECT_EQ(a, b) << op << ": the same seed fills alike";
    EXPECT_EQ(a.Grid[0][0], "red") << op;
    EXPECT_EQ(CountCells(a, ""), 0) << op;
  }

  ComposerDocument similar = Doc();
  // Each channel is one step away from red's #E74C3C, close enough to merge into the earlier
  // entry; cells using the later key are rewritten.
  similar.Palette.push_back({"red2", "#E84B3B", "#000000", "#000000"});
  similar.Grid[1][1] = "red2";
  EXPECT_FALSE(ApplyPictureToolOp(similar, "merge-similar", 1));
  EXPECT_EQ(similar.Palette.size(), 3u);
  EXPECT_EQ(similar.Grid[1][1], "red");
}

}  // namespace
}  // namespace cakeants
