#include "host/common/input_queue.h"

#include <algorithm>

namespace {
bool isButtons(const InputEvent& input) {
  return input.kind == InputEvent::Buttons;
}
}  // namespace

void InputQueue::add(const InputEvent& input) {
  if (isButtons(input) && buttonChangesWaiting_ >= MostButtonChangesWaiting) {
    // Clicks faster than the program reads them: the last change waiting gives way to the
    // newest, so the buttons still end as the mouse has them and nothing behind them waits
    // more than a few holds. A change that only undoes the one before is no change.
    auto last = std::find_if(inputs_.rbegin(), inputs_.rend(), isButtons);
    inputs_.erase(std::next(last).base());
    --buttonChangesWaiting_;
    auto before = std::find_if(inputs_.rbegin(), inputs_.rend(), isButtons);
    if (before != inputs_.rend() && before->buttons == input.buttons) return;
  }
  inputs_.push_back(input);
  if (isButtons(input)) ++buttonChangesWaiting_;
}

std::optional<InputEvent> InputQueue::next(MachineTime now) {
  if (inputs_.empty() || now < heldUntil_) return std::nullopt;
  InputEvent input = inputs_.front();
  inputs_.pop_front();
  if (isButtons(input)) {
    --buttonChangesWaiting_;
    heldUntil_ = now + ButtonHold;
  }
  return input;
}
