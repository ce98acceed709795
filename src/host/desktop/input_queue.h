#pragma once
// The window's input on its way to the program, in the order it came: keys, pointer moves and
// button changes. The host keeps it under its lock; times are the host's, in nanoseconds.
#include <cstdint>
#include <deque>
#include <optional>

class InputQueue {
 public:
  struct Input {
    enum Kind { Key, Pointer, Buttons } kind;
    int a = 0, b = 0;  // Key: ASCII and scan code; Pointer: x and y; Buttons: the mask
  };

  void add(const Input& input);
  bool empty() const { return inputs_.empty(); }
  // Nothing is taken before this time.
  uint64_t heldUntil() const { return heldUntil_; }
  // The next input, if one is waiting and may be taken at time now.
  std::optional<Input> next(uint64_t now);

  // The program sees the buttons only when it reads the driver. A mouse of the day sent a few
  // dozen reports a second (a serial mouse at 1200 baud about 40), so a button state lasted at
  // least a report's time; a click made in no time at all would otherwise pass unseen.
  static constexpr uint64_t ButtonHoldNs = 25'000'000;
  // Button changes that may wait at once, two clicks: more are merged, so that a storm of
  // clicks holds up what comes behind it by a few holds at most.
  static constexpr int MostButtonChangesWaiting = 4;

 private:
  std::deque<Input> inputs_;
  uint64_t heldUntil_ = 0;
  int buttonChangesWaiting_ = 0;
};
