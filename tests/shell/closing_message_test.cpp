/*
 * Runs the closing message alone on the headless PC and checks its layout, its keys, its fades and
 * what it leaves behind. The fixture first brings the machine to the state the message expects; a
 * test then queues its acts, switches on the port log if it counts fades, and calls run(). During
 * the run look() polls the screen, and each time a text screen has stood still it stores the cells
 * and the cursor and performs the next act. The checks afterwards work on those snapshots, on the
 * palette passes found in the port log, and on the shell state, keyboard and free memory.
 */
#include "shell/closing_message.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "dac_passes.h"
#include "game/random.h"
#include "graphics/display.h"
#include "graphics/graphics_state.h"
#include "host/headless/headless_pc.h"
#include "platform/console.h"
#include "platform/dos.h"
#include "platform/keyboard.h"
#include "platform/mouse.h"
#include "shell/shell_state.h"
#include "shell/text_screen.h"
#include "sound/sound_state.h"

using namespace std::chrono_literals;

namespace {

using Cells = std::array<uint8_t, 4000>;

// Rows and columns count from 1, and each cell is a character byte followed by its attribute. Row
// 25, column 80 is at (24 * 80 + 79) * 2 = 3998, with its attribute in the last byte, 3999. Zero
// bytes stay in the text, so an unwritten cell does not compare equal to a blank.
std::string rowText(const Cells& cells, int row, int from = 1, int to = 80) {
  std::string text;
  for (int column = from; column <= to; ++column)
    text += static_cast<char>(cells[((row - 1) * 80 + column - 1) * 2]);
  return text;
}
uint8_t attributeAt(const Cells& cells, int row, int column) {
  return cells[((row - 1) * 80 + column - 1) * 2 + 1];
}
uint8_t characterAt(const Cells& cells, int row, int column) {
  return cells[((row - 1) * 80 + column - 1) * 2];
}
// Blanks after the text of a row written without padding: the cells keep the zero bytes.
size_t writtenLength(const Cells& cells, int row) {
  // Ends as the last column where either byte is set, so gaps inside the text count and an
  // untouched row gives 0.
  size_t length = 0;
  for (int column = 1; column <= 80; ++column)
    if (characterAt(cells, row, column) != 0 || attributeAt(cells, row, column) != 0)
      length = static_cast<size_t>(column);
  return length;
}

// Text longer than width is cut, not kept.
std::string padded(std::string text, size_t width) {
  text.resize(width, ' ');
  return text;
}

// The program's last moment before its closing message: buffers held, the user's screen
// saved, mode 13h, the mouse reset and hidden.
class ClosingMessage : public testing::Test {
 protected:
  // The order matters: the text screen is saved before mode 13h replaces it, and free memory is
  // measured while both buffers are held, so that a test can see them given back.
  void SetUp() override {
    resetProgramState();
    seedRandomFromClock();
    graphics.backBuffer = allocateBlock(64000);
    sound.soundBuffer = allocateBlock(65535);
    saveTextScreen();
    setGraphicsMode();
    mouseCall(MouseReset);
    freeBefore = freeMemory();
  }

  // Looks at the screen whenever it has stood still for a while, then does the next thing.
  void whenShown(std::function<void(Machine&)> act) { acts.push_back(std::move(act)); }
  // A change restarts the clock, so fades, which keep changing the palette, are not taken for a
  // finished screen. In graphics mode nothing is stored and no act is used up.
  void look(Machine& m) {
    if (m.vga.version() != lastVersion) {
      lastVersion = m.vga.version();
      changedAt = m.now();
    } else if (m.vga.textMode() && m.now() - changedAt > 100ms && next < acts.size()) {
      Cells cells{};
      m.vga.copyTextCells(cells.data());
      shown.push_back(cells);
      cursorShown.push_back(m.vga.cursorCell());
      acts[next++](m);
      // Restarting the clock here gives the program time to respond, even if the act changes
      // nothing on the screen at once; otherwise the next act could follow 5 ms later on the same
      // drawing.
      changedAt = m.now();
    }
    pc.at(m.now() + 5ms, [this](Machine& mm) { look(mm); });
  }
  // The first look must be scheduled before the program starts; later ones schedule themselves. A
  // run without an exit code fails the test and gives -1.
  int run() {
    pc.at(0ms, [this](Machine& m) { look(m); });
    auto code = pc.run([] { showClosingMessage(); });
    EXPECT_TRUE(code.has_value());
    return code.value_or(-1);
  }

  // Needs the port log enabled before run(), since the passes are rebuilt from it.
  std::vector<std::array<uint8_t, 768>> palettePasses() {
    std::vector<std::array<uint8_t, 768>> colours;
    for (const DacPass& pass : dacPasses(pc.machine().portLog))
      colours.push_back(pass.colours);
    return colours;
  }

  HeadlessPc pc;
  uint32_t freeBefore = 0;
  std::vector<std::function<void(Machine&)>> acts;
  // Acts left over when the message ends are not performed, so shown.size() tells how many were.
  size_t next = 0;
  std::vector<Cells> shown;
  std::vector<uint16_t> cursorShown;
  uint64_t lastVersion = ~0ull;
  MachineTime changedAt{};
};

auto key(uint8_t ascii, uint8_t scan) {
  return [ascii, scan](Machine& m) { m.keyStroke(ascii, scan); };
}

struct Language {
  std::string_view name;
  uint8_t ascii, scan;
  std::string_view subject;
  // Written in the other language, for the reader who cannot read this one.
  std::string_view prompt;
  std::string_view banner;
};
// The blank after \xB3 also ends the hex escape, which would otherwise take in any hex digits that
// follow.
const Language Dutch{"Dutch",
                     'N',
                     0x31,
                     "Subj: Re: Bronkode beschikbaar?",
                     "[please press E to get the English message]",
                     " DOZUZUDU \xB3 Zarn \xB3 Druk een toets..."};
const Language English{"English",
                       'E',
                       0x12,
                       "Subj: Re: Sourcecode available?",
                       "[gelieve N te drukken om de Nederlandstalige boodschap te krijgen]",
                       " RIVURIDA \xB3 Zarn \xB3 Press any key..."};

void expectLayout(const Cells& cells, const Language& language) {
  SCOPED_TRACE(std::string(language.name));
  const std::array<uint8_t, 5> barColours{0x1F, 0x3F, 0x3F, 0x3F, 0x3E};
  for (int row = 1; row <= 5; ++row)
    for (int column = 1; column <= 80; ++column)
      ASSERT_EQ(attributeAt(cells, row, column), barColours[row - 1]) << row << "," << column;
  EXPECT_EQ(rowText(cells, 1),
            "Date: 08-06-95 (20:17)              Number: 1 (1 of 1)              Refer#: None");
  // For the addressee and the sender only the label is compared, plus the fact that something
  // follows it.
  EXPECT_EQ(rowText(cells, 2, 1, 6), "  To: ");
  EXPECT_NE(characterAt(cells, 2, 7), ' ');
  EXPECT_EQ(rowText(cells, 3, 1, 6), "From: ");
  EXPECT_NE(characterAt(cells, 3, 7), ' ');
  EXPECT_EQ(rowText(cells, 4), padded(std::string(language.subject), 80));
  EXPECT_EQ(rowText(cells, 5),
            "Conf. (0)                               Read: NO          Status: PUBLIC MESSAGE");

  // The letter: one line a row, none reaching the last column, in the rows' colours.
  const std::array<int, 5> emptyRows{6, 8, 15, 18, 21};
  // Length 0 means the cells were not touched at all; a row of printed blanks would fail through
  // its attributes.
  for (int row : emptyRows)
    EXPECT_EQ(writtenLength(cells, row), 0u) << "row " << row;
  EXPECT_EQ(writtenLength(cells, 23), 0u);
  const std::array<int, 12> letterRows{7, 9, 10, 11, 12, 13, 14, 16, 17, 19, 20, 22};
  for (int row : letterRows) {
    size_t length = writtenLength(cells, row);
    EXPECT_GT(length, 0u) << "row " << row;
    EXPECT_LT(length, 80u) << "row " << row;
    // Row 9, the quoted line, is light grey (0x07); the other letter rows are bright white (0x0F).
    for (size_t column = 1; column <= length; ++column)
      ASSERT_EQ(attributeAt(cells, row, static_cast<int>(column)), row == 9 ? 0x07 : 0x0F)
          << "row " << row;
  }
  EXPECT_EQ(rowText(cells, 9, 1, 3), "=> ");
  // Compared up to the written length because the rest of the row holds zero bytes, not blanks.
  EXPECT_EQ(rowText(cells, 24, 1, static_cast<int>(writtenLength(cells, 24))), language.prompt);
  for (size_t column = 1; column <= language.prompt.size(); ++column)
    EXPECT_EQ(attributeAt(cells, 24, static_cast<int>(column)), 0x08);

  EXPECT_EQ(rowText(cells, 25, 1, 79), padded(std::string(language.banner), 79));
  for (int column = 1; column <= 79; ++column)
    ASSERT_EQ(attributeAt(cells, 25, column), 0x70);
  // The last cell has no character and differs from the bar only in bit 7 of its attribute: 0x70
  // becomes 0xF0.
  EXPECT_EQ(characterAt(cells, 25, 80), 0);
  EXPECT_EQ(attributeAt(cells, 25, 80), 0xF0);
}
}  // namespace

// The first language is random, so shown[0] is counted but not compared. The second Enter must
// stay unused: three snapshots from four acts prove that the first Enter ended the message.
TEST_F(ClosingMessage, ShowsBothLanguagesInTheMailReadersLayout) {
  whenShown(key(Dutch.ascii, Dutch.scan));
  whenShown(key(English.ascii, English.scan));
  whenShown(key(13, 0x1C));
  whenShown(key(13, 0x1C));
  EXPECT_EQ(run(), 0);
  ASSERT_EQ(shown.size(), 3u);
  expectLayout(shown[1], Dutch);
  expectLayout(shown[2], English);
  for (uint16_t cursor : cursorShown)
    EXPECT_EQ(cursor, 24 * 80);  // column 1, row 25
  EXPECT_FALSE(pc.machine().mouse.pointerVisible());
}

// The saved screen is copied before the run, so the comparison does not depend on what the run
// does to shell.savedScreen.
TEST_F(ClosingMessage, EndsWithTheUsersScreenAndBothBuffersFree) {
  Cells user{};
  std::copy(shell.savedScreen.begin(), shell.savedScreen.end(), user.begin());
  whenShown(key(13, 0x1C));
  EXPECT_EQ(run(), 0);
  Cells after{};
  pc.machine().vga.copyTextCells(after.data());
  EXPECT_EQ(after, user);
  EXPECT_EQ(whereX(), shell.savedCursorX);
  EXPECT_EQ(whereY(), shell.savedCursorY);
  EXPECT_EQ(textAttribute(), shell.savedAttribute);
  // DOS hands out memory in paragraphs of 16 bytes: 64000 fits exactly, while 65535 takes up
  // 65536.
  EXPECT_EQ(freeMemory(), freeBefore + 64000 + 65536);
}

// Which keys end the screen and which draw it again, counted in the fades written to the DAC:
// 20 steps out before every drawing, 50 in after it, 30 out at the end, and one pass that puts
// the text palette back on the emptied screen.
struct KeyCase {
  std::string_view name;
  std::vector<std::pair<uint8_t, uint8_t>> keys;
  // One more than the keys that switch, as the last key ends the message; each drawing therefore
  // sees exactly one key.
  size_t drawings;
  char lastLanguage;  // 0: the random first one
};

// WithParamInterface adds only the parameter; TestWithParam would bring in testing::Test a second
// time.
class ClosingMessageKeys : public ClosingMessage, public testing::WithParamInterface<KeyCase> {};

TEST_P(ClosingMessageKeys, SwitchOrEndAndFadeEachTime) {
  const KeyCase& c = GetParam();
  for (auto [ascii, scan] : c.keys)
    whenShown(key(ascii, scan));
  pc.machine().portLog.enabled = true;
  EXPECT_EQ(run(), 0);
  EXPECT_EQ(shown.size(), c.drawings);
  if (c.lastLanguage != 0) {
    const Language& language = c.lastLanguage == 'N' ? Dutch : English;
    expectLayout(shown.back(), language);
  }

  auto passes = palettePasses();
  const std::array<uint8_t, 768> black{};
  // After the run the DAC holds the restored text palette, which serves as the full colours to
  // look for.
  const std::array<uint8_t, 768>& text = pc.machine().vga.dac();
  std::vector<size_t> blackAt, textAt;
  for (size_t i = 0; i < passes.size(); ++i) {
    if (passes[i] == black) blackAt.push_back(i + 1);
    if (passes[i] == text) textAt.push_back(i + 1);
  }
  std::vector<size_t> expectedBlack, expectedText;
  // For two drawings the running total gives black after passes 20, 90 and 170, and full colours
  // after 70, 140 and 171, which is also the total. Comparing whole lists also shows that no step
  // in between is already black or full.
  size_t at = 0;
  for (size_t d = 0; d < c.drawings; ++d) {
    expectedBlack.push_back(at += 20);
    expectedText.push_back(at += 50);
  }
  expectedBlack.push_back(at += 30);
  expectedText.push_back(at += 1);
  EXPECT_EQ(passes.size(), at);
  EXPECT_EQ(blackAt, expectedBlack);
  EXPECT_EQ(textAt, expectedText);
}

// SameTwice shows that the key of the language already on screen draws it again instead of ending
// the message; 'x' then ends it.
INSTANTIATE_TEST_SUITE_P(
    Keys, ClosingMessageKeys,
    testing::Values(KeyCase{"Enter", {{13, 0x1C}}, 1, 0},
                    KeyCase{"UpperN", {{'N', 0x31}, {13, 0x1C}}, 2, 'N'},
                    KeyCase{"LowerN", {{'n', 0x31}, {13, 0x1C}}, 2, 'N'},
                    KeyCase{"UpperE", {{'E', 0x12}, {13, 0x1C}}, 2, 'E'},
                    KeyCase{"LowerE", {{'e', 0x12}, {13, 0x1C}}, 2, 'E'},
                    KeyCase{"SameTwice", {{'n', 0x31}, {'N', 0x31}, {'x', 0x2D}}, 3, 'N'},
                    KeyCase{"Escape", {{'e', 0x12}, {27, 0x01}}, 2, 'E'}),
    [](const testing::TestParamInfo<KeyCase>& param) { return std::string(param.param.name); });

// No act is queued: the button is down before the message starts, yet the letter is still drawn
// and faded in once before the wait sees it. languageKey is then 'M' rather than a typed
// character.
TEST_F(ClosingMessage, AButtonStillHeldEndsItAtOnce) {
  pc.machine().buttonsChanged(1);
  pc.machine().portLog.enabled = true;
  EXPECT_EQ(run(), 0);
  EXPECT_EQ(palettePasses().size(), 20u + 50u + 30u + 1u);
  EXPECT_EQ(shell.languageKey, 'M');
}

// The leading 0 is neither language key, so it ends the wait, and the scan code stays in the
// keyboard for the next readKey().
TEST_F(ClosingMessage, AnExtendedKeyEndsItOnItsFirstCode) {
  whenShown(key(0, 0x48));  // arrow up: 0, then its scan code
  EXPECT_EQ(run(), 0);
  EXPECT_EQ(shell.languageKey, 0);
  ASSERT_TRUE(keyPressed());
  EXPECT_EQ(readKey(), 0x48);
  EXPECT_FALSE(keyPressed());
}

TEST_F(ClosingMessage, AKeyInTheSamePassAsAButtonWins) {
  whenShown([](Machine& m) {
    m.buttonsChanged(2);
    m.keyStroke('e', 0x12);
  });
  // Would be performed only if the held button failed to end the second wait; the single snapshot
  // below shows that it was not.
  whenShown(key(13, 0x1C));
  pc.machine().portLog.enabled = true;
  EXPECT_EQ(run(), 0);
  // The 'e' drew the English letter, whose wait the still-held button then ended.
  EXPECT_EQ(shown.size(), 1u);
  // Two drawings of 70 passes, the last fade and the palette pass: 171. The 'M' of the second wait
  // has replaced the 'e' of the first.
  EXPECT_EQ(palettePasses().size(), 2 * (20u + 50u) + 30u + 1u);
  EXPECT_EQ(shell.languageKey, 'M');
}
