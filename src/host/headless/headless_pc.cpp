#include "host/headless/headless_pc.h"

#include "machine/start_screen.h"
#include "platform/binding.h"

HeadlessPc::HeadlessPc(const MachineConfig& config)
    : machine_(std::make_unique<Machine>(config, host_)) {
  showStartScreen(*machine_);
  bindMachine(machine_.get());
}

HeadlessPc::~HeadlessPc() {
  bindMachine(nullptr);
}

std::optional<int> HeadlessPc::run(const std::function<void()>& program) {
  try {
    program();
  } catch (const ProgramExit& exit) {
    return exit.code;
  } catch (const HostStopped&) {
    stopped_ = true;
  }
  return std::nullopt;
}
