// The board picture agrees with the places where the game draws and tests: the 25 points, the
// score cells, the lamps beside the keys and the calm corner where the result panels appear.
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>

#include "tools/data_files.h"

namespace {

struct Place {
  int x, y;
};

// The board's point table, as the game sets it up (points 1 to 25).
constexpr std::array<Place, 25> Points = {{
    {147, 15},  {88, 39},   {147, 39},  {206, 39},  {103, 57},  {191, 57},  {122, 75},
    {172, 75},  {62, 99},   {88, 99},   {146, 99},  {206, 99},  {231, 99},  {122, 123},
    {172, 123}, {103, 141}, {191, 141}, {88, 159},  {147, 159}, {206, 159}, {147, 183},
    {145, 64},  {112, 99},  {181, 99},  {147, 134},
}};

int brightness(Rgb6 c) {
  return c.r + c.g + c.b;
}

class BoardPicture : public testing::Test {
 protected:
  static void SetUpTestSuite() { board = new PcxPicture(readPicture(1)); }
  static void TearDownTestSuite() { delete board; }
  static PcxPicture* board;
  static bool nearPoint(int x, int y, int reach) {
    for (Place p : Points) {
      if (std::abs(x - p.x) <= reach && std::abs(y - p.y) <= reach) return true;
    }
    return false;
  }
};
PcxPicture* BoardPicture::board = nullptr;

TEST_F(BoardPicture, DrawsTheSamePointMarkerCentredOnEveryPointOfTheTable) {
  const Place first = Points[0];
  for (size_t i = 0; i < Points.size(); ++i) {
    for (int dy = -3; dy <= 3; ++dy) {
      for (int dx = -3; dx <= 3; ++dx) {
        ASSERT_EQ(board->at(Points[i].x + dx, Points[i].y + dy),
                  board->at(first.x + dx, first.y + dy))
            << "point " << i + 1 << " at offset " << dx << ", " << dy;
      }
    }
  }
  // The marker's centre colour is found nowhere but on the points, so each point's centre pixel
  // is the drawn point itself, not a line or the ground.
  uint8_t centre = board->at(first.x, first.y);
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 320; ++x) {
      if (board->at(x, y) == centre) {
        ASSERT_TRUE(nearPoint(x, y, 5)) << x << ", " << y;
      }
    }
  }
}

TEST_F(BoardPicture, PaintsTheScoreCellsOnEntry0WithDigitsInEntry4) {
  for (int top : {7, 20}) {
    // The cells and a one-pixel margin round them, which the game never paints.
    for (int y = top - 1; y <= top + 5; ++y) {
      for (int x = 16; x <= 24; ++x) {
        uint8_t v = board->at(x, y);
        bool cell = y >= top && y < top + 5 && x >= 17 && x <= 23 && x != 20;
        if (cell) {
          EXPECT_TRUE(v == 0 || v == 4) << x << ", " << y;
        } else {
          EXPECT_EQ(v, 0) << x << ", " << y;
        }
      }
    }
  }
}

TEST_F(BoardPicture, ShowsEachLampNearWhatItTellsAbout) {
  struct Lamp {
    int entry;
    int x0, y0, x1, y1;  // where its pixels may lie
  };
  // The turn lamps beside the score digits, the mode lamps above the two mode keys.
  const Lamp lamps[] = {
      {250, 24, 14, 56, 30}, {251, 24, 1, 56, 17}, {252, 0, 140, 60, 182}, {253, 0, 140, 60, 182}};
  for (const Lamp& lamp : lamps) {
    int inside = 0;
    for (int y = 0; y < 200; ++y) {
      for (int x = 0; x < 320; ++x) {
        if (board->at(x, y) != lamp.entry) continue;
        bool near = x >= lamp.x0 && x <= lamp.x1 && y >= lamp.y0 && y <= lamp.y1;
        ASSERT_TRUE(near) << "entry " << lamp.entry << " at " << x << ", " << y;
        ++inside;
      }
    }
    EXPECT_GE(inside, 12) << "entry " << lamp.entry;
  }
}

TEST_F(BoardPicture, KeepsTheResultPanelsCornerCalm) {
  // Dark ground with no lines or lettering: no pixel bright, no sharp step between neighbours.
  for (int y = 11; y <= 63; ++y) {
    for (int x = 221; x <= 309; ++x) {
      int here = brightness(board->palette[board->at(x, y)]);
      EXPECT_LT(here, 40) << x << ", " << y;
      if (x < 309) {
        EXPECT_LE(std::abs(here - brightness(board->palette[board->at(x + 1, y)])), 4)
            << x << ", " << y;
      }
      if (y < 63) {
        EXPECT_LE(std::abs(here - brightness(board->palette[board->at(x, y + 1)])), 4)
            << x << ", " << y;
      }
    }
  }
}

TEST_F(BoardPicture, GivesTheFixedEntriesTheirRoles) {
  const auto& pal = board->palette;
  // The stone's speckled rim: dark.
  for (int e = 0; e <= 2; ++e)
    EXPECT_LT(brightness(pal[e]), 40) << e;
  // The digits stand out on black.
  EXPECT_GT(brightness(pal[4]), 100);
  // Each side's stone brightens from its rim (side - 3) to its face (side).
  for (int side : {20, 39}) {
    for (int e = side - 3; e < side; ++e)
      EXPECT_LT(brightness(pal[e]), brightness(pal[e + 1]));
  }
  // Two clearly different colours: the first side warm, the second cool.
  for (int e = 17; e <= 20; ++e)
    EXPECT_GT(pal[e].r, pal[e].b + 15) << e;
  for (int e = 36; e <= 39; ++e)
    EXPECT_GT(pal[e].b, pal[e].r + 15) << e;
  // The lamps glow dark red; the game changes only their red.
  for (int e = 250; e <= 253; ++e) {
    EXPECT_GT(pal[e].r, 8) << e;
    EXPECT_LT(pal[e].r, 40) << e;
    EXPECT_LT(pal[e].g, 8) << e;
    EXPECT_LT(pal[e].b, 8) << e;
  }
}

TEST_F(BoardPicture, LeavesTheKeysApartWhereTheGameDoes) {
  // The two mode keys and the quit key are told apart from the ground around them: the colour
  // at each key's centre is not the colour two pixels outside it on either side.
  struct Key {
    int x0, y0, x1, y1;
  };
  for (Key k : {Key{4, 183, 22, 195}, Key{24, 183, 37, 195}, Key{38, 183, 53, 197}}) {
    int cy = (k.y0 + k.y1) / 2;
    int cx = (k.x0 + k.x1) / 2;
    EXPECT_NE(board->at(cx, k.y0 + 1), board->at(cx, k.y0 - 2)) << k.x0;
    EXPECT_NE(board->at(k.x0 + 1, cy), board->at(cx, k.y0 - 2)) << k.x0;
  }
  // Column 23, between the two mode keys, belongs to neither.
  EXPECT_NE(board->at(23, 189), board->at(13, 189));
}

}  // namespace
