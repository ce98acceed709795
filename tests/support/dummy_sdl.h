#pragma once
// SDL's dummy drivers: a window and a sound device nobody sees or hears, the same code paths as
// the player's. A fixture of the desktop host's own tests, and the key presses they give it.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>

class DummySdlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
  }
  void TearDown() override {
    unsetenv("SDL_VIDEODRIVER");
    unsetenv("SDL_AUDIODRIVER");
  }
};

// A key going down, as SDL hands it to the window.
inline SDL_Event keyDownEvent(SDL_Scancode scancode, SDL_Keycode sym, Uint16 mod = KMOD_NONE) {
  SDL_Event event{};
  event.type = SDL_KEYDOWN;
  event.key.state = SDL_PRESSED;
  event.key.keysym.scancode = scancode;
  event.key.keysym.sym = sym;
  event.key.keysym.mod = mod;
  return event;
}
