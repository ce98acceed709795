#pragma once
// One emulated PC in virtual time with the platform bound to it: what zarn-sim, the tests and
// the benchmarks run the program on.
#include <functional>
#include <memory>
#include <optional>

#include "host/headless/virtual_host.h"
#include "machine/machine.h"

class HeadlessPc {
 public:
  explicit HeadlessPc(const MachineConfig& config = {});
  ~HeadlessPc();
  HeadlessPc(const HeadlessPc&) = delete;
  HeadlessPc& operator=(const HeadlessPc&) = delete;

  Machine& machine() { return *machine_; }
  VirtualHost& host() { return host_; }
  // Input at a machine time, as a script gives it.
  void at(MachineTime time, const InputEvent& event) { host_.at(time, event); }
  // Something a test does to the machine at a machine time, between two of the program's calls:
  // a look at the screen, a key put straight into the BIOS buffer.
  void at(MachineTime time, std::function<void(Machine&)> action);

  // Runs a piece of the program. Gives the exit code when the program ended, nothing when the
  // piece returned; a run the host stopped (the script done) gives nothing as well.
  std::optional<int> run(const std::function<void()>& program);
  bool stopped() const { return stopReason_.has_value(); }
  // Why the host stopped the run, if it did.
  std::optional<HostStopped::Reason> stopReason() const { return stopReason_; }

 private:
  VirtualHost host_;
  std::unique_ptr<Machine> machine_;
  std::optional<HostStopped::Reason> stopReason_;
};
