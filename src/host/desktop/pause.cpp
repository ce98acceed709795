/*
 * Two threads meet here over a set of reason bits guarded by one mutex, with an atomic copy of
 * "any bit set" for a cheap look. Both hold() and release() notify the same condition: a hold ends
 * sleepFor() early, the last release ends standStill().
 */
#include "host/desktop/pause.h"

namespace {
unsigned bit(PauseReason reason) {
  return static_cast<unsigned>(reason);
}
}  // namespace

void Pause::hold(PauseReason reason) {
  {
    std::lock_guard lock(mutex_);
    reasons_ |= bit(reason);
    anyHeld_.store(true, std::memory_order_release);
  }
  changed_.notify_all();
}

void Pause::release(PauseReason reason) {
  {
    std::lock_guard lock(mutex_);
    reasons_ &= ~bit(reason);
    // Another reason still holds the pause, so the waiter must not be woken.
    if (reasons_ != 0) return;
    anyHeld_.store(false, std::memory_order_release);
  }
  changed_.notify_all();
}

bool Pause::heldFor(PauseReason reason) const {
  std::lock_guard lock(mutex_);
  return (reasons_ & bit(reason)) != 0;
}

bool Pause::held() const {
  std::lock_guard lock(mutex_);
  return reasons_ != 0;
}

Pause::Clock::duration Pause::standStill() {
  if (!anyHeld_.load(std::memory_order_acquire)) return Clock::duration::zero();
  std::unique_lock lock(mutex_);
  // The last reason may have gone between the atomic look and taking the lock.
  if (reasons_ == 0) return Clock::duration::zero();
  const Clock::time_point stopped = Clock::now();
  standing_ = true;
  // The wait gives up the mutex, which lets standing() see the flag meanwhile.
  changed_.wait(lock, [this] { return reasons_ == 0; });
  standing_ = false;
  return Clock::now() - stopped;
}

bool Pause::standing() const {
  std::lock_guard lock(mutex_);
  return standing_;
}

bool Pause::sleepFor(Clock::duration length) {
  std::unique_lock lock(mutex_);
  return changed_.wait_for(lock, length, [this] { return reasons_ != 0; });
}
