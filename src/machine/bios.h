#pragma once
// The PC BIOS the program relies on: the video service (INT 10h: mode set, cursor position,
// user font), the keyboard service (INT 16h: take a key, look for one) with its buffer in the
// data area, and the timer tick count at 0040:006Ch.
#include <cstdint>

#include "machine/cpu_registers.h"
#include "machine/machine_time.h"

class Machine;

class Bios {
 public:
  explicit Bios(Machine& machine);
  void attach();

  // The keyboard interrupt's work: put a key in the 15-key buffer of the data area.
  // A full buffer drops the key, as the BIOS did (with a beep).
  void pushKey(uint8_t ascii, uint8_t scan);
  // Brings the tick counter in the data area up to the machine clock.
  void updateTicks();
  // Machine time at which the tick counter next changes.
  MachineTime nextTickTime();
  uint32_t ticks();

  // 18.2065 Hz: the timer's 1,193,182 Hz divided by 65,536.
  static constexpr uint32_t TicksPerDay = 0x1800B0;

 private:
  void video(CpuRegisters& r);
  void loadUserFont(CpuRegisters& r);
  void keyboard(CpuRegisters& r);
  bool keyWaiting();
  uint32_t ticksAt(MachineTime time) const;

  Machine& machine_;
  uint64_t startTicks_ = 0;  // ticks since midnight at power-on
  uint32_t count_ = 0;       // the counter as last brought up to the clock
  uint64_t lastDay_ = 0;
};
