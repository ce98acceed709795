// Once a replay in the window is over the terminal and the title say the game is the player's
// (the title as the window comes back to it after its help page).
#ifdef ZARN_DESKTOP_PROGRAM
#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "host/common/script.h"
#include "host/common/session_replay.h"
#include "host/desktop/desktop_host.h"
#include "support/dummy_sdl.h"

using namespace std::chrono_literals;

namespace {

class DesktopReplayOverTitle : public DummySdlTest {};

TEST_F(DesktopReplayOverTitle, TheTitleSaysTheReplayIsOverAndTheGameIsThePlayers) {
  DesktopSettings settings;
  settings.scale = 1;
  DesktopHost host(settings);
  ASSERT_TRUE(host.ready()) << host.problem();
  auto replay = std::make_unique<SessionReplay>();
  std::string problem;
  ASSERT_TRUE(
      replay->load(std::string(RecordingFirstLine) + "\nclock 12:00:00.00\nat 10\nkeycode 3B00\n",
                   "r.zsim", problem))
      << problem;
  host.replayFrom(std::move(replay));
  testing::internal::CaptureStderr();
  for (MachineTime now = 0ms; now <= 30ms; now += 10ms)
    while (host.nextInput(now)) {
    }
  // The terminal is told too.
  std::string told = testing::internal::GetCapturedStderr();
  EXPECT_NE(told.find("zarn: the recording is over; the game is yours\n"), std::string::npos)
      << told;
  // The help page on and off again: the window's title is then the one that stays.
  host.takeEvent(keyDownEvent(SDL_SCANCODE_F1, SDLK_F1));
  host.takeEvent(keyDownEvent(SDL_SCANCODE_F1, SDLK_F1));
  SDL_Window* window = SDL_GetWindowFromID(host.windowId());
  ASSERT_NE(window, nullptr) << SDL_GetError();
  EXPECT_EQ(std::string(SDL_GetWindowTitle(window)),
            "Zarn - the replay is over, the game is yours");
}

}  // namespace
#endif
