// Pictures shown through another picture's colours: the result panels through the board's, the
// passage through the intro's and the board's, the saved screen through the setup screen's.
#include <gtest/gtest.h>

#include <set>

#include "tools/data_files.h"

namespace {

// Both corners are included, so 0, 0, 319, 199 covers the whole picture.
std::set<uint8_t> entriesIn(const PcxPicture& p, int x0, int y0, int x1, int y1) {
  std::set<uint8_t> used;
  for (int y = y0; y <= y1; ++y) {
    for (int x = x0; x <= x1; ++x)
      used.insert(p.at(x, y));
  }
  return used;
}

class ResultPanels : public testing::TestWithParam<int> {
 protected:
  // The panels lie side by side, 90 columns apart and 89 wide: they start at 1, 91 and 181, and
  // the first ends at 89.
  int left() const { return GetParam() * 90 + 1; }
};

TEST_P(ResultPanels, HoldNoVisitedMarkerAndAreTransparentAroundTheirLettering) {
  PcxPicture result = readPicture(3);
  int drawn = 0;
  for (int row = 1; row <= 53; ++row) {
    for (int col = left(); col < left() + 89; ++col) {
      uint8_t v = result.at(col, row);
      ASSERT_NE(v, 254) << col << ", " << row;
      bool edge = row == 1 || row == 53 || col == left() || col == left() + 88;
      // The panel's outermost rows and columns must be wholly 255, the entry counted as
      // transparent here.
      if (edge) {
        EXPECT_EQ(v, 255) << "the board shows round the panel: " << col << ", " << row;
      }
      if (v != 255) ++drawn;
    }
  }
  EXPECT_GT(drawn, 300);
  // Upper bound of 2358 out of 4717 pixels; the lower one above catches an empty panel.
  EXPECT_LT(drawn, 89 * 53 / 2) << "mostly transparent: lettering over the board";
}

TEST_P(ResultPanels, UseTheBoardsColoursAndNoLamp) {
  PcxPicture result = readPicture(3), board = readPicture(1);
  for (uint8_t e : entriesIn(result, left(), 1, left() + 88, 53)) {
    // Transparent pixels show the board itself, so the colour stored for 255 needs no match.
    if (e == 255) continue;
    EXPECT_FALSE(e >= 250 && e <= 253) << "a lamp changes colour: entry " << int(e);
    EXPECT_EQ(result.palette[e], board.palette[e]) << "entry " << int(e);
  }
}

// These run as Panels/ResultPanels, a suite name of its own, so the plain TEST below can use
// ResultPanels too.
INSTANTIATE_TEST_SUITE_P(Panels, ResultPanels, testing::Values(0, 1, 2));

TEST(ResultPanels, AreThreeDifferentPictures) {
  PcxPicture result = readPicture(3);
  // Starting b after a compares each pair once: 0 with 1, 0 with 2, 1 with 2.
  for (int a = 0; a < 3; ++a) {
    for (int b = a + 1; b < 3; ++b) {
      int differ = 0;
      for (int row = 1; row <= 53; ++row) {
        for (int col = 1; col <= 89; ++col) {
          // Compares the same spot within each panel: col 1 is column 1 in panel 0 and column 91
          // in panel 1.
          differ += result.at(a * 90 + col, row) != result.at(b * 90 + col, row);
        }
      }
      EXPECT_GT(differ, 200) << a << " and " << b;
    }
  }
}

TEST(Passage, UsesOnlyEntriesThatTheIntroAndTheBoardShare) {
  PcxPicture passage = readPicture(2), intro = readPicture(4), board = readPicture(1);
  std::set<uint8_t> used = entriesIn(passage, 0, 0, 319, 199);
  // Guards against a nearly blank passage, which would meet the checks below too easily.
  EXPECT_GT(used.size(), 8u);
  for (uint8_t e : used) {
    // Only the entries the passage really uses have to agree; the rest of the palettes may differ.
    EXPECT_EQ(intro.palette[e], board.palette[e]) << "entry " << int(e);
    EXPECT_EQ(passage.palette[e], board.palette[e]) << "entry " << int(e);
    // The game changes the lamps of the board's palette before the passage comes back.
    EXPECT_FALSE(e >= 250 && e <= 253) << "entry " << int(e);
  }
}

class SetupScreens : public testing::TestWithParam<int> {};

TEST_P(SetupScreens, PaintEachOptionMarkInsideItsRowAndClickColumns) {
  PcxPicture p = readPicture(GetParam());
  std::array<int, 8> marks{};
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 320; ++x) {
      // Each option row has an entry of its own, 240 for row 0 up to 247 for row 7, so the pixel
      // value tells which row it must lie in.
      int v = p.at(x, y);
      if (v < 240 || v > 247) continue;
      int row = v - 240;
      ASSERT_GE(x, 121) << "mark " << row << " at " << x << ", " << y;
      ASSERT_LE(x, 176) << "mark " << row << " at " << x << ", " << y;
      // Rows are six lines high and touch without overlapping: row 0 spans 73 to 78, row 1 79 to
      // 84, row 2 85 to 90.
      ASSERT_GE(y, 73 + 6 * row) << "mark " << row << " at " << x << ", " << y;
      ASSERT_LE(y, 78 + 6 * row) << "mark " << row << " at " << x << ", " << y;
      ++marks[static_cast<size_t>(row)];
    }
  }
  // The checks above hold for a mark that is absent, so each row also needs some pixels.
  for (size_t row = 0; row < 8; ++row)
    EXPECT_GE(marks[row], 6) << "row " << row;
}

INSTANTIATE_TEST_SUITE_P(SetupAndSaved, SetupScreens, testing::Values(6, 7));

TEST(SetupScreens, SavedScreenIsDrawnForTheSetupScreensColours) {
  PcxPicture setup = readPicture(6), saved = readPicture(7);
  for (uint8_t e : entriesIn(saved, 0, 0, 319, 199)) {
    // The option marks' own entries are left out of the comparison.
    if (e >= 240 && e <= 247) continue;
    EXPECT_EQ(saved.palette[e], setup.palette[e]) << "entry " << int(e);
  }
}

TEST(SetupScreens, ShowTheSaveKeyOnItsHitBox) {
  PcxPicture setup = readPicture(6);
  // The key's face fills the box: its colours inside are not those just outside it.
  std::set<uint8_t> inside = entriesIn(setup, 172, 121, 204, 144);
  // Samples a strip seven lines below the box and another eight columns to its right.
  std::set<uint8_t> around;
  for (int x = 165; x <= 211; ++x)
    around.insert(setup.at(x, 151));
  for (int y = 114; y <= 151; ++y)
    around.insert(setup.at(212, y));
  // Counts distinct entries, not pixels: with 9 inside the box, at most 3 may also occur around
  // it.
  int shared = 0;
  for (uint8_t e : inside)
    shared += around.count(e) > 0;
  EXPECT_LT(shared, static_cast<int>(inside.size()) / 2);
}

}  // namespace
