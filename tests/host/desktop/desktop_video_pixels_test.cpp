// What the window shows, read back pixel by pixel: SDL's dummy video with the software renderer
// draws into the window's own surface, which the test reads after each present.
#ifdef ZARN_DESKTOP_PROGRAM
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "host/desktop/desktop_video.h"

namespace {

class DesktopVideoPixels : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
    DesktopSettings settings;
    settings.windowWidth = 640;
    settings.windowHeight = 480;
    settings.renderer = RendererKind::Software;
    video_ = std::make_unique<DesktopVideo>(settings);
    ASSERT_TRUE(video_->opened()) << video_->problem();
    window_ = SDL_GetWindowFromID(video_->windowId());
    ASSERT_NE(window_, nullptr) << SDL_GetError();
  }
  void TearDown() override {
    video_.reset();
    SDL_Quit();
    unsetenv("SDL_VIDEODRIVER");
  }

  // Sizes the window and waits for the renderer to have taken the new size in.
  void resize(int width, int height) {
    SDL_SetWindowSize(window_, width, height);
    SDL_PumpEvents();
    SDL_Surface* surface = SDL_GetWindowSurface(window_);
    ASSERT_NE(surface, nullptr) << SDL_GetError();
    ASSERT_EQ(surface->w, width);
    ASSERT_EQ(surface->h, height);
  }
  // The window's pixel as 0x00RRGGBB.
  uint32_t shown(int x, int y) {
    SDL_Surface* surface = SDL_GetWindowSurface(window_);
    const auto* row = static_cast<const uint8_t*>(surface->pixels) +
                      static_cast<std::ptrdiff_t>(y) * surface->pitch;
    uint32_t raw = 0;
    std::memcpy(&raw, row + x * surface->format->BytesPerPixel, surface->format->BytesPerPixel);
    uint8_t r = 0, g = 0, b = 0;
    SDL_GetRGB(raw, surface->format, &r, &g, &b);
    return uint32_t{r} << 16 | uint32_t{g} << 8 | b;
  }

  std::unique_ptr<DesktopVideo> video_;
  SDL_Window* window_ = nullptr;
};

// Mode 13h's picture with every pixel unlike its neighbours: a blur of any of them shows.
Frame checkerFrame() {
  Frame frame;
  frame.width = 320;
  frame.height = 200;
  frame.pixels.resize(320 * 200);
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 320; ++x)
      frame.pixels[static_cast<std::size_t>(y * 320 + x)] =
          (x + y) % 2 == 0 ? 0xF0E010u : static_cast<uint32_t>(0x102030 + (x % 7) * 0x10);
  frame.pictureVersion = 1;
  return frame;
}

TEST_F(DesktopVideoPixels, AWholeFactorWindowShowsEveryDotTheSameSize) {
  // 1600 x 1200 is five times 320 across and six times 200 down: the sharp enlargement is the
  // window's own size, and every dot of the picture a block of 5 x 6 of one colour.
  ASSERT_NO_FATAL_FAILURE(resize(1600, 1200));
  Frame frame = checkerFrame();
  video_->present(frame);
  int wrong = 0;
  std::string first;
  for (int y = 0; y < 1200; ++y) {
    for (int x = 0; x < 1600; ++x) {
      uint32_t want = frame.pixels[static_cast<std::size_t>((y / 6) * 320 + x / 5)];
      uint32_t got = shown(x, y);
      if (got == want) continue;
      if (wrong++ == 0)
        first = "at " + std::to_string(x) + ", " + std::to_string(y) + ": " + std::to_string(got) +
                " for " + std::to_string(want);
    }
  }
  EXPECT_EQ(wrong, 0) << "pixels not their dot's colour, first " << first;
}

TEST_F(DesktopVideoPixels, TheBarsRoundThePictureAreBlack) {
  struct Case {
    int width, height;
    SDL_Rect picture;
  };
  const Case cases[] = {
      {800, 480, {80, 0, 640, 480}},  // wider than 4:3: bars left and right
      {640, 600, {0, 60, 640, 480}},  // taller: bars above and below
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
    ASSERT_NO_FATAL_FAILURE(resize(c.width, c.height));
    Frame frame;
    frame.width = 320;
    frame.height = 200;
    frame.pixels.assign(320 * 200, 0x40A060u);
    frame.pictureVersion = 1;
    // Whatever the window held before (another program's picture, the last size's) is white
    // here: only the clear before each picture makes the bars black.
    SDL_Surface* surface = SDL_GetWindowSurface(window_);
    SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 255, 255, 255));
    video_->present(frame);
    int barWrong = 0, pictureWrong = 0;
    for (int y = 0; y < c.height; ++y) {
      for (int x = 0; x < c.width; ++x) {
        SDL_Point point{x, y};
        bool inPicture = SDL_PointInRect(&point, &c.picture) == SDL_TRUE;
        uint32_t got = shown(x, y);
        if (inPicture && got != 0x40A060u) ++pictureWrong;
        if (!inPicture && got != 0) ++barWrong;
      }
    }
    EXPECT_EQ(barWrong, 0) << "bar pixels not black";
    EXPECT_EQ(pictureWrong, 0) << "picture pixels not the picture's colour";
  }
}

}  // namespace
#endif
