// The player's mouse as the game is handed it: the right button alone, a click where no move
// came before it, and a press while the program idles, which wakes it at once.
#ifdef ZARN_DESKTOP_PROGRAM
#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <thread>
#include <vector>

#include "host/desktop/desktop_host.h"
#include "support/dummy_sdl.h"

using namespace std::chrono_literals;

namespace {

class DesktopHostInput : public DummySdlTest {
 protected:
  static DesktopSettings small() {
    DesktopSettings settings;
    settings.scale = 1;
    return settings;
  }
};

SDL_Event buttonEvent(Uint32 type, Uint8 which, int x, int y) {
  SDL_Event event{};
  event.type = type;
  event.button.button = which;
  event.button.x = x;
  event.button.y = y;
  return event;
}

std::vector<InputEvent> inputsUntil(DesktopHost& host, MachineTime end) {
  std::vector<InputEvent> inputs;
  for (MachineTime now = 10ms; now <= end; now += 10ms)
    while (auto input = host.nextInput(now))
      inputs.push_back(*input);
  return inputs;
}

TEST_F(DesktopHostInput, TheRightButtonAloneIsTheMasksSecondBit) {
  DesktopHost host(small());
  ASSERT_TRUE(host.ready()) << host.problem();
  host.takeEvent(buttonEvent(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 10, 10));
  host.takeEvent(buttonEvent(SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT, 10, 10));
  std::vector<uint16_t> masks;
  for (const InputEvent& input : inputsUntil(host, 1s))
    if (input.kind == InputEvent::Buttons) masks.push_back(input.buttons);
  EXPECT_EQ(masks, (std::vector<uint16_t>{2, 0}));
}

TEST_F(DesktopHostInput, AClickIsWhereItWasWithNoMoveBeforeIt) {
  DesktopHost host(small());
  ASSERT_TRUE(host.ready()) << host.problem();
  // A 320 x 240 window: the picture fills it, one window point across a dot, 1.2 points down.
  host.takeEvent(buttonEvent(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 100, 60));
  std::vector<InputEvent> inputs = inputsUntil(host, 1s);
  ASSERT_FALSE(inputs.empty());
  EXPECT_EQ(inputs.front().kind, InputEvent::Pointer);
  EXPECT_EQ(inputs.front().x, 100);
  EXPECT_EQ(inputs.front().y, 50);
}

TEST_F(DesktopHostInput, APressWakesTheProgramFromItsIdle) {
  DesktopHost host(small());
  ASSERT_TRUE(host.ready()) << host.problem();
  // Nothing the program looks at changes for a long while: the idle would sleep to its end.
  const MachineTime deadline = 20s;
  host.quietUntil(deadline);
  auto idled =
      std::async(std::launch::async, [&host, deadline] { return host.idle(0ms, deadline, 0ms); });
  // Time for the idle to be asleep: a press before it would end it at once in any case. The test
  // passes whatever this time is; it only makes the fault it looks for show.
  std::this_thread::sleep_for(300ms);
  host.takeEvent(buttonEvent(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 10, 10));
  // The idle ends where the press was handed over: long before its deadline.
  EXPECT_LT(idled.get(), deadline / 2);
}

}  // namespace
#endif
