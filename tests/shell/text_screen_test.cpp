/*
 * Checks that the text screen survives a trip through graphics mode: font, cells, cursor and
 * attribute are saved, the mode is switched, and all of it must come back. The shell's functions
 * run on an emulated PC, and the results are read from the hardware side: video memory, plane 2
 * and the log of port accesses. Several tests load a made-up font first, so that the BIOS glyphs a
 * mode change brings in cannot pass for restored ones.
 */
#include "shell/text_screen.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "graphics/display.h"
#include "host/headless/headless_pc.h"
#include "machine/start_screen.h"
#include "platform/binding.h"
#include "platform/console.h"
#include "platform/memory.h"
#include "shell/shell_state.h"

namespace {
// A font the BIOS does not have: every byte tells its character and scan line, and the lower
// half of each 32-byte slot holds bytes that must not be copied.
uint8_t glyphByte(unsigned character, unsigned line) {
  return static_cast<uint8_t>(character * 7 + line * 29 + 1);
}

void loadUserFont(Machine& machine) {
  std::vector<uint8_t> glyphs(256 * 32);
  for (unsigned k = 0; k < 256; ++k)
    for (unsigned line = 0; line < 32; ++line)
      glyphs[k * 32 + line] = line < 16 ? glyphByte(k, line) : static_cast<uint8_t>(0xA5);
  machine.vga.loadFont(glyphs.data(), 256, 0, 32, 0);
}

std::array<uint8_t, 4096> savedFontBytes() {
  std::array<uint8_t, 4096> bytes{};
  copyFromMemory(bytes.data(), savedFont(), SavedFontBytes);
  return bytes;
}

std::array<uint8_t, TextScreenBytes> textCells(Machine& machine) {
  std::array<uint8_t, TextScreenBytes> cells{};
  machine.vga.copyTextCells(cells.data());
  return cells;
}

// Records, at every call of the program into the PC, how far the port log had come and
// whether interrupts were enabled.
class WatchingHost : public VirtualHost {
 public:
  struct Moment {
    size_t logEntries;
    bool interruptsEnabled;
  };
  std::vector<Moment> moments;
  // Null until the machine is built, because the machine's constructor needs the host first; calls
  // made before then are not recorded.
  Machine* machine = nullptr;
  // Every call of the program into the PC, before it acts.
  void keepPace(MachineTime now) override {
    if (machine != nullptr)
      moments.push_back({machine->portLog.entries.size(), machine->interruptsEnabled()});
    VirtualHost::keepPace(now);
  }
};

struct WordWrite {
  uint16_t port;
  uint16_t value;
};
// The low byte of a word picks the VGA register, the high byte is its value: 0x0402 to port 0x3C4
// sets sequencer register 2, the map mask, to plane 2 alone. The first five words open the font
// plane, the last five go back to text access. Order counts, as the log is compared entry by
// entry.
constexpr std::array<WordWrite, 10> PassWords{{{0x3C4, 0x0402},
                                               {0x3C4, 0x0704},
                                               {0x3CE, 0x0204},
                                               {0x3CE, 0x0005},
                                               {0x3CE, 0x0006},
                                               {0x3C4, 0x0302},
                                               {0x3C4, 0x0304},
                                               {0x3CE, 0x0004},
                                               {0x3CE, 0x1005},
                                               {0x3CE, 0x0E06}}};
}  // namespace

TEST(SaveFont, CopiesTheUpperHalfOfEverySlotPacked) {
  HeadlessPc pc;
  loadUserFont(pc.machine());
  resetShellState();
  saveFont();
  auto font = savedFontBytes();
  for (unsigned k = 0; k < 256; ++k)
    for (unsigned line = 0; line < 16; ++line)
      ASSERT_EQ(font[k * 16 + line], glyphByte(k, line)) << "character " << k << " line " << line;
  // Nothing past the 4,096 bytes of the table is touched.
  EXPECT_EQ(peekByte(farAdd(savedFont(), SavedFontBytes)), 0);
}

TEST(SaveFont, OpensAndClosesPlaneTwoAroundEachCharacterWithInterruptsOff) {
  WatchingHost host;
  Machine machine(MachineConfig{}, host);
  host.machine = &machine;
  showStartScreen(machine);
  bindMachine(&machine);
  machine.portLog.enabled = true;
  saveFont();
  bindMachine(nullptr);

  const auto& log = machine.portLog.entries;
  ASSERT_EQ(log.size(), 256u * PassWords.size());
  for (size_t i = 0; i < log.size(); ++i) {
    const WordWrite& expected = PassWords[i % PassWords.size()];
    ASSERT_EQ(log[i].kind, PortLogEntry::OutWord) << "entry " << i;
    ASSERT_EQ(log[i].port, expected.port) << "entry " << i;
    ASSERT_EQ(log[i].value, expected.value) << "entry " << i;
  }
  // The state at each call: interrupts off for every register write, on again between passes.
  auto stateBefore = [&](size_t entry) {
    // Later moments overwrite earlier ones, so the result is the state at the last call before
    // this entry was logged. An entry without a moment reads as enabled and so fails the check
    // below.
    bool enabled = true;
    for (const auto& m : host.moments)
      if (m.logEntries == entry) enabled = m.interruptsEnabled;
    return enabled;
  };
  for (size_t i = 0; i < log.size(); ++i)
    ASSERT_FALSE(stateBefore(i)) << "entry " << i;
  size_t passStarts = 0;
  // A moment is taken before its call acts, so interrupts coming on again show only at the next
  // call. Such a call follows 255 of the 256 passes; the state after the last one is asked of the
  // machine itself.
  for (size_t i = 1; i < host.moments.size(); ++i)
    if (host.moments[i].logEntries % PassWords.size() == 0 && host.moments[i].interruptsEnabled &&
        !host.moments[i - 1].interruptsEnabled)
      ++passStarts;
  EXPECT_EQ(passStarts, 255u);  // every pass after the first begins from interrupts on
  EXPECT_TRUE(machine.interruptsEnabled());
}

TEST(SaveFont, LeavesTheDisplayInTextModeAccess) {
  HeadlessPc pc;
  saveFont();
  // B800h is text memory again, with odd/even addressing: characters and attributes.
  pokeWord(FarPtr{0xB800, 0}, 0x1E41);
  auto cells = textCells(pc.machine());
  // The word 0x1E41 is stored low byte first: the character 41h at the even address, the attribute
  // 1Eh at the odd one.
  EXPECT_EQ(cells[0], 0x41);
  EXPECT_EQ(cells[1], 0x1E);
}

TEST(RestoreFont, LoadsTheSavedTableThroughTheVideoBios) {
  HeadlessPc pc;
  loadUserFont(pc.machine());
  saveTextScreen();
  setGraphicsMode();
  setTextMode();  // the BIOS font is back in plane 2
  pc.machine().portLog.enabled = true;
  restoreFont();

  const auto& log = pc.machine().portLog.entries;
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0].kind, PortLogEntry::Interrupt);
  EXPECT_EQ(log[0].port, 0x10);
  // Function 1110h loads a user font: BX 1000h means 16 bytes a character into block 0, CX is the
  // number of characters and DX the first one.
  EXPECT_EQ(log[0].value, 0x1110);
  EXPECT_EQ(log[0].bx, 0x1000);
  EXPECT_EQ(log[0].cx, 256);
  EXPECT_EQ(log[0].dx, 0);
  EXPECT_EQ(linearAddress(FarPtr{log[0].es, log[0].bp}), linearAddress(savedFont()));
  const uint8_t* plane2 = pc.machine().vga.plane(2);
  for (unsigned k = 0; k < 256; ++k)
    for (unsigned line = 0; line < 16; ++line)
      ASSERT_EQ(plane2[k * 32 + line], glyphByte(k, line)) << "character " << k;
}

struct SavedPlace {
  uint8_t column, row, attribute;
};

class TextScreenRoundTrip : public testing::TestWithParam<SavedPlace> {};

TEST_P(TextScreenRoundTrip, PutsBackCellsCursorAttributeAndFont) {
  const SavedPlace place = GetParam();
  MachineConfig config;
  config.startScreen = {"C:\\>dir /w", "", "ZARN     EXE   ZARN     PC1"};
  HeadlessPc pc(config);
  loadUserFont(pc.machine());
  pokeWord(FarPtr{0xB800, 3998}, 0x4F7A);  // the last cell in its own colours
  gotoXY(place.column, place.row);
  setTextAttribute(place.attribute);
  auto before = textCells(pc.machine());
  std::vector<uint8_t> fontBefore(pc.machine().vga.plane(2), pc.machine().vga.plane(2) + 0x2000);

  saveTextScreen();
  EXPECT_EQ(shell.savedCursorX, place.column);
  EXPECT_EQ(shell.savedCursorY, place.row);
  EXPECT_EQ(shell.savedAttribute, place.attribute);
  setGraphicsMode();
  setTextMode();
  gotoXY(40, 12);
  setTextAttribute(0x4E);
  consoleWrite("something else");
  restoreTextScreen();

  EXPECT_EQ(textCells(pc.machine()), before);
  EXPECT_EQ(whereX(), place.column);
  EXPECT_EQ(whereY(), place.row);
  EXPECT_EQ(textAttribute(), place.attribute);
  // Columns and rows count from 1, cells from 0: column 15, row 4 is cell 3 * 80 + 14 = 254.
  EXPECT_EQ(pc.machine().vga.cursorCell(), (place.row - 1) * 80 + place.column - 1);
  const uint8_t* plane2 = pc.machine().vga.plane(2);
  for (unsigned k = 0; k < 256; ++k)
    for (unsigned line = 0; line < 16; ++line)
      ASSERT_EQ(plane2[k * 32 + line], fontBefore[k * 32 + line]) << "character " << k;
}

INSTANTIATE_TEST_SUITE_P(Places, TextScreenRoundTrip,
                         testing::Values(SavedPlace{1, 25, 0x07}, SavedPlace{15, 4, 0x07},
                                         SavedPlace{80, 1, 0x1E}, SavedPlace{1, 1, 0x70}));
