#pragma once
// How many lines a connection may send: a bucket that fills at a steady rate up to a burst, one
// line taken from it for each line sent. A client that types and moves the mouse stays far
// inside it; one that floods the server has its lines dropped.
#include <algorithm>
#include <chrono>

class LineBudget {
 public:
  using Clock = std::chrono::steady_clock;
  LineBudget(double linesPerSecond, double burst, Clock::time_point now)
      : rate_(linesPerSecond), burst_(burst), left_(burst), filled_(now) {}

  // Takes one line; false when the budget is spent.
  bool take(Clock::time_point now) {
    const std::chrono::duration<double> since = now - filled_;
    if (since.count() > 0) {
      left_ = std::min(burst_, left_ + since.count() * rate_);
      filled_ = now;
    }
    if (left_ < 1) return false;
    left_ -= 1;
    return true;
  }

 private:
  double rate_, burst_, left_;
  Clock::time_point filled_;
};
