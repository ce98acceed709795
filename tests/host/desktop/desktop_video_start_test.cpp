// The window opens as the player left it: the kept size and full screen, as window.ini gave
// them to the settings; and a ZARN_SCALE, which wins over the kept size, at its multiple.
#ifdef ZARN_DESKTOP_PROGRAM
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "host/desktop/desktop_video.h"

namespace {

// SDL's dummy video: a desktop of 1024 x 768 with no frames round its windows.
class DesktopVideoStart : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
  }
  void TearDown() override {
    SDL_Quit();
    unsetenv("SDL_VIDEODRIVER");
  }
};

TEST_F(DesktopVideoStart, OpensAtTheKeptSizeAndFullScreenAsLeft) {
  struct Case {
    int width, height;
    bool fullscreen;
    std::optional<int> scale;
    int openWidth, openHeight;
  };
  const Case cases[] = {
      {640, 480, false, std::nullopt, 640, 480},
      {700, 500, false, std::nullopt, 700, 500},
      {640, 480, true, std::nullopt, 640, 480},
      // ZARN_SCALE's multiple instead of the kept size (the settings hold none then).
      {0, 0, false, 2, 640, 480},
  };
  for (const Case& c : cases) {
    DesktopSettings settings;
    settings.windowWidth = c.width;
    settings.windowHeight = c.height;
    settings.fullscreen = c.fullscreen;
    settings.scale = c.scale;
    DesktopVideo video(settings);
    ASSERT_TRUE(video.opened()) << video.problem();
    WindowSettings placement = video.placement();
    SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height) +
                 (c.fullscreen ? " full screen" : ""));
    EXPECT_EQ(placement.fullscreen, c.fullscreen);
    EXPECT_EQ(placement.width, c.openWidth);
    EXPECT_EQ(placement.height, c.openHeight);
  }
}

}  // namespace
#endif
