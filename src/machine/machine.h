#pragma once
// The emulated PC: one megabyte of memory, the I/O port bus, the software interrupts, its clock,
// and the devices the program touches.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "machine/bios.h"
#include "machine/cpu_registers.h"
#include "machine/dma_controller.h"
#include "machine/dos_files.h"
#include "machine/dos_services.h"
#include "machine/host_interface.h"
#include "machine/input_event.h"
#include "machine/machine_config.h"
#include "machine/machine_time.h"
#include "machine/memory_map.h"
#include "machine/mouse_driver.h"
#include "machine/port_log.h"
#include "machine/sound_card.h"
#include "machine/vga.h"

class Machine {
  // First, so that they are set before the devices are built: a device may read its settings
  // (the free memory, the mouse) when it is made.
  MachineConfig config_;
  HostInterface& host_;

 public:
  using PortReader = std::function<uint8_t(uint16_t port)>;
  using PortWriter = std::function<void(uint16_t port, uint8_t value)>;
  using InterruptHandler = std::function<void(CpuRegisters&)>;

  Machine(const MachineConfig& config, HostInterface& host);
  Machine(const Machine&) = delete;
  Machine& operator=(const Machine&) = delete;

  const MachineConfig& config() const { return config_; }
  HostInterface& host() { return host_; }

  // --- the program's side: every call is a turn for the host ---------------------------------
  uint8_t in(uint16_t port);
  void out(uint16_t port, uint8_t value);
  // A word write to an index/data pair: the index to port, the value to port + 1.
  void outWord(uint16_t port, uint16_t value);
  void raiseInterrupt(uint8_t number, CpuRegisters& registers);
  void setInterruptsEnabled(bool enabled);
  bool interruptsEnabled() const { return interruptsEnabled_; }
  void delay(MachineTime length);
  // A long drawing loop shows its progress: paced to the frame rate, a frame presented.
  void showProgress();
  // The program polled (mouse, keyboard, tick counter); sawSomethingNew says whether it did.
  // A run of polls that see nothing, with no port access between them, lets the host idle until
  // the next deadline or input.
  void programPolled(bool sawSomethingNew);
  // The start of every call of the program into the PC: it costs machine time, lets input in,
  // and presents a frame when one is due.
  void platformCall();

  // --- memory ----------------------------------------------------------------------------------
  uint8_t read(uint32_t linear);
  void write(uint32_t linear, uint8_t value);
  // Plain RAM below the video window, for devices (DMA) and tests; no device is involved.
  uint8_t* ram() { return ram_.data(); }

  // --- device wiring -----------------------------------------------------------------------------
  void mapPorts(uint16_t first, uint16_t last, PortReader reader, PortWriter writer);
  // Whether a device answers at the port.
  bool portMapped(uint16_t port) const { return portMap_[port] >= 0; }
  void setInterruptHandler(uint8_t number, InterruptHandler handler);
  // What a vector leads to, for one that chains its own handler in front of it, as a resident
  // program did: it keeps the old one and calls it on.
  const InterruptHandler& interruptHandler(uint8_t number) const { return interrupts_[number]; }

  // --- time ------------------------------------------------------------------------------------
  MachineTime now() const { return now_; }
  // The next moment something changes without input: the next timer tick, the next frame.
  MachineTime nextDeadline();
  // The next moment that something the program can tell apart changes without input: the next
  // tick while it watches the counter, the next frame while one is due; max() when neither.
  MachineTime quietUntil();

  // --- display ---------------------------------------------------------------------------------
  // Brings a frame the host keeps up to what the display shows now: the picture drawn again
  // only when the card changed since it was drawn into this frame, the pointer always.
  void renderFrame(Frame& frame);
  // A frame of its own, for a single look (a snapshot, a test).
  Frame renderFrame();
  // Presents a frame now if the picture or the pointer changed since the last one, in the
  // host's own frame buffer.
  void presentIfChanged();

  // --- input ---------------------------------------------------------------------------------
  // An input event where the hardware puts it: a key in the BIOS buffer as the keyboard's
  // interrupt does, the pointer and the buttons to the mouse driver.
  void apply(const InputEvent& event);
  // The same, one kind at a time (for tests that stand in for a person).
  void keyStroke(uint8_t ascii, uint8_t scan) { bios.pushKey(ascii, scan); }
  // The pointer at screen pixel (x, y) of 320 x 200; the buttons as a mask (1 left, 2 right).
  void pointerMoved(int x, int y) { mouse.setPointer(x, y); }
  void buttonsChanged(uint16_t mask) { mouse.setButtons(mask); }

  // --- the end -----------------------------------------------------------------------------------
  [[noreturn]] void exitProgram(uint8_t code);

  // The card's vertical rate in the 400-line modes: at most 70 frames a second.
  static constexpr MachineTime FrameInterval = MachineTime(1'000'000'000 / 70);
  static constexpr int IdlePollsBeforeWaiting = 8;
  // A program that has read the tick counter this recently is taken to be watching it: a loop
  // that waits for a count reads it at every pass, many times a tick.
  static constexpr MachineTime TickWatchSpan = std::chrono::milliseconds(110);

  PortLog portLog;
  Vga vga;
  Bios bios;
  MouseDriver mouse;
  DosServices dos;
  DosFiles files;
  DmaController dma;
  SoundCard soundCard;

 private:
  struct PortHandler {
    PortReader reader;
    PortWriter writer;
  };

  std::vector<uint8_t> ram_;
  std::vector<int16_t> portMap_;
  std::vector<PortHandler> portHandlers_;
  std::array<InterruptHandler, 256> interrupts_{};
  bool interruptsEnabled_ = true;
  int idlePolls_ = 0;
  uint16_t lastTickSeen_ = 0;
  MachineTime tickReadAt_{0};  // when the program last read the tick counter
  MachineTime now_{0};
  // The machine time input was last asked for: the next asking comes only at a later time.
  MachineTime inputAskedAt_{-1};
  MachineTime nextFrameAt_{0};
  MachineTime nextProgressAt_{0};
  struct Shown {
    uint64_t vgaVersion = ~0ull;
    int pointerX = -1, pointerY = -1;
    bool pointerVisible = false;
    bool operator==(const Shown&) const = default;
  };
  Shown shown_;
  Shown showing();
  // Every port read or write: a platform call, and the end of any run of idle polls.
  void portAccess();
  void readTimerByte(uint32_t linear);
  void takeInput();
  bool framePending();
};
