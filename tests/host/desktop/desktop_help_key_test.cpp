// F1 alone brings up the help page, under which the game takes no keys, and closes it again;
// F1 with Shift, Ctrl or Alt is a key of the game's.
#ifdef ZARN_DESKTOP_PROGRAM
#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <vector>

#include "host/desktop/desktop_host.h"
#include "support/dummy_sdl.h"

using namespace std::chrono_literals;

namespace {

class DesktopHelpKey : public DummySdlTest {};

// The keys the game is handed by now (the pointer handed back after the page is not counted).
size_t keysAt(DesktopHost& host, MachineTime now) {
  size_t count = 0;
  while (auto input = host.nextInput(now))
    if (input->kind == InputEvent::Key) ++count;
  return count;
}

// F3 pressed, and what the game has taken a second on (a hold of the buttons handed back
// after the page comes first).
size_t typedF3(DesktopHost& host, MachineTime& now) {
  host.takeEvent(keyDownEvent(SDL_SCANCODE_F3, SDLK_F3));
  size_t keys = 0;
  for (MachineTime end = now + 1s; now < end; now += 10ms)
    keys += keysAt(host, now);
  return keys;
}

TEST_F(DesktopHelpKey, F1AloneHoldsTheGamesKeysUntilItIsPressedAgain) {
  DesktopSettings settings;
  settings.scale = 1;
  DesktopHost host(settings);
  ASSERT_TRUE(host.ready()) << host.problem();
  MachineTime now = 0ms;
  auto typed = [&] { return typedF3(host, now); };
  struct Case {
    const char* what;
    Uint16 mod;
    size_t inputs;  // what the game gets: F1 itself, then F3
  };
  const Case others[] = {
      {"Shift+F1", KMOD_LSHIFT, 2},
      {"Ctrl+F1", KMOD_LCTRL, 2},
      {"Alt+F1", KMOD_LALT, 2},
  };
  for (const Case& c : others) {
    host.takeEvent(keyDownEvent(SDL_SCANCODE_F1, SDLK_F1, c.mod));
    EXPECT_EQ(keysAt(host, now += 10ms) + typed(), c.inputs) << c.what;
  }
  host.takeEvent(keyDownEvent(SDL_SCANCODE_F1, SDLK_F1));
  EXPECT_EQ(typed(), 0u) << "a key reached the game under the help page";
  host.takeEvent(keyDownEvent(SDL_SCANCODE_F1, SDLK_F1));
  EXPECT_EQ(typed(), 1u) << "the game took no key once the page was closed";
}

TEST_F(DesktopHelpKey, PauseHoldsTheGamesKeysUntilItIsPressedAgain) {
  DesktopSettings settings;
  settings.scale = 1;
  DesktopHost host(settings);
  ASSERT_TRUE(host.ready()) << host.problem();
  MachineTime now = 0ms;
  auto typed = [&] { return typedF3(host, now); };
  host.takeEvent(keyDownEvent(SDL_SCANCODE_PAUSE, SDLK_PAUSE));
  EXPECT_EQ(typed(), 0u) << "a key reached the game while it stood still";
  host.takeEvent(keyDownEvent(SDL_SCANCODE_PAUSE, SDLK_PAUSE));
  EXPECT_EQ(typed(), 1u) << "the game took no key once it went on";
}

}  // namespace
#endif
