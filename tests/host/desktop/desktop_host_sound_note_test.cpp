// A window with no sound device says so once on the terminal, with SDL's reason, and plays on;
// a window with one says nothing of it.
#ifdef ZARN_DESKTOP_PROGRAM
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "host/desktop/desktop_host.h"
#include "support/dummy_sdl.h"

namespace {

using namespace std::chrono_literals;

class DesktopHostSoundNote : public DummySdlTest {};

std::string startupErrors(const char* audioDriver) {
  setenv("SDL_AUDIODRIVER", audioDriver, 1);
  DesktopSettings settings;
  settings.scale = 1;
  testing::internal::CaptureStderr();
  std::string errors;
  {
    DesktopHost host(settings);
    // The device is tried at the first picture or at a block before it, whichever is first.
    const std::vector<uint8_t> block(64, 0x80);
    host.playAudioBlock(0ms, 11111, block);
    host.playAudioBlock(10ms, 11111, block);
    errors = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(host.ready()) << host.problem();
  }
  return errors;
}

TEST_F(DesktopHostSoundNote, OnlyAMissingDeviceIsSaid) {
  std::string without = startupErrors("no-such-driver");
  EXPECT_NE(without.find("zarn: no sound device ("), std::string::npos) << without;
  EXPECT_NE(without.find("); playing without sound\n"), std::string::npos) << without;
  EXPECT_EQ(without.find("()"), std::string::npos) << "no reason given: " << without;
  std::string with = startupErrors("dummy");
  EXPECT_EQ(with.find("sound"), std::string::npos) << with;
}

}  // namespace
#endif
