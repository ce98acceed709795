#pragma once
// A person's input on its way to the program, in the order it came: keys, pointer moves and
// button changes. A host with threads keeps it under its lock; what is taken is taken at a
// machine time.
#include <cstdint>
#include <deque>
#include <optional>

#include "machine/input_event.h"
#include "machine/machine_time.h"

class InputQueue {
 public:
  void add(const InputEvent& input);
  bool empty() const { return inputs_.empty(); }
  // Nothing is taken before this machine time.
  MachineTime heldUntil() const { return heldUntil_; }
  // The next input, if one is waiting and may be taken at machine time now.
  std::optional<InputEvent> next(MachineTime now);

  // The program sees the buttons only when it reads the driver. A mouse of the day sent a few
  // dozen reports a second (a serial mouse at 1200 baud about 40), so a button state lasted at
  // least a report's time; a click made in no time at all would otherwise pass unseen.
  static constexpr MachineTime ButtonHold = std::chrono::milliseconds(25);
  // Button changes that may wait at once, two clicks: more are merged, so that a storm of
  // clicks holds up what comes behind it by a few holds at most.
  static constexpr int MostButtonChangesWaiting = 4;

 private:
  std::deque<InputEvent> inputs_;
  MachineTime heldUntil_{0};
  int buttonChangesWaiting_ = 0;
};
