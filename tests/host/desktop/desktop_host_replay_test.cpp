// A recording replayed in the window: the player's keys and buttons do nothing while it plays,
// Esc ends it at once without reaching the game, and from the recording's end (or the Esc) on
// the game takes the player's input again.
#ifdef ZARN_DESKTOP_PROGRAM
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "host/common/script.h"
#include "host/common/session_replay.h"
#include "host/desktop/desktop_host.h"
#include "support/dummy_sdl.h"

using namespace std::chrono_literals;

namespace {

class DesktopHostReplay : public DummySdlTest {
 protected:
  void SetUp() override {
    DummySdlTest::SetUp();
    DesktopSettings settings;
    settings.scale = 1;
    host_ = std::make_unique<DesktopHost>(settings);
    ASSERT_TRUE(host_->ready()) << host_->problem();
    // F1 at 10 ms and F2 at 20 ms, the recording's only inputs.
    auto replay = std::make_unique<SessionReplay>();
    std::string problem;
    ASSERT_TRUE(replay->load(std::string(RecordingFirstLine) +
                                 "\nclock 12:00:00.00\nat 10\nkeycode 3B00\nat 20\nkeycode 3C00\n",
                             "r.zsim", problem))
        << problem;
    host_->replayFrom(std::move(replay));
  }
  void TearDown() override {
    host_.reset();
    DummySdlTest::TearDown();
  }

  void press(SDL_Scancode scancode, SDL_Keycode sym) {
    host_->takeEvent(keyDownEvent(scancode, sym));
  }
  void click() {
    for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
      SDL_Event event{};
      event.type = type;
      event.button.button = SDL_BUTTON_LEFT;
      event.button.x = 100;
      event.button.y = 100;
      host_->takeEvent(event);
    }
  }
  // Every input the game is handed at now.
  std::vector<InputEvent> inputsAt(MachineTime now) {
    std::vector<InputEvent> inputs;
    while (auto input = host_->nextInput(now))
      inputs.push_back(*input);
    return inputs;
  }
  static bool isKey(const std::vector<InputEvent>& inputs, uint8_t scan) {
    return inputs.size() == 1 && inputs[0].kind == InputEvent::Key && inputs[0].scan == scan;
  }

  std::unique_ptr<DesktopHost> host_;
};

TEST_F(DesktopHostReplay, ThePlayersInputWaitsForTheRecordingsEnd) {
  press(SDL_SCANCODE_F3, SDLK_F3);
  click();
  EXPECT_TRUE(inputsAt(5ms).empty()) << "the player's input reached the game during the replay";
  EXPECT_TRUE(isKey(inputsAt(10ms), 0x3B));
  press(SDL_SCANCODE_F4, SDLK_F4);
  EXPECT_TRUE(isKey(inputsAt(20ms), 0x3C));
  // The recording is over: what the player pressed meanwhile was nothing, what comes now is his.
  EXPECT_TRUE(inputsAt(30ms).empty());
  press(SDL_SCANCODE_F5, SDLK_F5);
  EXPECT_TRUE(isKey(inputsAt(40ms), 0x3F));
}

TEST_F(DesktopHostReplay, AKeyRightAfterTheEscIsThePlayers) {
  // Pressed before the program's next turn has let go of the recording: the game's already.
  press(SDL_SCANCODE_ESCAPE, SDLK_ESCAPE);
  press(SDL_SCANCODE_F5, SDLK_F5);
  EXPECT_TRUE(isKey(inputsAt(5ms), 0x3F));
  EXPECT_TRUE(inputsAt(25ms).empty()) << "the recording went on after the Esc";
}

TEST_F(DesktopHostReplay, EscEndsTheReplayAtOnceAndIsNotTheGames) {
  EXPECT_TRUE(isKey(inputsAt(10ms), 0x3B));
  press(SDL_SCANCODE_ESCAPE, SDLK_ESCAPE);
  // The recording's F2 is not handed over, nor the Esc: the game is the player's from here.
  EXPECT_TRUE(inputsAt(15ms).empty());
  EXPECT_TRUE(inputsAt(25ms).empty());
  press(SDL_SCANCODE_F5, SDLK_F5);
  EXPECT_TRUE(isKey(inputsAt(30ms), 0x3F));
  press(SDL_SCANCODE_ESCAPE, SDLK_ESCAPE);
  EXPECT_TRUE(isKey(inputsAt(35ms), 0x01)) << "after the replay Esc is the game's again";
}

TEST_F(DesktopHostReplay, TheTitleSaysAReplayIsPlaying) {
  SDL_Window* window = SDL_GetWindowFromID(host_->windowId());
  ASSERT_NE(window, nullptr) << SDL_GetError();
  EXPECT_EQ(std::string(SDL_GetWindowTitle(window)),
            "Zarn - replaying a recording (Esc takes the game over)");
}

TEST_F(DesktopHostReplay, TheTitleSaysTheReplayIsOverAndTheGameIsThePlayers) {
  struct Case {
    const char* what;
    bool escPressed;
  };
  for (Case c : {Case{"the recording ran out", false}, Case{"Esc ended it", true}}) {
    // A window and a replay of its own for each case.
    TearDown();
    SetUp();
    if (c.escPressed) press(SDL_SCANCODE_ESCAPE, SDLK_ESCAPE);
    (void)inputsAt(30ms);
    // The program's thread let go of the recording; the window's thread puts the title up.
    host_->windowTurn();
    SDL_Window* window = SDL_GetWindowFromID(host_->windowId());
    ASSERT_NE(window, nullptr) << SDL_GetError();
    EXPECT_EQ(std::string(SDL_GetWindowTitle(window)),
              "Zarn - the replay is over, the game is yours")
        << c.what;
  }
}

}  // namespace
#endif
