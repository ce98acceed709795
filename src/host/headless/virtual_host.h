#pragma once
// A host in virtual time: every call of the program costs a little machine time, delays and
// idle polls jump the clock forward, and input comes from a timetable of events.
#include <cstdint>
#include <functional>
#include <map>
#include <vector>

#include "machine/host_interface.h"

// Thrown when the program calls exit; the headless runner catches it. Used for nothing else.
struct ProgramExit {
  uint8_t code;
};

// Thrown when the host stops the run.
struct HostStopped {
  enum Reason {
    Waiting,    // the timetable is done and the program has only polled for input since
    Spinning,   // the timetable is done and the program has spun without a wait since
    OutOfTime,  // the run reached timeLimit
  } reason;
};

struct AudioBlock {
  uint64_t time = 0;  // ns
  uint32_t rate = 0;
  std::vector<uint8_t> samples;
};

class VirtualHost : public HostInterface {
 public:
  using Action = std::function<void(Machine&)>;

  uint64_t now() override { return now_; }
  void spend(uint64_t nanoseconds) override;
  void waitUntil(uint64_t deadline) override;
  void idle(uint64_t deadline) override;
  void pumpInput(Machine& machine) override;
  bool wantsFrames() const override { return false; }
  void presentFrame(const Frame&) override {}
  void playAudioBlock(uint32_t rate, std::span<const uint8_t> samples) override;
  [[noreturn]] void programExit(uint8_t code) override;

  // Runs action once machine time has reached time (ns).
  void at(uint64_t time, Action action);
  bool timetableEmpty() const { return events_.empty(); }
  uint64_t nextEventTime() const;

  // After the last event, this much idling means the program only waits for input: the run
  // stops (HostStopped). Zero keeps it waiting for ever.
  uint64_t idleLimit = 5'000'000'000ull;
  // After the last event, this much machine time spent in calls without a single idle poll, delay
  // or paced frame means the program spins on something that will never change (a port that
  // reads the same for ever): the run stops (HostStopped). Zero never stops it.
  uint64_t busyLimit = 60'000'000'000ull;
  // Machine time after which any run stops, whatever the program does.
  uint64_t timeLimit = 4 * 3600 * 1'000'000'000ull;

  std::vector<AudioBlock> audio;

  // Runs at every turn of the program, before its input: a runner's chance to write out logs
  // as they grow. Not run from inside a timetable action.
  std::function<void(Machine&)> housekeeping;

 private:
  void checkLimits();

  uint64_t now_ = 0;
  uint64_t idleSinceLastEvent_ = 0;
  uint64_t busySinceWait_ = 0;
  std::multimap<uint64_t, Action> events_;
  bool pumping_ = false;
};
