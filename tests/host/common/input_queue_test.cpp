/*
 * Checks how an InputQueue paces mouse and key events for a program that asks once a millisecond.
 * click fills the queue with a press and its release, takeAll plays the program's turns and stamps
 * what comes out, and the tests read order and spacing from those stamps. Time is a plain counter
 * here, so no test really waits.
 */
#include "host/common/input_queue.h"

#include <gtest/gtest.h>

#include <vector>

namespace {
using namespace std::chrono_literals;
using Input = InputEvent;

struct Taken {
  MachineTime time;
  Input input;
};

// What the program's turns take from the queue, one turn a millisecond, until it is empty.
std::vector<Taken> takeAll(InputQueue& queue, MachineTime until = 600s) {
  std::vector<Taken> taken;
  // until bounds the loop: a queue that kept something back for ever ends the run at 600 s of
  // machine time instead of hanging the test.
  for (MachineTime time{}; !queue.empty() && time < until; time += 1ms) {
    while (auto input = queue.next(time))
      taken.push_back({time, *input});
  }
  return taken;
}

void click(InputQueue& queue, int x) {
  queue.add(InputEvent::pointer(x, 100));
  queue.add(InputEvent::buttonMask(1));
  queue.add(InputEvent::buttonMask(0));
}

TEST(InputQueue, AQuickClickLastsUntilTheHoldIsOver) {
  InputQueue queue;
  click(queue, 10);
  queue.add(InputEvent::key(27, 1));
  std::vector<Taken> taken = takeAll(queue);
  // Index 0 is the pointer, 1 the press, 2 the release and 3 the key, which also has to wait out
  // the hold of the release.
  ASSERT_EQ(taken.size(), 4u);
  EXPECT_EQ(taken[1].input.buttons, 1);
  EXPECT_EQ(taken[2].input.buttons, 0);
  EXPECT_GE(taken[2].time - taken[1].time, InputQueue::ButtonHold);
  EXPECT_EQ(taken[3].input.kind, Input::Key);
  EXPECT_GE(taken[3].time - taken[2].time, InputQueue::ButtonHold);
}

TEST(InputQueue, AFewQuickClicksAreEachSeen) {
  InputQueue queue;
  click(queue, 10);
  click(queue, 20);
  int presses = 0;
  for (const Taken& t : takeAll(queue))
    presses += t.input.kind == Input::Buttons && t.input.buttons == 1;
  EXPECT_EQ(presses, 2);
}

TEST(InputQueue, AStormOfClicksNeverHoldsUpTheKeysBehindIt) {
  InputQueue queue;
  for (int i = 0; i < 1000; ++i)
    click(queue, i % 320);
  queue.add(InputEvent::key(27, 1));
  std::vector<Taken> taken = takeAll(queue);
  ASSERT_FALSE(taken.empty());
  ASSERT_EQ(taken.back().input.kind, Input::Key) << "Esc is lost";
  EXPECT_LE(taken.back().time, 200ms) << "Esc waited behind the clicks";
  // Every state the program sees still lasts its hold, and the buttons end up released
  // with the pointer where the mouse last was.
  MachineTime lastChange{};
  bool changed = false;
  int buttons = -1, x = -1;
  for (const Taken& t : taken) {
    if (t.input.kind == Input::Pointer) x = t.input.x;
    if (t.input.kind != Input::Buttons) continue;
    // The first change has nothing before it to be measured from.
    if (changed) {
      EXPECT_GE(t.time - lastChange, InputQueue::ButtonHold);
    }
    lastChange = t.time;
    changed = true;
    buttons = t.input.buttons;
  }
  EXPECT_EQ(buttons, 0);
  // The last click has i = 999, and 999 % 320 = 39: the final place must survive the storm.
  EXPECT_EQ(x, 999 % 320);
}
}  // namespace
