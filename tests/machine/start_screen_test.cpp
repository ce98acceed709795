// The user's text screen before the program starts: UTF-8 lines in code page 437, light grey on
// black, the cursor one column after the last character of the last non-blank line.
#include <gtest/gtest.h>

#include "host/headless/headless_pc.h"
#include "machine/cp437.h"

namespace {
MachineConfig screen(std::vector<std::string> lines) {
  MachineConfig c;
  c.startScreen = std::move(lines);
  return c;
}
// A cell is two bytes, character then attribute, so column 1 of row 1 is cell 81, at B8000h + 162.
uint8_t charAt(Machine& m, int column, int row) {
  return m.read(0xB8000 + static_cast<uint32_t>(row * 80 + column) * 2);
}
// Makes one cell number of the BIOS data area's column (0450h) and row (0451h), to compare with
// the VGA's own cursor.
uint16_t cursor(Machine& m) {
  return static_cast<uint16_t>(m.ram()[0x451] * 80 + m.ram()[0x450]);
}

TEST(StartScreen, LinesAreShownInCodePage437) {
  HeadlessPc pc(screen({"a│b", "é░"}));
  Machine& m = pc.machine();
  EXPECT_EQ(charAt(m, 0, 0), 'a');
  EXPECT_EQ(charAt(m, 1, 0), 0xB3);
  EXPECT_EQ(charAt(m, 2, 0), 'b');
  EXPECT_EQ(charAt(m, 0, 1), 0x82);
  EXPECT_EQ(charAt(m, 1, 1), 0xB0);
  EXPECT_EQ(m.read(0xB8001), 0x07);
}

TEST(StartScreen, CursorStandsAfterTheLastCharacterOfTheLastNonBlankLine) {
  struct Case {
    std::vector<std::string> lines;
    int column, row;
  };
  // Trailing spaces and blank lines do not count: the second case ends at cell 2 * 80 + 5 = 165. A
  // full row moves the cursor to the next one, and a carriage return takes no column.
  const Case cases[] = {
      {{"C:\\>"}, 4, 0},
      {{"one", "", "three  ", "", ""}, 5, 2},
      {{std::string(80, 'x')}, 0, 1},
      {{"", "dir\r", "C:\\>\r"}, 4, 2},
  };
  for (const Case& c : cases) {
    HeadlessPc pc(screen(c.lines));
    EXPECT_EQ(cursor(pc.machine()), c.row * 80 + c.column) << c.lines[0];
    EXPECT_EQ(pc.machine().vga.cursorCell(), c.row * 80 + c.column);
  }
}

TEST(StartScreen, CharactersOutsideTheCodePageShowAsQuestionMarks) {
  // The euro sign's three bytes become one question mark, leaving z in column 2.
  HeadlessPc pc(screen({"a\xE2\x82\xACz\xFF"}));  // a euro sign, a broken byte
  EXPECT_EQ(charAt(pc.machine(), 1, 0), '?');
  EXPECT_EQ(charAt(pc.machine(), 2, 0), 'z');
  EXPECT_EQ(charAt(pc.machine(), 3, 0), '?');
}

TEST(StartScreen, LongLinesAndExtraRowsAreCut) {
  std::vector<std::string> lines(30, "row");
  // Wrapped instead of cut at 80, this line would put a y at the start of row 1.
  lines[0] = std::string(100, 'y');
  HeadlessPc pc(screen(lines));
  EXPECT_EQ(charAt(pc.machine(), 0, 1), 'r') << "row 1 is the file's second line";
  EXPECT_EQ(cursor(pc.machine()), 24 * 80 + 3);
}

// Code 0 is left out: it becomes a space, which maps back to 20h.
TEST(Cp437, EveryCodeRoundTripsThroughUnicode) {
  for (int code = 1; code < 256; ++code) {
    auto decoded = decodeUtf8(cp437ToUtf8(static_cast<uint8_t>(code)));
    ASSERT_EQ(decoded.size(), 1u) << code;
    EXPECT_EQ(unicodeToCp437(decoded[0]), code);
  }
  EXPECT_EQ(cp437ToUtf8(0), " ");
  EXPECT_EQ(cp437ToUtf8(0xB3), "\xE2\x94\x82");
}
}  // namespace
