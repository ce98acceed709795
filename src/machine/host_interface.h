#pragma once
// The one narrow interface through which a host (a desktop window, a headless test runner, a
// browser page) puts the emulated PC in front of a person or a test: pacing for the machine's
// clock, a source of input events that the machine pulls, a place to present frames, a sink for
// audio blocks, and the program's end.
//
// The machine keeps its own clock. Every call of the program into the PC costs a little machine
// time; a wait (a delay, a paced frame) moves it on to the wait's end; a program that keeps
// polling with nothing new lets the host idle. A real-time host sleeps until the wall clock has
// caught up with machine time and never lets machine time run ahead of it; a headless host does
// not sleep at all. Input is handed over at a machine time, so that the same inputs at the same
// machine times give the same run in every host.
#include <cstdint>
#include <optional>
#include <span>

#include "machine/frame.h"
#include "machine/input_event.h"
#include "machine/machine_time.h"

class HostInterface {
 public:
  virtual ~HostInterface() = default;

  // Machine time has moved on to now by the program's calls. A real-time host that is ahead of
  // the wall clock sleeps until the wall clock catches up.
  virtual void keepPace(MachineTime now) = 0;
  // The machine waits until deadline (a delay, a paced frame); its clock already reads deadline.
  // A real-time host returns once the wall clock has reached it.
  virtual void waitUntil(MachineTime deadline) = 0;
  // The program keeps polling and nothing has changed: the host may let machine time pass until
  // deadline, or less when input is waiting. Gives the machine time the wait ended at, from now
  // to deadline. inputFrom is the earliest machine time at which the machine takes input next
  // (just after it last asked): an idle that ends for input ends there or later, so that the
  // time the input is handed over at places it in the run.
  virtual MachineTime idle(MachineTime now, MachineTime deadline, MachineTime inputFrom) = 0;
  // Told just before each idle: the machine time until which nothing the program can tell apart
  // changes without input (a tick of the counter it has been watching, a frame due), or max()
  // when nothing will. The machine still idles tick by tick, the same way in every host; a
  // real-time host may sleep through the ticks before this moment and let the machine catch up
  // with the wall clock when it wakes, instead of waking at every tick.
  virtual void quietUntil(MachineTime moment) { (void)moment; }
  // The next input event due by machine time now, or nothing. The machine asks until it gets
  // nothing, and starts asking again only at a later machine time, so that the time an event is
  // handed over at tells alone where in the run it arrives: what a recording stores.
  virtual std::optional<InputEvent> nextInput(MachineTime now) = 0;

  // Whether the host shows frames at all (a headless host renders only on request). The
  // machine's clock steps through the frames' moments either way, so that a run is the same in
  // a host that shows them and in one that does not.
  virtual bool wantsFrames() const = 0;
  // The frame the machine brings up to date for the next present: one the host keeps and
  // reuses, so that no frame costs an allocation, and a pointer that alone moved costs no
  // drawing of the picture. The host may hand a different one each time (buffers that take
  // turns between threads), as long as each stays with this machine and is written by it only.
  virtual Frame& frameBuffer() = 0;
  // A frame to show, at machine time now: the one frameBuffer() gave, brought up to date.
  virtual void presentFrame(MachineTime now, const Frame& frame) = 0;

  // The sound card started a block at machine time now: rate samples a second, 8-bit unsigned
  // mono. It cuts off whatever block was still playing. An empty span silences the output.
  virtual void playAudioBlock(MachineTime now, uint32_t rate, std::span<const uint8_t> samples) = 0;

  // The program ended with an exit code; never returns (unwinds or ends the process). textCells
  // is what the program left on the text screen (4,000 bytes, character then attribute), empty
  // when the display is not in text mode: the reason a program that fails gives there.
  [[noreturn]] virtual void programExit(uint8_t code, std::span<const uint8_t> textCells) = 0;
};
