#pragma once
// The machine stopped while the player is away from the game: the help page is up, the Pause
// key was pressed, or (when asked for) the window is not focused. The window's thread holds and
// releases the pause for its reasons; the program's thread stands still in it at its next call
// and, once every reason is gone, is told how long it stood, for the pace to move on by. The
// machine's clock does not run meanwhile, so a recording made across a pause replays the same.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>

enum class PauseReason : unsigned {
  HelpShown = 1,
  PauseKey = 2,
  Unfocused = 4,
};

class Pause {
 public:
  using Clock = std::chrono::steady_clock;

  // --- the window's thread ---------------------------------------------------------------
  void hold(PauseReason reason);
  void release(PauseReason reason);
  // Held for this reason, or for any.
  bool heldFor(PauseReason reason) const;
  bool held() const;

  // --- the program's thread --------------------------------------------------------------
  // Returns at once while nothing holds the pause; otherwise waits until nothing does, and
  // returns how long it stood still.
  Clock::duration standStill();
  // Sleeps for length, or until the pause is held: true when a hold cut the sleep short.
  bool sleepFor(Clock::duration length);
  // The program's thread is standing still in standStill() now.
  bool standing() const;

 private:
  // reasons_ is not 0: a look without the lock, for the program's every call.
  std::atomic<bool> anyHeld_ = false;
  mutable std::mutex mutex_;
  std::condition_variable changed_;  // a reason came or the last one went
  unsigned reasons_ = 0;
  bool standing_ = false;
};
