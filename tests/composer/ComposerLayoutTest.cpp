// Where the composer's controls lie: at every number of stacks the box rows
// keep their controls apart and inside their column, the rows drawn are the
// ones in view, and the grid panel's tool row keeps its buttons apart.
#include "composer/ComposerLayout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace cakeants {
namespace {

// The comparisons are strict, so two rectangles that share an edge do not overlap and controls may
// sit flush against each other.
bool Overlap(const ScreenRect& a, const ScreenRect& b) {
  return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

TEST(ComposerLayoutTest, BoxRowsKeepTheirControlsApartAtEveryStackCount) {
  const ComposerLayout screen = ComputeComposerLayout(1280, 720);
  for (int stacks = 2; stacks <= 5; ++stacks) {
    const StacksTabLayout tab = ComputeStacksTabLayout(screen.scrollArea.w, stacks);
    // The stacks share the width of the tab equally. Stack s owns the stretch from columnW * s to
    // columnW * (s + 1), and its controls are held to those bounds below.
    const float columnW = tab.width / static_cast<float>(stacks);
    for (int s = 0; s < stacks; ++s)
      for (int b = 0; b < 3; ++b) {
        const StackBoxRowLayout r = tab.BoxRow(s, b);
        // The names are there for the failure messages, which would otherwise give bare indices.
        const std::vector<std::pair<const char*, ScreenRect>> parts = {
            {"up", r.up},       {"down", r.down},     {"swatch", r.swatch}, {"color", r.color},
            {"count", r.count}, {"secret", r.secret}, {"group", r.group},   {"remove", r.remove}};
        const std::string where = std::to_string(stacks) + " stacks, box " + std::to_string(b);
        for (std::size_t i = 0; i < parts.size(); ++i) {
          const ScreenRect& p = parts[i].second;
          EXPECT_GE(p.x, columnW * static_cast<float>(s)) << where << " " << parts[i].first;
          EXPECT_LE(p.x + p.w, columnW * static_cast<float>(s + 1)) << where << " " << parts[i].first;
          for (std::size_t j = i + 1; j < parts.size(); ++j)
            EXPECT_FALSE(Overlap(p, parts[j].second))
                << where << ": " << parts[i].first << " and " << parts[j].first;
          // Nor into the next box's row.
          const StackBoxRowLayout next = tab.BoxRow(s, b + 1);
          EXPECT_FALSE(Overlap(p, next.count) || Overlap(p, next.color)) << where << " " << parts[i].first;
        }
        // Room for a count of four digits (about 6 units a digit at the rows' text size).
        EXPECT_GE(r.count.w, 28.0f) << where;
        EXPECT_GE(r.color.w, 40.0f) << where;
      }
    // With three boxes the add button takes the place after row 2, the last one, and must not
    // cover its count field.
    EXPECT_FALSE(Overlap(tab.AddBox(0, 3), tab.BoxRow(0, 2).count)) << stacks;
  }
}

TEST(ComposerLayoutTest, TheBoxesInViewAreEveryRowTheBandMeetsAndFewMore) {
  const ComposerLayout screen = ComputeComposerLayout(1280, 720);
  // Long enough that drawing every row would matter, and that the band at 129000 still falls near
  // the last rows.
  constexpr int BOXES = 5000;
  struct Band {
    float top, bottom;
  };
  // The tab unscrolled, scrolled into the middle, to the last rows, past
  // them, and a band between two row tops.
  const std::vector<Band> bands = {
      {0, 560}, {40000, 40560}, {129000, 129600}, {400000, 400600}, {1000.5f, 1001.5f}};
  for (int stacks = 2; stacks <= 5; ++stacks) {
    const StacksTabLayout tab = ComputeStacksTabLayout(screen.scrollArea.w, stacks);
    for (const Band& band : bands) {
      // The range is half open: first is drawn, last is not. An empty range, with first equal to
      // last, is allowed for a band past the end.
      const auto [first, last] = tab.BoxesWithin(band.top, band.bottom, BOXES);
      const std::string where = std::to_string(stacks) + " stacks, band at " + std::to_string(band.top);
      EXPECT_LE(0, first) << where;
      EXPECT_LE(first, last) << where;
      EXPECT_LE(last, BOXES) << where;
      // Caps the extra rows. The band's height divided by the row height is what fits, and four
      // more are tolerated for rows cut at either edge.
      EXPECT_LE(static_cast<float>(last - first), (band.bottom - band.top) / tab.BoxRowHeight() + 4) << where;
      for (int b = 0; b < BOXES; ++b) {
        const StackBoxRowLayout r = tab.BoxRow(0, b);
        // Starts from a point inside the row and widens to cover its eight controls, so the extent
        // comes from what is drawn and not from BoxRowHeight.
        float top = r.up.y, bottom = r.up.y;
        for (const ScreenRect& p : {r.up, r.down, r.swatch, r.color, r.count, r.secret, r.group, r.remove}) {
          top = std::min(top, p.y);
          bottom = std::max(bottom, p.y + p.h);
        }
        // A row that merely touches the edge of the band shows nothing and may be left out. The
        // check goes one way: a drawn row need not be in view, since the cap above deals with
        // surplus ones.
        if (top < band.bottom && band.top < bottom) {
          EXPECT_TRUE(first <= b && b < last) << where << ": box " << b << " is in view but not drawn";
        }
      }
    }
  }
}

TEST(ComposerLayoutTest, TheGridPanelsToolRowKeepsItsButtonsApart) {
  const ComposerLayout l = ComputeComposerLayout(1280, 720);
  // Tools, selection commands and the fit button go into one list, so pairs from different groups
  // are compared as well.
  std::vector<ScreenRect> buttons(l.toolButtons.begin(), l.toolButtons.end());
  buttons.insert(buttons.end(), l.selectionButtons.begin(), l.selectionButtons.end());
  buttons.push_back(l.fitButton);
  for (std::size_t i = 0; i < buttons.size(); ++i) {
    EXPECT_GE(buttons[i].x, l.gridToolbar.x) << i;
    EXPECT_LE(buttons[i].x + buttons[i].w, l.gridToolbar.x + l.gridToolbar.w) << i;
    // Staying within the toolbar's left and right ends says nothing about height, so the buttons
    // are also kept off the grid itself.
    EXPECT_FALSE(Overlap(buttons[i], l.gridArea)) << i;
    for (std::size_t j = i + 1; j < buttons.size(); ++j)
      EXPECT_FALSE(Overlap(buttons[i], buttons[j])) << i << " " << j;
  }
  // The label is checked against its neighbours on both counts: a picture button and the field it
  // belongs to.
  EXPECT_FALSE(Overlap(l.frameSizeLabel, l.pictureButtons[3].rect));
  EXPECT_FALSE(Overlap(l.frameSizeLabel, l.frameSizeField));
}

}  // namespace
}  // namespace cakeants
