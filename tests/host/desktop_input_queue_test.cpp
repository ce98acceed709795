/*
 * Runs InputQueue on an invented clock to check that it spaces out button changes without holding
 * up the input behind them. The tests add their events at once, then takeAll plays the program's
 * side, asking for input at a time that moves on a millisecond a turn. Times are plain nanosecond
 * counts and nothing sleeps, so the gap between two taken inputs can be compared directly with
 * ButtonHoldNs.
 */
#ifdef ZARN_DESKTOP_PROGRAM
#include <gtest/gtest.h>

#include <vector>

#include "host/desktop/input_queue.h"

namespace {
using Input = InputQueue::Input;
constexpr uint64_t Millisecond = 1'000'000;

struct Taken {
  uint64_t time;
  Input input;
};

// What the program's turns take from the queue, one turn a millisecond, until it is empty.
std::vector<Taken> takeAll(InputQueue& queue, uint64_t until = 600'000 * Millisecond) {
  std::vector<Taken> taken;
  // The until bound, ten minutes of queue time by default, ends the loop even if the queue never
  // empties; a test then fails on what was taken instead of hanging.
  for (uint64_t time = 0; !queue.empty() && time < until; time += Millisecond) {
    while (auto input = queue.next(time))
      taken.push_back({time, *input});
  }
  return taken;
}

void click(InputQueue& queue, int x) {
  queue.add({Input::Pointer, x, 100});
  queue.add({Input::Buttons, 1, 0});
  queue.add({Input::Buttons, 0, 0});
}

TEST(DesktopInputQueue, AQuickClickLastsUntilTheHoldIsOver) {
  InputQueue queue;
  click(queue, 10);
  queue.add({Input::Key, 27, 1});
  std::vector<Taken> taken = takeAll(queue);
  ASSERT_EQ(taken.size(), 4u);
  EXPECT_EQ(taken[1].input.a, 1);
  EXPECT_EQ(taken[2].input.a, 0);
  EXPECT_GE(taken[2].time - taken[1].time, InputQueue::ButtonHoldNs);
  EXPECT_EQ(taken[3].input.kind, Input::Key);
  EXPECT_GE(taken[3].time - taken[2].time, InputQueue::ButtonHoldNs);
}

TEST(DesktopInputQueue, AFewQuickClicksAreEachSeen) {
  InputQueue queue;
  click(queue, 10);
  click(queue, 20);
  int presses = 0;
  for (const Taken& t : takeAll(queue))
    presses += t.input.kind == Input::Buttons && t.input.a == 1;
  EXPECT_EQ(presses, 2);
}

TEST(DesktopInputQueue, AStormOfClicksNeverHoldsUpTheKeysBehindIt) {
  InputQueue queue;
  for (int i = 0; i < 1000; ++i)
    click(queue, i % 320);
  queue.add({Input::Key, 27, 1});
  std::vector<Taken> taken = takeAll(queue);
  ASSERT_FALSE(taken.empty());
  ASSERT_EQ(taken.back().input.kind, Input::Key) << "Esc is lost";
  EXPECT_LE(taken.back().time, 200 * Millisecond) << "Esc waited behind the clicks";
  // Every state the program sees still lasts its hold, and the buttons end up released
  // with the pointer where the mouse last was.
  uint64_t lastChange = 0;
  bool changed = false;
  // Neither a button state nor a pointer position here is -1, so a storm that loses its button
  // changes or its moves fails the last two checks.
  int buttons = -1, x = -1;
  for (const Taken& t : taken) {
    if (t.input.kind == Input::Pointer) x = t.input.a;
    if (t.input.kind != Input::Buttons) continue;
    if (changed) {
      EXPECT_GE(t.time - lastChange, InputQueue::ButtonHoldNs);
    }
    lastChange = t.time;
    changed = true;
    buttons = t.input.a;
  }
  EXPECT_EQ(buttons, 0);
  EXPECT_EQ(x, 999 % 320);
}
}  // namespace
#endif
