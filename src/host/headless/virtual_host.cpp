/*
 * Drives a run from a time-ordered timetable and decides when it must stop. keepPace adds up busy
 * time and idle adds up idle time, while a wait, an idle poll or a due event sets the busy count
 * back to zero. Limits met in keepPace or waitUntil throw at once; those met in idle are held
 * until nextInput.
 */
#include "host/headless/virtual_host.h"

#include <algorithm>

void VirtualHost::keepPace(MachineTime now) {
  busySinceWait_ += now - lastPaced_;
  lastPaced_ = now;
  if (pastTimeLimit(now)) throw HostStopped{HostStopped::OutOfTime};
  // Spinning counts only once the timetable is empty, since a pending event may still change what
  // the program sees.
  if (events_.empty() && busyLimit != MachineTime::zero() && busySinceWait_ >= busyLimit)
    throw HostStopped{HostStopped::Spinning};
}

void VirtualHost::waitUntil(MachineTime deadline) {
  busySinceWait_ = MachineTime::zero();
  // Moved to the deadline so that the next keepPace does not count the waited time as busy.
  lastPaced_ = deadline;
  if (pastTimeLimit(deadline)) throw HostStopped{HostStopped::OutOfTime};
}

// Input comes from the timetable at its own times: the machine takes it at its next asking.
MachineTime VirtualHost::idle(MachineTime now, MachineTime deadline, MachineTime) {
  busySinceWait_ = MachineTime::zero();
  MachineTime until = std::min(deadline, nextEventTime());
  if (until > now) {
    // With now 10 s, deadline 12 s and an event at 11 s, the idle ends at 11 s and adds nothing
    // here; with no events left it adds 2 s.
    if (events_.empty()) idleSinceLastEvent_ += until - now;
  } else {
    until = now;
  }
  lastPaced_ = until;
  if (pastTimeLimit(until)) {
    stopAtNextAsk_ = HostStopped::OutOfTime;
  } else if (events_.empty() && idleLimit != MachineTime::zero() &&
             idleSinceLastEvent_ >= idleLimit) {
    stopAtNextAsk_ = HostStopped::Waiting;
  }
  return until;
}

std::optional<InputEvent> VirtualHost::nextInput(MachineTime now) {
  if (stopAtNextAsk_) throw HostStopped{*stopAtNextAsk_};
  // An action that calls into the machine does not run the next one from inside itself.
  if (acting_) return std::nullopt;
  if (housekeeping) housekeeping();
  while (!events_.empty() && events_.begin()->first <= now) {
    Entry entry = std::move(events_.begin()->second);
    // Taken off before the action runs, so an action may put new entries on the timetable.
    events_.erase(events_.begin());
    idleSinceLastEvent_ = MachineTime::zero();
    busySinceWait_ = MachineTime::zero();
    // One input a call: later entries that are due stay for the next asking, while actions run on
    // in this loop.
    if (entry.input) return entry.input;
    struct Guard {
      bool& flag;
      // Clears the flag even when the action throws.
      ~Guard() { flag = false; }
    } guard{acting_ = true};
    entry.action();
  }
  return std::nullopt;
}

void VirtualHost::playAudioBlock(MachineTime now, uint32_t rate, std::span<const uint8_t> samples) {
  audio.push_back(AudioBlock{now, rate, std::vector<uint8_t>(samples.begin(), samples.end())});
}

void VirtualHost::programExit(uint8_t code, std::span<const uint8_t>) {
  throw ProgramExit{code};
}

void VirtualHost::at(MachineTime time, const InputEvent& event) {
  events_.emplace(time, Entry{event, {}});
}

void VirtualHost::at(MachineTime time, Action action) {
  events_.emplace(time, Entry{std::nullopt, std::move(action)});
}

MachineTime VirtualHost::nextEventTime() const {
  return events_.empty() ? MachineTime::max() : events_.begin()->first;
}
