#pragma once
// A host in virtual time: nothing sleeps, waits and idle polls move the machine's clock straight
// on, and input comes from a timetable of events.
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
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
  MachineTime time{0};
  uint32_t rate = 0;
  std::vector<uint8_t> samples;
};

class VirtualHost : public HostInterface {
 public:
  // Something the runner does at a machine time, between two of the program's calls: a
  // snapshot of the screen, a test's look at the machine.
  using Action = std::function<void()>;

  void keepPace(MachineTime now) override;
  void waitUntil(MachineTime deadline) override;
  MachineTime idle(MachineTime now, MachineTime deadline, MachineTime inputFrom) override;
  std::optional<InputEvent> nextInput(MachineTime now) override;
  bool wantsFrames() const override { return false; }
  Frame& frameBuffer() override { return frame_; }
  void presentFrame(MachineTime, const Frame&) override {}
  void playAudioBlock(MachineTime now, uint32_t rate, std::span<const uint8_t> samples) override;
  [[noreturn]] void programExit(uint8_t code, std::span<const uint8_t> textCells) override;

  // The event is handed over once machine time has reached time; events and actions of the same
  // time come in the order they were put on the timetable.
  void at(MachineTime time, const InputEvent& event);
  void at(MachineTime time, Action action);
  bool timetableEmpty() const { return events_.empty(); }
  MachineTime nextEventTime() const;

  // After the last event, this much idling means the program only waits for input: the run
  // stops (HostStopped). Zero keeps it waiting for ever.
  MachineTime idleLimit = std::chrono::seconds(5);
  // After the last event, this much machine time spent in calls without a single idle poll, delay
  // or paced frame means the program spins on something that will never change (a port that
  // reads the same for ever): the run stops (HostStopped). Zero never stops it.
  MachineTime busyLimit = std::chrono::seconds(60);
  // Machine time after which any run stops, whatever the program does.
  MachineTime timeLimit = std::chrono::hours(4);

  std::vector<AudioBlock> audio;

  // Runs at every turn of the program, before its input: a runner's chance to write out logs
  // as they grow. Not run from inside a timetable action.
  std::function<void()> housekeeping;

 private:
  struct Entry {
    std::optional<InputEvent> input;
    Action action;
  };
  bool pastTimeLimit(MachineTime now) const { return now > timeLimit; }

  MachineTime lastPaced_{0};
  MachineTime idleSinceLastEvent_{0};
  MachineTime busySinceWait_{0};
  // An idle that ran out the limits ends the run at the next asking for input, once the
  // machine's clock has moved to the idle's end.
  std::optional<HostStopped::Reason> stopAtNextAsk_;
  std::multimap<MachineTime, Entry> events_;
  bool acting_ = false;
  Frame frame_;  // for a host in front of it that shows frames
};
