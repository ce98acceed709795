/*
 * Builds the machine on its own virtual host, leaves it powered on for the program, and turns the
 * two exceptions that end a program into plain results.
 */
#include "host/headless/headless_pc.h"

#include "host/common/program_start.h"
#include "platform/binding.h"

HeadlessPc::HeadlessPc(const MachineConfig& config)
    : machine_(std::make_unique<Machine>(config, host_)) {
  powerOn(*machine_);
}

HeadlessPc::~HeadlessPc() {
  // The body runs before the members are destroyed, so the platform lets go of the machine while
  // it still exists.
  bindMachine(nullptr);
}

void HeadlessPc::at(MachineTime time, std::function<void(Machine&)> action) {
  host_.at(time, [this, action = std::move(action)] { action(*machine_); });
}

std::optional<int> HeadlessPc::run(const std::function<void()>& program) {
  try {
    program();
  } catch (const ProgramExit& exit) {
    return exit.code;
  } catch (const HostStopped& stop) {
    stopReason_ = stop.reason;
  }
  return std::nullopt;
}
