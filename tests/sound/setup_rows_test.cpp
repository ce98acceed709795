/*
 * Checks three table-driven lookups of the setup screen: a point to its option row, a point to the
 * save button, and a chosen row to its lit palette marks and port index. No machine is started.
 * Points on both sides of an edge pin down where it lies.
 */
#include "sound/setup_rows.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {
TEST(SetupRows, RowUnderAClick) {
  struct Case {
    uint16_t x, y;
    std::optional<uint8_t> row;
  };
  // Rows are 6 pixels tall from y 73, over x 121 to 176 inclusive: y 96 gives (96 - 73) / 6 = 3
  // and y 97 gives 4. A miss is an empty optional, distinct from row 0.
  const Case cases[] = {
      {121, 73, 0},  {176, 78, 0},  {150, 79, 1},   {150, 84, 1},  {150, 85, 2},   {150, 96, 3},
      {150, 97, 4},  {150, 108, 5}, {150, 109, 6},  {150, 115, 7}, {176, 120, 7},  {120, 73, {}},
      {177, 73, {}}, {150, 72, {}}, {150, 121, {}}, {0, 0, {}},    {639, 199, {}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(setupRowAt(c.x, c.y), c.row) << c.x << ", " << c.y;
}

TEST(SetupRows, SaveButtonBounds) {
  struct Case {
    uint16_t x, y;
    bool hit;
  };
  const Case cases[] = {{169, 118, true},  {207, 147, true},  {170, 119, true}, {168, 130, false},
                        {208, 130, false}, {180, 117, false}, {180, 148, false}};
  for (const Case& c : cases)
    EXPECT_EQ(onSaveButton(c.x, c.y), c.hit) << c.x << ", " << c.y;
}

TEST(SetupRows, LightingARowDarkensTheOthers) {
  struct Case {
    uint8_t row;
    uint8_t shown;
    std::vector<int> lit;
    uint8_t portIndex;
  };
  // Row 1 comes back as row 3, so both light 241 and 243. Rows 2 to 7 light 241 beside their own
  // mark; row 0 lights 240 alone.
  const Case cases[] = {
      {0, 0, {240}, 0},      {1, 3, {241, 243}, 2}, {2, 2, {241, 242}, 1}, {3, 3, {241, 243}, 2},
      {4, 4, {241, 244}, 3}, {5, 5, {241, 245}, 4}, {6, 6, {241, 246}, 5}, {7, 7, {241, 247}, 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "row " << int{c.row});
    Palette palette;
    // A colour unlike the lit and dark ones shows a write outside the marks.
    for (auto& entry : palette)
      entry = PaletteEntry{1, 2, 3};
    EXPECT_EQ(lightSetupRow(palette, c.row), c.shown);
    EXPECT_EQ(portIndexOfRow(c.shown), c.portIndex);
    for (int i = 0; i < 256; ++i) {
      bool mark = i >= 240 && i <= 247;
      bool lit = std::find(c.lit.begin(), c.lit.end(), i) != c.lit.end();
      PaletteEntry expected = lit ? RowLit : mark ? RowDark : PaletteEntry{1, 2, 3};
      EXPECT_EQ(palette[i].red, expected.red) << i;
      EXPECT_EQ(palette[i].green, expected.green) << i;
      EXPECT_EQ(palette[i].blue, expected.blue) << i;
    }
  }
}
}  // namespace
