/*
 * Checks the size a window opens at, worked out from the usable desktop, the window frame, a scale
 * asked for and a size kept from before. The table drives startWindowSize through one
 * parameterized test, while fittingScale is tested apart at the exact pixel where a scale stops
 * fitting. Scales are whole multiples of 320 x 240.
 */
#ifdef ZARN_DESKTOP_PROGRAM
#include <gtest/gtest.h>

#include <optional>
#include <ostream>

#include "host/desktop/start_size.h"

namespace {

// A title bar of 30 and sides of 2, as a common window manager draws them.
constexpr WindowFrame Framed{30, 2, 2, 2};
constexpr WindowFrame Bare{};

// An empty scale means none was asked for, an empty kept size that none was kept, and a usable
// size of 0 x 0 that the desktop's size is unknown.
struct StartCase {
  const char* what;
  WindowSize usable;
  WindowFrame frame;
  std::optional<int> scale;
  WindowSize kept;
  WindowSize expected;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in StartCase's namespace;
// without it a failure would show the parameter as raw bytes.
void PrintTo(const StartCase& c, std::ostream* out) {
  *out << c.what;
}

class StartSize : public ::testing::TestWithParam<StartCase> {};

TEST_P(StartSize, IsTheLargestWholeScaleThatFitsWithItsFrame) {
  const StartCase& c = GetParam();
  EXPECT_EQ(startWindowSize(c.usable, c.frame, c.scale, c.kept), c.expected) << c.what;
}

// With the frame, four times needs 960 + 30 + 2 = 992 rows, so 990 free rows give three times. A
// kept size must fit with its frame too: 700 x 500 takes 704 x 532 and stays, while 960 x 720
// takes 752 rows of 720 and gives way to twice.
INSTANTIATE_TEST_SUITE_P(
    Desktops, StartSize,
    ::testing::Values(
        StartCase{
            "720 high, no frame: three times just fits", {1280, 720}, Bare, {}, {}, {960, 720}},
        StartCase{"720 high with a title bar: twice", {1280, 720}, Framed, {}, {}, {640, 480}},
        StartCase{"1080 high, no frame", {1920, 1080}, Bare, {}, {}, {1280, 960}},
        StartCase{"1080 high with a frame", {1920, 1080}, Framed, {}, {}, {1280, 960}},
        StartCase{"990 free of 1080 under a tall panel", {1920, 990}, Framed, {}, {}, {960, 720}},
        StartCase{"a wide desktop is held by its height", {3840, 1000}, Bare, {}, {}, {1280, 960}},
        StartCase{"a narrow one by its width", {1000, 3000}, Bare, {}, {}, {960, 720}},
        StartCase{"never past the largest scale", {9000, 9000}, Bare, {}, {}, {3840, 2880}},
        StartCase{"never below once", {300, 200}, Framed, {}, {}, {320, 240}},
        StartCase{"a scale asked for that fits", {1920, 1080}, Framed, 2, {}, {640, 480}},
        StartCase{"a scale asked for that does not", {1280, 720}, Framed, 5, {}, {640, 480}},
        StartCase{"an unknown desktop: three times", {0, 0}, Bare, {}, {}, {960, 720}},
        StartCase{"an unknown desktop: the scale asked", {0, 0}, Bare, 4, {}, {1280, 960}},
        StartCase{"a kept size that fits", {1280, 720}, Framed, {}, {700, 500}, {700, 500}},
        StartCase{
            "a kept size too tall with the frame", {1280, 720}, Framed, {}, {960, 720}, {640, 480}},
        StartCase{"a kept size too large for the desktop",
                  {1280, 720},
                  Bare,
                  {},
                  {1600, 1200},
                  {960, 720}},
        StartCase{"a kept size too small is made the smallest",
                  {1280, 720},
                  Bare,
                  {},
                  {100, 100},
                  {320, 240}},
        StartCase{
            "a kept size on an unknown desktop", {0, 0}, Framed, {}, {2000, 1500}, {2000, 1500}}));

TEST(FittingScale, CountsEveryEdgeOfTheFrame) {
  // 960 x 720 fits 964 x 752 exactly with the frame; one pixel less on any side does not.
  EXPECT_EQ(fittingScale({964, 752}, Framed, {}), 3);
  EXPECT_EQ(fittingScale({963, 752}, Framed, {}), 2);
  EXPECT_EQ(fittingScale({964, 751}, Framed, {}), 2);
  // A pixel taken off the frame makes up for one lost from the desktop: 720 + 29 + 2 = 751 rows,
  // and below 960 + 1 + 2 = 963 columns.
  EXPECT_EQ(fittingScale({964, 751}, {29, 2, 2, 2}, {}), 3);
  EXPECT_EQ(fittingScale({963, 752}, {30, 1, 2, 2}, {}), 3);
}

}  // namespace
#endif
