// The window's sound device rests through a silence and opens again at the player's next
// press, ahead of the sound the press may bring; the pointer's moves leave it at rest.
#ifdef ZARN_DESKTOP_PROGRAM
#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <vector>

#include "host/desktop/desktop_host.h"
#include "support/dummy_sdl.h"

using namespace std::chrono_literals;

namespace {

// How many devices of this process SDL has playing (ids are small whole numbers).
int devicesPlaying() {
  int playing = 0;
  for (SDL_AudioDeviceID id = 1; id < 32; ++id)
    if (SDL_GetAudioDeviceStatus(id) == SDL_AUDIO_PLAYING) ++playing;
  return playing;
}

SDL_Event mouseEvent(Uint32 type) {
  SDL_Event event{};
  event.type = type;
  event.motion.x = 40;
  event.motion.y = 30;
  if (type != SDL_MOUSEMOTION) {
    event.button.button = SDL_BUTTON_LEFT;
    event.button.x = 40;
    event.button.y = 30;
  }
  return event;
}

class DesktopHostAudioWake : public DummySdlTest {};

TEST_F(DesktopHostAudioWake, APressOpensTheRestingDeviceAMoveDoesNot) {
  DesktopSettings settings;
  settings.scale = 1;
  DesktopHost host(settings);
  ASSERT_TRUE(host.ready()) << host.problem();
  // A block before the first picture opens the device.
  const std::vector<uint8_t> block(64, 0x80);
  host.playAudioBlock(0ms, 11111, block);
  ASSERT_EQ(devicesPlaying(), 1);
  // The program idles in silence until the device has rested.
  MachineTime now = 0ms;
  const auto end = std::chrono::steady_clock::now() + 90s;
  while (devicesPlaying() > 0) {
    ASSERT_LT(std::chrono::steady_clock::now(), end) << "the device never rested";
    now = host.idle(now, now + 20ms, now);
  }
  host.takeEvent(mouseEvent(SDL_MOUSEMOTION));
  EXPECT_EQ(devicesPlaying(), 0) << "a move of the pointer woke the device";
  host.takeEvent(mouseEvent(SDL_MOUSEBUTTONDOWN));
  EXPECT_EQ(devicesPlaying(), 1) << "a press left the device at rest";
}

}  // namespace
#endif
