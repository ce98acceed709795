// The pointer moved by a held direction: slow at first, faster while held, never off the
// picture; and the keyboard pointer's keys.
#ifdef ZARN_DESKTOP_PROGRAM
#include <gtest/gtest.h>

#include "host/desktop/keyboard_pointer.h"
#include "host/desktop/pointer_glide.h"

namespace {

TEST(PointerGlide, StartsOnePixelAStepAndGathersSpeedWhileHeld) {
  PointerGlide glide;
  glide.placeAt(100, 50);
  EXPECT_TRUE(glide.step({1, 0}));
  EXPECT_EQ(glide.x(), 101) << "a tap moves one pixel, for a point to be hit";
  EXPECT_EQ(glide.y(), 50);
  int previous = glide.x(), lastStride = 1;
  for (int step = 1; step < 20; ++step) {
    glide.step({1, 0});
    // Positions are read in whole pixels, so one stride may look a pixel shorter than the last
    // without the glide having slowed.
    EXPECT_GE(glide.x() - previous, lastStride - 1) << "slower at step " << step;
    lastStride = glide.x() - previous;
    previous = glide.x();
  }
  EXPECT_GE(lastStride, 3) << "no faster after 20 steps";
  // Let go and pushed again: slow again.
  EXPECT_FALSE(glide.step({}));
  // The step with no direction above ended the hold, so this push starts again at one pixel, not
  // at the stride reached before.
  const int before = glide.x();
  glide.step({-1, 0});
  EXPECT_EQ(glide.x(), before - 1);
}

TEST(PointerGlide, CrossesThePictureInAboutASecondAndStopsAtItsEdges) {
  PointerGlide glide;
  glide.placeAt(0, 0);
  // Tick is in milliseconds, so this is the number of steps in one second.
  const int ticks = 1000 / static_cast<int>(PointerGlide::Tick.count());
  for (int step = 0; step < ticks; ++step)
    glide.step({1, 1});
  EXPECT_GT(glide.x(), 200);
  EXPECT_EQ(glide.y(), 199) << "kept on the picture";
  for (int step = 0; step < 200; ++step)
    glide.step({1, 1});
  EXPECT_EQ(glide.x(), 319);
  EXPECT_EQ(glide.y(), 199);
  // step tells whether the pointer moved, and in the corner neither axis can.
  EXPECT_FALSE(glide.step({1, 1})) << "pushed at the corner, it stays";
  EXPECT_LE(PointerGlide::pixelsAfter(100000), PointerGlide::MostPixels);
}

TEST(PointerGlide, ADiagonalIsNoFasterThanAStraightPush) {
  PointerGlide straight, diagonal;
  straight.placeAt(0, 0);
  diagonal.placeAt(0, 0);
  for (int step = 0; step < 10; ++step) {
    straight.step({1, 0});
    diagonal.step({1, 1});
  }
  // A push of {1, 1} is about 1.41 long; taken as it is, x would keep up with the straight glide.
  EXPECT_LT(diagonal.x(), straight.x());
  EXPECT_NEAR(diagonal.x(), diagonal.y(), 1);
}

TEST(KeyboardPointer, ArrowsSpaceAndEnterAreThePointersOnlyWhileItIsOn) {
  KeyboardPointer keys;
  // The result says whether the pointer took the key; false leaves it to the game.
  EXPECT_FALSE(keys.key(SDLK_LEFT, true)) << "off: the arrows are the game's";
  keys.toggle();
  ASSERT_TRUE(keys.on());
  struct Case {
    SDL_Keycode sym;
    double x, y;
    uint16_t buttons;
  };
  // Button bits: 1 is the left button, on Space, and 2 the right, on either Enter.
  const Case cases[] = {
      {SDLK_LEFT, -1, 0, 0}, {SDLK_RIGHT, 1, 0, 0},  {SDLK_UP, 0, -1, 0},      {SDLK_DOWN, 0, 1, 0},
      {SDLK_SPACE, 0, 0, 1}, {SDLK_RETURN, 0, 0, 2}, {SDLK_KP_ENTER, 0, 0, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(SDL_GetKeyName(c.sym));
    EXPECT_TRUE(keys.key(c.sym, true));
    EXPECT_EQ(keys.direction().x, c.x);
    EXPECT_EQ(keys.direction().y, c.y);
    EXPECT_EQ(keys.buttons(), c.buttons);
    // The release is taken as well as the press, and must leave nothing held for the next case.
    EXPECT_TRUE(keys.key(c.sym, false));
    EXPECT_TRUE(keys.direction().still());
    EXPECT_EQ(keys.buttons(), 0);
  }
  EXPECT_FALSE(keys.key(SDLK_ESCAPE, true)) << "Esc stays the game's";
  EXPECT_FALSE(keys.key(SDLK_a, true));
  // Two arrows at once go diagonally; off lets go of everything held.
  keys.key(SDLK_RIGHT, true);
  keys.key(SDLK_UP, true);
  keys.key(SDLK_SPACE, true);
  EXPECT_EQ(keys.direction().x, 1);
  EXPECT_EQ(keys.direction().y, -1);
  // Switching off has to drop the held keys itself: their releases come when the pointer no longer
  // takes keys, and it would go on gliding.
  keys.toggle();
  EXPECT_FALSE(keys.on());
  EXPECT_TRUE(keys.direction().still());
  EXPECT_EQ(keys.buttons(), 0);
}
}  // namespace
#endif
