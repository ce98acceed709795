#include "machine/bios.h"

#include <algorithm>
#include <vector>

#include "machine/machine.h"
#include "machine/vga_font.h"

namespace {
// With cursor emulation off the BIOS keeps the CRTC's own lines: 13 to 14 of a 16-line cell.
constexpr uint16_t TextCursorType = 0x0D0E;

// The timer runs at 1,193,182 Hz and the BIOS counts one tick every 65,536 of its periods.
constexpr uint64_t TimerHz = 1193182;
constexpr uint64_t TimerDivisor = 65536;
constexpr uint64_t NanosecondsPerSecond = 1'000'000'000;
__extension__ typedef unsigned __int128 Wide;

uint16_t readWord(Machine& m, uint32_t linear) {
  return static_cast<uint16_t>(m.ram()[linear] | (m.ram()[linear + 1] << 8));
}
void writeWord(Machine& m, uint32_t linear, uint16_t value) {
  m.ram()[linear] = static_cast<uint8_t>(value);
  m.ram()[linear + 1] = static_cast<uint8_t>(value >> 8);
}
}  // namespace

Bios::Bios(Machine& machine) : machine_(machine) {}

void Bios::attach() {
  using namespace memory_map;
  uint8_t* ram = machine_.ram();
  // DOS set the counter from the real-time clock at boot: the day's ticks so far.
  constexpr uint64_t HundredthsPerDay = 86400 * 100;
  const uint64_t hundredths =
      (uint64_t{machine_.config().clockSeconds} * 100 + machine_.config().clockHundredths % 100) %
      HundredthsPerDay;
  startTicks_ = hundredths * TicksPerDay / HundredthsPerDay;
  writeWord(machine_, KeyboardHead, KeyboardBuffer - BiosDataArea);
  writeWord(machine_, KeyboardTail, KeyboardBuffer - BiosDataArea);
  ram[VideoMode] = 0x03;
  writeWord(machine_, ScreenColumns, 80);
  writeWord(machine_, PageSize, 0x1000);
  writeWord(machine_, CursorType, TextCursorType);
  writeWord(machine_, CrtcBase, 0x3D4);
  ram[ScreenRowsMinusOne] = 24;
  ram[CharacterHeight] = 16;
  updateTicks();
  machine_.setInterruptHandler(0x10, [this](CpuRegisters& r) { video(r); });
  machine_.setInterruptHandler(0x16, [this](CpuRegisters& r) { keyboard(r); });
}

uint32_t Bios::ticksAt(MachineTime time) const {
  auto nanoseconds = static_cast<uint64_t>(time.count());
  return static_cast<uint32_t>(Wide{nanoseconds} * TimerHz /
                               (Wide{TimerDivisor} * NanosecondsPerSecond));
}

uint32_t Bios::ticks() {
  updateTicks();
  return static_cast<uint32_t>(machine_.ram()[memory_map::TickCounter] |
                               machine_.ram()[memory_map::TickCounter + 1] << 8 |
                               machine_.ram()[memory_map::TickCounter + 2] << 16 |
                               machine_.ram()[memory_map::TickCounter + 3] << 24);
}

void Bios::updateTicks() {
  uint64_t total = startTicks_ + ticksAt(machine_.now());
  uint64_t day = total / TicksPerDay;
  auto count = static_cast<uint32_t>(total % TicksPerDay);
  uint8_t* ram = machine_.ram();
  for (int i = 0; i < 4; ++i)
    ram[memory_map::TickCounter + i] = static_cast<uint8_t>(count >> (8 * i));
  // The counter goes back to 0 at midnight and the BIOS raises its day flag.
  if (day != lastDay_) ram[memory_map::MidnightFlag] = 1;
  lastDay_ = day;
  lastTicks_ = count;
}

MachineTime Bios::nextTickTime() {
  uint64_t elapsed = ticksAt(machine_.now());
  Wide next = Wide{elapsed + 1} * TimerDivisor * NanosecondsPerSecond;
  return MachineTime(static_cast<MachineTime::rep>((next + TimerHz - 1) / TimerHz));
}

void Bios::pushKey(uint8_t ascii, uint8_t scan) {
  using namespace memory_map;
  uint16_t head = readWord(machine_, KeyboardHead);
  uint16_t tail = readWord(machine_, KeyboardTail);
  auto next = static_cast<uint16_t>(tail + 2);
  if (next >= KeyboardBufferEnd - BiosDataArea) next = KeyboardBuffer - BiosDataArea;
  if (next == head) return;  // 16 slots hold 15 keys: full, the key is lost
  writeWord(machine_, BiosDataArea + tail, static_cast<uint16_t>(scan << 8 | ascii));
  writeWord(machine_, KeyboardTail, next);
}

bool Bios::keyWaiting() {
  return readWord(machine_, memory_map::KeyboardHead) !=
         readWord(machine_, memory_map::KeyboardTail);
}

void Bios::keyboard(CpuRegisters& r) {
  using namespace memory_map;
  switch (r.ah()) {
    case 0x00:    // wait for a key and take it
    case 0x10: {  // the same on the enhanced keyboard
      while (!keyWaiting())
        machine_.programPolled(false);
      uint16_t head = readWord(machine_, KeyboardHead);
      r.ax = readWord(machine_, BiosDataArea + head);
      auto next = static_cast<uint16_t>(head + 2);
      if (next >= KeyboardBufferEnd - BiosDataArea) next = KeyboardBuffer - BiosDataArea;
      writeWord(machine_, KeyboardHead, next);
      break;
    }
    case 0x01:  // is a key waiting: ZF clear and AX the key, left in the buffer
    case 0x11:
      machine_.programPolled(keyWaiting());
      if (keyWaiting()) {
        r.ax = readWord(machine_, BiosDataArea + readWord(machine_, KeyboardHead));
        r.flags = static_cast<uint16_t>(r.flags & ~CpuRegisters::ZeroFlag);
      } else {
        r.flags = static_cast<uint16_t>(r.flags | CpuRegisters::ZeroFlag);
      }
      break;
    case 0x02:  // shift flags
      r.setAl(machine_.ram()[KeyboardFlags]);
      break;
    default:
      break;
  }
}

void Bios::video(CpuRegisters& r) {
  using namespace memory_map;
  uint8_t* ram = machine_.ram();
  Vga& vga = machine_.vga;
  switch (r.ah()) {
    case 0x00: {  // set video mode; bit 7 of AL keeps video memory as it is
      uint8_t mode = r.al() & 0x7F;
      if (mode != 0x03 && mode != 0x13) break;  // the modes this card model knows
      vga.setMode(mode, !(r.al() & 0x80));
      ram[VideoMode] = mode;
      writeWord(machine_, ScreenColumns, mode == 0x13 ? 40 : 80);
      writeWord(machine_, PageSize, mode == 0x13 ? 0xFA00 : 0x1000);
      writeWord(machine_, PageStart, 0);
      for (int i = 0; i < 16; ++i)
        ram[CursorPositions + i] = 0;
      writeWord(machine_, CursorType, TextCursorType);
      ram[ActivePage] = 0;
      ram[ScreenRowsMinusOne] = 24;
      ram[CharacterHeight] = mode == 0x13 ? 8 : 16;
      vga.setCursorCell(0);
      break;
    }
    case 0x01:  // cursor shape: CH start line (bit 5 off), CL end line, as the CRTC takes them
      writeWord(machine_, CursorType, r.cx);
      if (vga.textMode())
        vga.setCursorShape(static_cast<uint8_t>(r.cx >> 8), static_cast<uint8_t>(r.cx));
      break;
    case 0x02: {  // set cursor position: page BH, row DH, column DL
      if (r.bh() > 7) break;
      ram[CursorPositions + 2 * r.bh()] = r.dl();
      ram[CursorPositions + 2 * r.bh() + 1] = r.dh();
      if (r.bh() == ram[ActivePage] && vga.textMode())
        vga.setCursorCell(
            static_cast<uint16_t>(r.dh() * readWord(machine_, ScreenColumns) + r.dl()));
      break;
    }
    case 0x03: {  // read cursor position of page BH and the cursor shape
      uint8_t page = r.bh() & 7;
      r.dx = static_cast<uint16_t>(ram[CursorPositions + 2 * page + 1] << 8 |
                                   ram[CursorPositions + 2 * page]);
      r.cx = readWord(machine_, CursorType);
      break;
    }
    case 0x0F:  // current mode, columns, active page
      r.setAl(ram[VideoMode]);
      r.setAh(static_cast<uint8_t>(readWord(machine_, ScreenColumns)));
      r.bx = static_cast<uint16_t>((r.bx & 0x00FF) | ram[ActivePage] << 8);
      break;
    case 0x11:
      characterGenerator(r);
      break;
    default:
      break;
  }
}

void Bios::characterGenerator(CpuRegisters& r) {
  using namespace memory_map;
  uint8_t* ram = machine_.ram();
  Vga& vga = machine_.vga;
  uint8_t height = 0;
  switch (r.al()) {
    case 0x00:
    case 0x10: {  // a user font from ES:BP: CX characters from DX, BH bytes each, block BL
      std::vector<uint8_t> glyphs(size_t{r.cx} * r.bh());
      uint32_t base = (uint32_t{r.es} << 4) + r.bp;
      for (size_t i = 0; i < glyphs.size(); ++i)
        glyphs[i] = ram[(base + i) & (Size - 1)];
      vga.loadFont(glyphs.data(), r.cx, r.dx, r.bh(), r.bl());
      height = r.bh();
      break;
    }
    case 0x04:
    case 0x14:  // the BIOS's own 8 x 16 font into block BL
      vga.loadFont(BiosFont8x16, 256, 0, 16, r.bl());
      height = 16;
      break;
    default:
      return;
  }
  // The 1xh forms also set the character height and the number of rows it gives in 400 lines.
  if ((r.al() & 0x10) && height >= 1 && height <= 32 && vga.textMode()) {
    vga.setCharacterHeight(height);
    ram[CharacterHeight] = height;
    ram[ScreenRowsMinusOne] = static_cast<uint8_t>(400 / height - 1);
  }
}
