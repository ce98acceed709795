// The volume the player hears in the window: the level and the mute the settings start with,
// and each volume key's change, reach the sound device as they are meant to be heard (a muted
// sound is silent whatever its level).
#ifdef ZARN_DESKTOP_PROGRAM
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "host/desktop/desktop_host.h"
#include "support/dummy_sdl.h"

namespace {

class DesktopHostVolume : public DummySdlTest {};

SDL_Keysym keyWith(SDL_Keycode sym, Uint16 mod) {
  SDL_Keysym key{};
  key.scancode = SDL_GetScancodeFromKey(sym);
  key.sym = sym;
  key.mod = mod;
  return key;
}

TEST_F(DesktopHostVolume, TheSettingsVolumeIsHeardFromTheStart) {
  struct Case {
    int volume;
    bool muted;
    int heard;
  };
  for (const Case& c : {Case{40, false, 40}, Case{40, true, 0}, Case{100, false, 100},
                        Case{0, false, 0}, Case{70, true, 0}}) {
    DesktopSettings settings;
    settings.scale = 1;
    settings.volume = c.volume;
    settings.muted = c.muted;
    DesktopHost host(settings);
    ASSERT_TRUE(host.ready()) << host.problem();
    EXPECT_EQ(host.heardVolume(), c.heard) << c.volume << (c.muted ? " muted" : "");
  }
}

TEST_F(DesktopHostVolume, EachVolumeKeyIsHeardAtOnce) {
  DesktopSettings settings;
  settings.scale = 1;
  settings.volume = 40;
  settings.muted = true;
  DesktopHost host(settings);
  ASSERT_TRUE(host.ready()) << host.problem();
  struct Step {
    SDL_Keycode sym;
    Uint16 mod;
    bool taken;
    int heard;
  };
  const Step steps[] = {
      {SDLK_m, KMOD_LCTRL, true, 40},                   // the mute off: the level as it was
      {SDLK_MINUS, KMOD_LCTRL, true, 30},               // a step down
      {SDLK_KP_MINUS, KMOD_RCTRL, true, 20},            // the keypad's minus too
      {SDLK_m, KMOD_RCTRL, true, 0},                    // muted
      {SDLK_EQUALS, KMOD_LCTRL, true, 30},              // a step up unmutes
      {SDLK_PLUS, KMOD_LCTRL | KMOD_LSHIFT, true, 40},  // the plus over the equals sign
      {SDLK_KP_PLUS, KMOD_LCTRL, true, 50},
      // Not the window's: the keys go to the game and the sound stays as it is.
      {SDLK_MINUS, KMOD_NONE, false, 50},
      {SDLK_m, KMOD_NONE, false, 50},
      {SDLK_m, KMOD_LCTRL | KMOD_LALT, false, 50},
      {SDLK_MINUS, KMOD_LCTRL | KMOD_LGUI, false, 50},
      {SDLK_a, KMOD_LCTRL, false, 50},
  };
  int number = 0;
  for (const Step& step : steps) {
    ++number;
    EXPECT_EQ(host.volumeKey(keyWith(step.sym, step.mod)), step.taken) << "step " << number;
    EXPECT_EQ(host.heardVolume(), step.heard) << "step " << number;
  }
  // Never past either end of the scale.
  for (int i = 0; i < 8; ++i)
    host.volumeKey(keyWith(SDLK_EQUALS, KMOD_LCTRL));
  EXPECT_EQ(host.heardVolume(), 100);
  for (int i = 0; i < 14; ++i)
    host.volumeKey(keyWith(SDLK_MINUS, KMOD_LCTRL));
  EXPECT_EQ(host.heardVolume(), 0);
}

}  // namespace
#endif
