#include "host/headless/virtual_host.h"

#include <algorithm>

#include "machine/machine.h"

void VirtualHost::spend(uint64_t nanoseconds) {
  now_ += nanoseconds;
  busySinceWait_ += nanoseconds;
  checkLimits();
  if (events_.empty() && busyLimit != 0 && busySinceWait_ >= busyLimit)
    throw HostStopped{HostStopped::Spinning};
}

void VirtualHost::waitUntil(uint64_t deadline) {
  // An event due earlier still arrives on time: the wait is cut into steps at event times.
  now_ = std::max(now_, deadline);
  busySinceWait_ = 0;
  checkLimits();
}

void VirtualHost::idle(uint64_t deadline) {
  busySinceWait_ = 0;
  uint64_t until = std::min(deadline, nextEventTime());
  if (until > now_) {
    if (events_.empty()) idleSinceLastEvent_ += until - now_;
    now_ = until;
  }
  checkLimits();
  if (events_.empty() && idleLimit != 0 && idleSinceLastEvent_ >= idleLimit)
    throw HostStopped{HostStopped::Waiting};
}

void VirtualHost::pumpInput(Machine& machine) {
  if (pumping_) return;  // an action that calls into the machine does not run the next one
  if (housekeeping) housekeeping(machine);
  struct Guard {
    bool& flag;
    ~Guard() { flag = false; }
  } guard{pumping_ = true};
  while (!events_.empty() && events_.begin()->first <= now_) {
    Action action = std::move(events_.begin()->second);
    events_.erase(events_.begin());
    idleSinceLastEvent_ = 0;
    busySinceWait_ = 0;
    action(machine);
  }
}

void VirtualHost::playAudioBlock(uint32_t rate, std::span<const uint8_t> samples) {
  audio.push_back(AudioBlock{now_, rate, std::vector<uint8_t>(samples.begin(), samples.end())});
}

void VirtualHost::programExit(uint8_t code) {
  throw ProgramExit{code};
}

void VirtualHost::at(uint64_t time, Action action) {
  events_.emplace(time, std::move(action));
}

uint64_t VirtualHost::nextEventTime() const {
  return events_.empty() ? ~0ull : events_.begin()->first;
}

void VirtualHost::checkLimits() {
  if (now_ > timeLimit) throw HostStopped{HostStopped::OutOfTime};
}
