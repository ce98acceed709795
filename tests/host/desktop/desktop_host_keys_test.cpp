// The window's own keys (full screen, F12, the volume) are the window's: the game never sees
// them, while every other key reaches it. And a window with no sound device still plays.
#ifdef ZARN_DESKTOP_PROGRAM
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "host/desktop/desktop_host.h"
#include "support/dummy_sdl.h"

using namespace std::chrono_literals;

namespace {

class DesktopHostKeys : public DummySdlTest {
 protected:
  static DesktopSettings small() {
    DesktopSettings settings;
    settings.scale = 1;
    return settings;
  }
};

void press(DesktopHost& host, SDL_Scancode scancode, SDL_Keycode sym, Uint16 mod) {
  host.takeEvent(keyDownEvent(scancode, sym, mod));
}

std::vector<InputEvent> inputsAt(DesktopHost& host, MachineTime now) {
  std::vector<InputEvent> inputs;
  while (auto input = host.nextInput(now))
    inputs.push_back(*input);
  return inputs;
}

TEST_F(DesktopHostKeys, TheWindowsOwnKeysNeverReachTheGame) {
  DesktopHost host(small());
  ASSERT_TRUE(host.ready()) << host.problem();
  struct Key {
    const char* what;
    SDL_Scancode scancode;
    SDL_Keycode sym;
    Uint16 mod;
  };
  const Key keys[] = {
      {"F11", SDL_SCANCODE_F11, SDLK_F11, KMOD_NONE},
      {"Alt+Enter", SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_LALT},
      {"F11 again", SDL_SCANCODE_F11, SDLK_F11, KMOD_NONE},
      {"F12", SDL_SCANCODE_F12, SDLK_F12, KMOD_NONE},
      {"Ctrl+Minus", SDL_SCANCODE_MINUS, SDLK_MINUS, KMOD_LCTRL},
      {"Ctrl+Plus", SDL_SCANCODE_EQUALS, SDLK_EQUALS, KMOD_LCTRL},
      {"Ctrl+M", SDL_SCANCODE_M, SDLK_m, KMOD_LCTRL},
  };
  MachineTime now = 0ms;
  for (const Key& key : keys) {
    press(host, key.scancode, key.sym, key.mod);
    now += 10ms;
    EXPECT_TRUE(inputsAt(host, now).empty()) << key.what << " reached the game";
  }
  // A key of the game's own, for comparison: it arrives.
  press(host, SDL_SCANCODE_F3, SDLK_F3, KMOD_NONE);
  std::vector<InputEvent> inputs = inputsAt(host, now + 10ms);
  ASSERT_EQ(inputs.size(), 1u);
  EXPECT_EQ(inputs[0].scan, 0x3D);
}

TEST_F(DesktopHostKeys, TheMouseHasTwoButtonsAsThePcsHad) {
  DesktopHost host(small());
  ASSERT_TRUE(host.ready()) << host.problem();
  auto button = [&host](Uint32 type, Uint8 which) {
    SDL_Event event{};
    event.type = type;
    event.button.button = which;
    event.button.x = 10;
    event.button.y = 10;
    host.takeEvent(event);
  };
  // The middle button and the side ones are nothing to the game, not even a move.
  for (Uint8 other : {Uint8{SDL_BUTTON_MIDDLE}, Uint8{SDL_BUTTON_X1}, Uint8{SDL_BUTTON_X2}}) {
    button(SDL_MOUSEBUTTONDOWN, other);
    button(SDL_MOUSEBUTTONUP, other);
  }
  EXPECT_TRUE(inputsAt(host, 10ms).empty());
  // Left and right are the mask's two bits, held together as both.
  button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT);
  button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT);
  button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT);
  std::vector<uint16_t> masks;
  for (MachineTime now = 20ms; now < 1s; now += 10ms)
    for (const InputEvent& input : inputsAt(host, now))
      if (input.kind == InputEvent::Buttons) masks.push_back(input.buttons);
  EXPECT_EQ(masks, (std::vector<uint16_t>{1, 3, 2}));
}

TEST_F(DesktopHostKeys, WithNoSoundDeviceTheGamePlaysSilently) {
  setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  DesktopHost host(small());
  ASSERT_TRUE(host.ready()) << host.problem();
  const std::vector<uint8_t> block(1000, 0xC0);
  host.playAudioBlock(0ms, 11111, block);
  host.playAudioBlock(5ms, 11111, {});
  press(host, SDL_SCANCODE_F3, SDLK_F3, KMOD_NONE);
  EXPECT_EQ(inputsAt(host, 10ms).size(), 1u);
}

}  // namespace
#endif
