#include "machine/machine.h"

#include <algorithm>
#include <cstdlib>

Machine::Machine(const MachineConfig& config, HostInterface& host)
    : config_(config),
      host_(host),
      vga(*this),
      bios(*this),
      mouse(*this),
      dos(*this),
      files(config.folders),
      dma(*this),
      soundCard(*this),
      ram_(memory_map::Size, 0),
      portMap_(0x10000, -1) {
  vga.attach();
  bios.attach();
  mouse.attach();
  dma.attach();
  soundCard.attach();
  if (!config_.folders.dataFolder.empty() || !config_.folders.writableFolder.empty())
    files.sweepLeftovers();
}

uint8_t Machine::in(uint16_t port) {
  portAccess();
  uint8_t value = 0xFF;  // an open bus reads all ones
  int16_t handler = portMap_[port];
  if (handler >= 0 && portHandlers_[handler].reader) value = portHandlers_[handler].reader(port);
  portLog.add({now(), PortLogEntry::In, port, value});
  return value;
}

void Machine::out(uint16_t port, uint8_t value) {
  portAccess();
  portLog.add({now(), PortLogEntry::Out, port, value});
  int16_t handler = portMap_[port];
  if (handler >= 0 && portHandlers_[handler].writer) portHandlers_[handler].writer(port, value);
}

void Machine::outWord(uint16_t port, uint16_t value) {
  portAccess();
  portLog.add({now(), PortLogEntry::OutWord, port, value});
  // An 8-bit ISA card sees a word write as two byte writes, low byte to the even port first.
  const uint16_t ports[2] = {port, static_cast<uint16_t>(port + 1)};
  const uint8_t bytes[2] = {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8)};
  for (int i = 0; i < 2; ++i) {
    int16_t handler = portMap_[ports[i]];
    if (handler >= 0 && portHandlers_[handler].writer)
      portHandlers_[handler].writer(ports[i], bytes[i]);
  }
}

void Machine::raiseInterrupt(uint8_t number, CpuRegisters& registers) {
  platformCall();
  portLog.add({now(), PortLogEntry::Interrupt, number, registers.ax, registers.bx, registers.cx,
               registers.dx, registers.es, registers.bp});
  // A vector with no handler points at an IRET: the registers come back unchanged.
  if (interrupts_[number]) interrupts_[number](registers);
}

void Machine::setInterruptsEnabled(bool enabled) {
  platformCall();
  interruptsEnabled_ = enabled;
}

void Machine::delay(MachineTime length) {
  platformCall();
  MachineTime deadline = now_ + length;
  // A long delay still lets frames out and input in while it runs.
  while (now_ < deadline) {
    now_ = std::max(now_, std::min(deadline, nextDeadline()));
    host_.waitUntil(now_);
    takeInput();
    presentIfChanged();
  }
}

void Machine::showProgress() {
  platformCall();
  // Paced at the frame rate whether or not a host shows frames, so that a dissolve takes the
  // same machine time on every host.
  now_ = std::max(now_, nextProgressAt_);
  host_.waitUntil(now_);
  nextProgressAt_ = now_ + FrameInterval;
  presentIfChanged();
}

void Machine::programPolled(bool sawSomethingNew) {
  if (sawSomethingNew) {
    idlePolls_ = 0;
    return;
  }
  if (++idlePolls_ < IdlePollsBeforeWaiting) return;
  idlePolls_ = 0;
  MachineTime deadline = std::max(now_, nextDeadline());
  host_.quietUntil(std::max(deadline, quietUntil()));
  now_ = std::clamp(host_.idle(now_, deadline, inputAskedAt_ + MachineTime(1)), now_, deadline);
  takeInput();
  bios.updateTicks();
  presentIfChanged();
}

void Machine::portAccess() {
  platformCall();
  // Only a program that does nothing but poll is waiting. One that talks to a device between
  // its polls is at work on it: the DSP taking an effect's bytes looks at the tick counter only
  // to give a dead card up, and an idle there would let the clock jump to the next tick in the
  // middle of the sequence.
  idlePolls_ = 0;
}

void Machine::platformCall() {
  now_ += config_.callCost;
  host_.keepPace(now_);
  takeInput();
  presentIfChanged();
}

void Machine::takeInput() {
  // Asked once at any machine time: an event a host hands over is placed by its time alone.
  if (now_ <= inputAskedAt_) return;
  inputAskedAt_ = now_;
  while (std::optional<InputEvent> event = host_.nextInput(now_))
    apply(*event);
}

void Machine::apply(const InputEvent& event) {
  switch (event.kind) {
    case InputEvent::Key:
      keyStroke(event.ascii, event.scan);
      break;
    case InputEvent::Pointer:
      pointerMoved(event.x, event.y);
      break;
    case InputEvent::Buttons:
      buttonsChanged(event.buttons);
      break;
  }
}

uint8_t Machine::read(uint32_t linear) {
  linear &= memory_map::Size - 1;
  if (linear >= memory_map::VideoStart && linear < memory_map::VideoEnd)
    return vga.readMemory(linear);
  if (linear >= memory_map::TickCounter && linear <= memory_map::MidnightFlag)
    readTimerByte(linear);
  return ram_[linear];
}

void Machine::readTimerByte(uint32_t linear) {
  // The timer interrupt keeps these bytes; reading them is how the program watches time. The
  // interrupt comes between instructions, never inside a word read, so the count moves on only
  // when the first byte of a word is read.
  if (linear & 1) return;
  platformCall();
  tickReadAt_ = now_;
  bios.updateTicks();
  if (linear != memory_map::TickCounter) return;
  // A program spinning on the low word until a count comes round is polling: with nothing new
  // the host may idle until the next tick.
  auto low = static_cast<uint16_t>(ram_[linear] | ram_[linear + 1] << 8);
  bool changed = low != lastTickSeen_;
  lastTickSeen_ = low;
  programPolled(changed);
}

void Machine::write(uint32_t linear, uint8_t value) {
  linear &= memory_map::Size - 1;
  if (linear >= memory_map::VideoStart && linear < memory_map::VideoEnd) {
    vga.writeMemory(linear, value);
    return;
  }
  if (linear >= memory_map::RomStart) return;  // ROM
  ram_[linear] = value;
}

void Machine::mapPorts(uint16_t first, uint16_t last, PortReader reader, PortWriter writer) {
  auto index = static_cast<int16_t>(portHandlers_.size());
  portHandlers_.push_back({std::move(reader), std::move(writer)});
  for (uint32_t port = first; port <= last; ++port)
    portMap_[port] = index;
}

void Machine::setInterruptHandler(uint8_t number, InterruptHandler handler) {
  interrupts_[number] = std::move(handler);
}

MachineTime Machine::nextDeadline() {
  MachineTime deadline = bios.nextTickTime();
  if (framePending()) deadline = std::min(deadline, std::max(now_, nextFrameAt_));
  return deadline;
}

MachineTime Machine::quietUntil() {
  MachineTime quiet = MachineTime::max();
  if (now_ - tickReadAt_ < TickWatchSpan) quiet = bios.nextTickTime();
  if (framePending()) quiet = std::min(quiet, std::max(now_, nextFrameAt_));
  return quiet;
}

void Machine::renderFrame(Frame& frame) {
  // The pointer alone moving leaves the picture as it is: only the host draws the pointer.
  if (frame.pictureVersion != vga.version()) vga.render(frame);
  frame.pointerVisible = mouse.pointerVisible();
  if (frame.textMode) {
    frame.pointerX = mouse.pixelX() * frame.width / 320;
    frame.pointerY = mouse.pixelY() * frame.height / 200;
  } else {
    frame.pointerX = mouse.pixelX();
    frame.pointerY = mouse.pixelY();
  }
}

Frame Machine::renderFrame() {
  Frame frame;
  renderFrame(frame);
  return frame;
}

Machine::Shown Machine::showing() {
  return {vga.version(), mouse.pixelX(), mouse.pixelY(), mouse.pointerVisible()};
}

bool Machine::framePending() {
  return !(showing() == shown_);
}

void Machine::presentIfChanged() {
  if (!framePending() || now_ < nextFrameAt_) return;
  // The frames keep their beat whether or not the host shows them: a wait steps through the
  // moment a frame is due and asks for input there, so a host without a screen must take the
  // same steps to meet a window's input at the moments the window took it.
  shown_ = showing();
  nextFrameAt_ = now_ + FrameInterval;
  if (!host_.wantsFrames()) return;
  Frame& frame = host_.frameBuffer();
  renderFrame(frame);
  host_.presentFrame(now_, frame);
}

void Machine::exitProgram(uint8_t code) {
  // DOS closes whatever files a program leaves open when it ends (a picture found damaged).
  files.closeAll();
  std::vector<uint8_t> cells;
  if (vga.textMode()) {
    cells.resize(4000);
    vga.copyTextCells(cells.data());
  }
  host_.programExit(code, cells);
  std::abort();  // a host must not return from the program's end
}
