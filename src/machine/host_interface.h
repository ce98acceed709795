#pragma once
// The one narrow interface through which a host (a desktop window, a headless test runner)
// drives the emulated PC: a clock, a place to present frames, a sink for audio blocks,
// and a source of input events.
#include <cstdint>
#include <span>

#include "machine/frame.h"

class Machine;

class HostInterface {
 public:
  virtual ~HostInterface() = default;

  // Machine time in nanoseconds since power-on.
  virtual uint64_t now() = 0;
  // The program made a call into the PC that costs this much machine time. A headless host adds
  // it to its virtual clock; a real-time host lets the wall clock do that.
  virtual void spend(uint64_t nanoseconds) = 0;
  // Waits until machine time reaches deadline (a delay, a paced frame).
  virtual void waitUntil(uint64_t deadline) = 0;
  // The program keeps polling and nothing has changed: wait until deadline or until input
  // arrives, whichever is first. Never waits past deadline.
  virtual void idle(uint64_t deadline) = 0;

  // Delivers to the machine every input event due by now (keys, pointer moves, buttons).
  virtual void pumpInput(Machine& machine) = 0;

  // Whether the host shows frames at all (a headless host renders only on request).
  virtual bool wantsFrames() const = 0;
  virtual void presentFrame(const Frame& frame) = 0;

  // The sound card started a block: rate samples a second, 8-bit unsigned mono. It cuts off
  // whatever block was still playing. An empty span silences the output.
  virtual void playAudioBlock(uint32_t rate, std::span<const uint8_t> samples) = 0;

  // The program ended with an exit code; never returns (unwinds or ends the process).
  [[noreturn]] virtual void programExit(uint8_t code) = 0;
};
