// The display and palette operations, run on the emulated PC and checked by the port accesses
// and interrupts they make and by what the VGA then holds.
#include "graphics/display.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "host/headless/headless_pc.h"
#include "shell/shell_state.h"

namespace {
class Display : public ::testing::Test {
 protected:
  HeadlessPc pc;
  Machine& m = pc.machine();
  PortLog& log = pc.machine().portLog;

  void SetUp() override { resetProgramState(); }
  void record() {
    log.clear();
    log.enabled = true;
  }
  static Palette rainbow(int seed) {
    Palette p;
    for (int i = 0; i < 256; ++i)
      p[i] = {static_cast<uint8_t>((i + seed) % 64), static_cast<uint8_t>((i * 3 + seed) % 64),
              static_cast<uint8_t>((i * 7 + seed) % 64)};
    return p;
  }
  std::vector<uint8_t> pixels() {
    std::vector<uint8_t> p(64000);
    m.vga.copyPixels(p.data());
    return p;
  }
};

// One DAC entry as it went over the bus.
struct EntryWrite {
  uint8_t index = 0, red = 0, green = 0, blue = 0;
  std::string blankingReads;  // bit 0 of each 3DAh read between green and blue, as '0'/'1'
};

// Splits the log into entry writes, failing on any access out of the order 3C8h, 3C9h, 3C9h,
// reads of 3DAh, 3C9h.
std::vector<EntryWrite> entryWrites(const PortLog& log) {
  std::vector<EntryWrite> entries;
  const auto& e = log.entries;
  size_t i = 0;
  auto is = [&](size_t at, PortLogEntry::Kind kind, uint16_t port) {
    return at < e.size() && e[at].kind == kind && e[at].port == port;
  };
  while (i < e.size()) {
    EntryWrite w;
    EXPECT_TRUE(is(i, PortLogEntry::Out, 0x3C8)) << "entry " << entries.size() << ": index first";
    w.index = static_cast<uint8_t>(e[i].value);
    EXPECT_TRUE(is(i + 1, PortLogEntry::Out, 0x3C9) && is(i + 2, PortLogEntry::Out, 0x3C9))
        << "entry " << entries.size() << ": red and green";
    if (::testing::Test::HasFailure()) return entries;
    w.red = static_cast<uint8_t>(e[i + 1].value);
    w.green = static_cast<uint8_t>(e[i + 2].value);
    i += 3;
    while (is(i, PortLogEntry::In, 0x3DA))
      w.blankingReads += (e[i++].value & 1) ? '1' : '0';
    EXPECT_TRUE(is(i, PortLogEntry::Out, 0x3C9)) << "entry " << entries.size() << ": blue last";
    if (::testing::Test::HasFailure()) return entries;
    w.blue = static_cast<uint8_t>(e[i].value);
    ++i;
    entries.push_back(w);
  }
  return entries;
}

// The wait reads 1s until a 0, then 0s until the first 1: a rising edge, never skipped.
bool isRisingEdgeWait(const std::string& reads) {
  size_t zero = reads.find('0');
  if (zero == std::string::npos) return false;
  if (reads.find_first_not_of('1') != zero) return false;
  size_t one = reads.find('1', zero);
  return one == reads.size() - 1;
}

TEST_F(Display, RowOffsetsAreTheRowStarts) {
  EXPECT_EQ(graphics.rowOffset[0], 0);
  EXPECT_EQ(graphics.rowOffset[1], 320);
  EXPECT_EQ(graphics.rowOffset[100], 32000);
  EXPECT_EQ(graphics.rowOffset[199], 63680);
}

TEST_F(Display, GraphicsModeIsTheVideoServiceWithAx0013) {
  record();
  setGraphicsMode();
  ASSERT_EQ(log.entries.size(), 1u);
  EXPECT_EQ(log.entries[0].kind, PortLogEntry::Interrupt);
  EXPECT_EQ(log.entries[0].port, 0x10);
  EXPECT_EQ(log.entries[0].value, 0x0013);
  EXPECT_EQ(m.vga.mode(), 0x13);
}

TEST_F(Display, TextModeIsTheVideoServiceWithAx0003) {
  setGraphicsMode();
  record();
  setTextMode();
  ASSERT_EQ(log.entries.size(), 1u);
  EXPECT_EQ(log.entries[0].value, 0x0003);
  EXPECT_TRUE(m.vga.textMode());
}

TEST_F(Display, PutPixelWritesVideoMemoryAtRowOffsetPlusX) {
  setGraphicsMode();
  struct Case {
    uint16_t x, y;
    uint8_t colour;
    int offset;
  };
  const Case cases[] = {{0, 0, 7, 0}, {319, 199, 9, 63999}, {5, 1, 11, 325}, {319, 0, 13, 319}};
  for (Case c : cases)
    putPixel(c.x, c.y, c.colour);
  auto p = pixels();
  for (Case c : cases)
    EXPECT_EQ(p[c.offset], c.colour) << c.x << "," << c.y;
  EXPECT_EQ(std::count(p.begin(), p.end(), 0), 64000 - 4) << "nothing else written";
}

// No caller draws below the picture, but a row past the last has no entry in the row table:
// such a pixel is dropped, wherever x is.
TEST_F(Display, PutPixelBelowTheLastRowWritesNothing) {
  setGraphicsMode();
  const uint16_t rows[] = {200, 201, 255, 1000, 65535};
  for (uint16_t y : rows) {
    putPixel(0, y, 9);
    putPixel(319, y, 9);
  }
  // The whole 64 KiB window of video memory, past the picture's 64,000 bytes too.
  for (uint32_t offset = 0; offset < 0x10000; ++offset)
    ASSERT_EQ(m.read(0xA0000 + offset), 0) << "offset " << offset;
}

TEST_F(Display, PutPixelLeavesTheBackBufferAlone) {
  setGraphicsMode();
  graphics.backBuffer = FarPtr{0x2000, 0};
  // A picture in the back buffer that no pixel written to the screen may touch.
  std::fill(m.ram() + 0x20000, m.ram() + 0x20000 + 64000, uint8_t{0xAA});
  record();
  putPixel(10, 10, 5);
  putPixel(0, 0, 6);
  putPixel(319, 199, 7);
  EXPECT_TRUE(log.entries.empty()) << "no port, no interrupt: memory writes only";
  EXPECT_EQ(std::count(m.ram() + 0x20000, m.ram() + 0x20000 + 64000, uint8_t{0xAA}), 64000);
  auto p = pixels();
  EXPECT_EQ(p[3210], 5);
  EXPECT_EQ(p[0], 6);
  EXPECT_EQ(p[63999], 7);
}

TEST_F(Display, EachEntryIsIndexRedGreenBlankingWaitBlue) {
  setGraphicsMode();
  record();
  writeDacEntry(17, 1, 2, 3);
  auto entries = entryWrites(log);
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].index, 17);
  EXPECT_EQ(entries[0].red, 1);
  EXPECT_EQ(entries[0].green, 2);
  EXPECT_EQ(entries[0].blue, 3);
  EXPECT_TRUE(isRisingEdgeWait(entries[0].blankingReads)) << entries[0].blankingReads;
  EXPECT_EQ(m.vga.dac()[17 * 3 + 2], 3);
}

TEST_F(Display, BlueGoesOutAtTheStartOfABlank) {
  record();
  for (int i = 0; i < 20; ++i)
    writeDacEntry(static_cast<uint8_t>(i), 0, 0, 0);
  // Each entry's blue write (its third data write) comes right after a read of 3DAh that saw
  // the blank begin: within the 6.4 us of the horizontal blank that follows.
  const auto& e = log.entries;
  int blues = 0, dataWrites = 0;
  for (size_t i = 0; i < e.size(); ++i) {
    if (e[i].kind != PortLogEntry::Out) continue;
    if (e[i].port == 0x3C8) dataWrites = 0;
    if (e[i].port != 0x3C9 || ++dataWrites != 3) continue;
    ++blues;
    ASSERT_GT(i, 0u);
    ASSERT_EQ(e[i - 1].kind, PortLogEntry::In) << "entry " << blues - 1 << ": no wait before blue";
    EXPECT_EQ(e[i - 1].port, 0x3DA);
    EXPECT_EQ(e[i - 1].value & 1, 1);
    EXPECT_LT(e[i].time - e[i - 1].time, Vga::HorizontalBlankTime);
  }
  EXPECT_EQ(blues, 20);
}

TEST_F(Display, SetPaletteRangeWritesFirstToLastInclusive) {
  setGraphicsMode();
  Palette p = rainbow(5);
  struct Case {
    uint8_t first, last;
    int count;
  };
  for (Case c : {Case{0, 255, 256}, Case{255, 255, 1}, Case{251, 250, 0}, Case{250, 251, 2},
                 Case{240, 247, 8}, Case{0, 0, 1}}) {
    record();
    setPaletteRange(p, c.first, c.last);
    auto entries = entryWrites(log);
    ASSERT_EQ(static_cast<int>(entries.size()), c.count) << int(c.first) << ".." << int(c.last);
    for (int k = 0; k < c.count; ++k) {
      const EntryWrite& w = entries[k];
      int i = c.first + k;
      ASSERT_EQ(w.index, i);
      EXPECT_EQ(w.red, p[i].red);
      EXPECT_EQ(w.green, p[i].green);
      EXPECT_EQ(w.blue, p[i].blue);
      EXPECT_TRUE(isRisingEdgeWait(w.blankingReads)) << "entry " << i << ": " << w.blankingReads;
    }
  }
}

TEST_F(Display, RangeToTheLastEntryDoesNotWrapToEntryZero) {
  setGraphicsMode();
  const Palette before = rainbow(8);
  setPaletteRange(before, 0, 255);
  Palette p = rainbow(9);
  record();
  setPaletteRange(p, 254, 255);
  auto entries = entryWrites(log);
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries.back().index, 255);
  EXPECT_EQ(m.vga.dac()[255 * 3 + 1], p[255].green);
  // Entry 0 keeps the colour it had.
  EXPECT_EQ(m.vga.dac()[0], before[0].red);
  EXPECT_EQ(m.vga.dac()[1], before[0].green);
  EXPECT_EQ(m.vga.dac()[2], before[0].blue);
}

TEST_F(Display, TheWaitIsNeverSkippedForAnUnchangedColour) {
  Palette p = rainbow(1);
  setPaletteRange(p, 0, 255);
  record();
  setPaletteRange(p, 0, 255);
  auto entries = entryWrites(log);
  ASSERT_EQ(entries.size(), 256u);
  for (const EntryWrite& w : entries)
    EXPECT_TRUE(isRisingEdgeWait(w.blankingReads));
}

TEST_F(Display, AFullPaletteTakesAboutOneScanLineAnEntry) {
  Palette p = rainbow(2);
  MachineTime start = m.now();
  setPaletteRange(p, 0, 255);
  double lines =
      static_cast<double>((m.now() - start).count()) / static_cast<double>(Vga::LineTime.count());
  // 256 rising edges; one vertical blank (49 lines with no edge) may fall within them.
  EXPECT_GE(lines, 254.0);
  EXPECT_LE(lines, 256.0 + 50.0);
}

TEST_F(Display, PaletteWrittenIsTheDacsAndReadsBack) {
  for (bool text : {false, true}) {
    if (text)
      setTextMode();
    else
      setGraphicsMode();
    Palette p = rainbow(text ? 3 : 4);
    setPaletteRange(p, 0, 255);
    for (int i = 0; i < 256; ++i) {
      ASSERT_EQ(m.vga.dac()[3 * i], p[i].red);
      ASSERT_EQ(m.vga.dac()[3 * i + 1], p[i].green);
      ASSERT_EQ(m.vga.dac()[3 * i + 2], p[i].blue);
    }
    Palette back;
    readPalette(back);
    for (int i = 0; i < 256; ++i) {
      EXPECT_EQ(back[i].red, p[i].red);
      EXPECT_EQ(back[i].green, p[i].green);
      EXPECT_EQ(back[i].blue, p[i].blue);
    }
  }
}

TEST_F(Display, ReadPaletteSetsTheReadIndexForEveryEntryAndReads768Times) {
  setTextMode();
  setPaletteRange(rainbow(6), 0, 255);  // no two entries alike
  record();
  readPalette(graphics.workPalette);
  const auto& e = log.entries;
  ASSERT_EQ(e.size(), 256u * 4);
  for (int i = 0; i < 256; ++i) {
    EXPECT_EQ(e[4 * i].kind, PortLogEntry::Out);
    EXPECT_EQ(e[4 * i].port, 0x3C7);
    EXPECT_EQ(e[4 * i].value, i);
    for (int c = 1; c <= 3; ++c) {
      EXPECT_EQ(e[4 * i + c].kind, PortLogEntry::In);
      EXPECT_EQ(e[4 * i + c].port, 0x3C9);
    }
  }
  // What the DAC holds, entry by entry, each component where it belongs.
  for (int i = 0; i < 256; ++i) {
    EXPECT_EQ(graphics.workPalette[i].red, m.vga.dac()[3 * i]) << i;
    EXPECT_EQ(graphics.workPalette[i].green, m.vga.dac()[3 * i + 1]) << i;
    EXPECT_EQ(graphics.workPalette[i].blue, m.vga.dac()[3 * i + 2]) << i;
  }
}

class FatalError : public Display {
 protected:
  std::string topLine() {
    std::string line;
    for (int column = 0; column < 80; ++column)
      line += static_cast<char>(m.read(0xB8000 + static_cast<uint32_t>(column) * 2));
    return line.substr(0, line.find_last_not_of(' ') + 1);
  }
};

TEST_F(FatalError, FromGraphicsModeShowsTheMessageInTextModeAndExitsWith1) {
  setGraphicsMode();
  auto code = pc.run([] { fatalError("Mouse not found"); });
  ASSERT_TRUE(code.has_value());
  EXPECT_EQ(*code, 1);
  EXPECT_TRUE(m.vga.textMode());
  EXPECT_EQ(topLine(), "Mouse not found");
  EXPECT_EQ(m.read(0xB8001), 0x07) << "the console's colour";
  // The line break leaves the cursor at the start of row 2.
  EXPECT_EQ(m.ram()[0x450], 0);
  EXPECT_EQ(m.ram()[0x451], 1);
}

TEST_F(FatalError, InTextModeStillSetsMode3SoTheScreenIsCleared) {
  // The free-memory test comes before the switch to mode 13h: the DOS prompt is still shown.
  record();
  auto code = pc.run([] { fatalError("Not enough (standard) memory free"); });
  EXPECT_EQ(code, std::optional<int>(1));
  ASSERT_FALSE(log.entries.empty());
  EXPECT_EQ(log.entries[0].kind, PortLogEntry::Interrupt);
  EXPECT_EQ(log.entries[0].value, 0x0003);
  EXPECT_EQ(topLine(), "Not enough (standard) memory free");
  for (uint32_t cell = 80; cell < 2000; ++cell)
    ASSERT_EQ(m.read(0xB8000 + 2 * cell), ' ');
}

TEST_F(FatalError, ShowsEachMessageWhole) {
  for (const char* message :
       {"Unable to find pcx \"zarn.pc3\"", "Unable to find voc \"zarn.vo6\""}) {
    auto code = pc.run([&] { fatalError(message); });
    EXPECT_EQ(code, std::optional<int>(1));
    EXPECT_EQ(topLine(), message);
  }
}
}  // namespace
