#include "machine/bios.h"

#include <vector>

#include "machine/machine.h"

namespace {
// With cursor emulation off the BIOS keeps the CRTC's own lines: 13 to 14 of a 16-line cell.
// Nothing here changes the shape, so the cursor read gives this.
constexpr uint16_t TextCursorType = 0x0D0E;
// The BIOS keeps a cursor for each of the eight text pages.
constexpr uint32_t CursorPages = 8;
constexpr uint16_t TextColumns = 80;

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
  // DOS set the counter from the real-time clock at boot: the day's ticks so far.
  constexpr uint64_t HundredthsPerDay = 86400 * 100;
  const uint64_t hundredths =
      (uint64_t{machine_.config().clockSeconds} * 100 + machine_.config().clockHundredths) %
      HundredthsPerDay;
  startTicks_ = hundredths * TicksPerDay / HundredthsPerDay;
  writeWord(machine_, KeyboardHead, KeyboardBuffer - BiosDataArea);
  writeWord(machine_, KeyboardTail, KeyboardBuffer - BiosDataArea);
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
  return count_;
}

void Bios::updateTicks() {
  uint64_t total = startTicks_ + ticksAt(machine_.now());
  uint64_t day = total / TicksPerDay;
  count_ = static_cast<uint32_t>(total % TicksPerDay);
  writeWord(machine_, memory_map::TickCounter, static_cast<uint16_t>(count_));
  writeWord(machine_, memory_map::TickCounter + 2, static_cast<uint16_t>(count_ >> 16));
  // The counter goes back to 0 at midnight and the BIOS raises its day flag.
  if (day != lastDay_) machine_.ram()[memory_map::MidnightFlag] = 1;
  lastDay_ = day;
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
  // The functions of the first keyboard BIOS, 00h and 01h. Any other, the enhanced keyboard's
  // 10h and 11h among them, comes back as it went in, as on a BIOS that does not have it.
  switch (r.ah()) {
    case 0x00: {  // wait for a key and take it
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
      machine_.programPolled(keyWaiting());
      if (keyWaiting()) {
        r.ax = readWord(machine_, BiosDataArea + readWord(machine_, KeyboardHead));
        r.flags = static_cast<uint16_t>(r.flags & ~CpuRegisters::ZeroFlag);
      } else {
        r.flags = static_cast<uint16_t>(r.flags | CpuRegisters::ZeroFlag);
      }
      break;
    default:
      break;
  }
}

void Bios::video(CpuRegisters& r) {
  using namespace memory_map;
  uint8_t* ram = machine_.ram();
  Vga& vga = machine_.vga;
  // This video BIOS has the mode set, the cursor position and the user font load. A function
  // it does not have comes back with the registers as they went in.
  switch (r.ah()) {
    case 0x00: {  // set video mode
      // The card knows modes 03h and 13h; any other number, one with bit 7 set (keep the
      // memory) among them, changes nothing.
      uint8_t mode = r.al();
      if (mode != 0x03 && mode != 0x13) break;
      vga.setMode(mode);  // the card's cursor goes home with its registers
      for (uint32_t i = 0; i < CursorPages * 2; ++i)
        ram[CursorPositions + i] = 0;
      break;
    }
    case 0x02: {  // set cursor position: page BH, row DH, column DL
      if (r.bh() >= CursorPages) break;
      ram[CursorPositions + 2 * r.bh()] = r.dl();
      ram[CursorPositions + 2 * r.bh() + 1] = r.dh();
      // Page 0 is the one shown: there is no page select. Its cursor is the card's.
      if (r.bh() == 0 && vga.textMode())
        vga.setCursorCell(static_cast<uint16_t>(r.dh() * TextColumns + r.dl()));
      break;
    }
    case 0x03: {  // read cursor position of page BH and the cursor shape
      uint8_t page = r.bh() & (CursorPages - 1);
      r.dx = static_cast<uint16_t>(ram[CursorPositions + 2 * page + 1] << 8 |
                                   ram[CursorPositions + 2 * page]);
      r.cx = TextCursorType;
      break;
    }
    case 0x11:
      if (r.al() == 0x10) loadUserFont(r);
      break;
    default:
      break;
  }
}

void Bios::loadUserFont(CpuRegisters& r) {
  // AX=1110h: CX characters from DX, BH bytes each, from ES:BP into block BL; then the
  // character height and the rows it gives.
  uint8_t* ram = machine_.ram();
  Vga& vga = machine_.vga;
  const uint8_t height = r.bh();
  std::vector<uint8_t> glyphs(size_t{r.cx} * height);
  uint32_t base = (uint32_t{r.es} << 4) + r.bp;
  for (size_t i = 0; i < glyphs.size(); ++i)
    glyphs[i] = ram[(base + i) & (memory_map::Size - 1)];
  vga.loadFont(glyphs.data(), r.cx, r.dx, height, r.bl());
  if (vga.textMode()) vga.setCharacterHeight(height);
}
