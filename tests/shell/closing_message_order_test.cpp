// The closing message at the end of a whole run: written in the user's own font, each piece of
// the letter on its row, every fade over the message itself, and the text palette back over an
// empty screen before the user's screen returns.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "machine/vga_palette.h"
#include "sessions/session_fixture.h"
#include "shell/closing_letter.h"

using namespace session;

namespace {
constexpr std::string_view DateField =
    "Date: 08-06-95 (20:17)              Number: 1 (1 of 1)              Refer#: None";

// The text screen each time its colours or its contents changed, as far as a person can tell
// the moments apart: black, the full text palette or on the way between; whether the message
// is there; whether the screen is empty.
struct TextMoment {
  enum Colours { Black, Full, Between } colours;
  bool message;
  bool empty;
  bool operator==(const TextMoment&) const = default;
};

// Title, board, Esc; then the message in both languages, each seen once it stands still.
struct ClosingRun {
  ClosingRun() {
    folder.write("zarn.inst", "0\r\n");
    loadUserFont(pc.machine());
    userFont = TextScreen::of(pc.machine()).font;
    pc.host().housekeeping = [this] { look(pc.machine()); };
    auto seeLetter = [this](Machine& m) {
      std::array<uint8_t, 4000> cells{};
      m.vga.copyTextCells(cells.data());
      letters.push_back(cells);
      fonts.push_back(TextScreen::of(m).font);
    };
    hand.when(pointerHidden, hand.key(SpaceAscii, SpaceScan))
        .when(boardReady, hand.key(EscAscii, EscScan))
        .when(
            textShown,
            [=, this](Machine& m) {
              seeLetter(m);
              hand.key('n', 0x31)(m);  // lower case switches too
            },
            300)
        .when(
            textShown,
            [=, this](Machine& m) {
              seeLetter(m);
              hand.key('E', 0x12)(m);
            },
            300)
        .when(
            textShown,
            [=, this](Machine& m) {
              seeLetter(m);
              hand.key(EnterAscii, EnterScan)(m);
            },
            300);
    code = pc.run(zarnProgram);
  }

  void look(Machine& m) {
    if (!m.vga.textMode()) {
      graphicsSeen = true;
      return;
    }
    if (!graphicsSeen || m.vga.version() == lastVersion) return;
    lastVersion = m.vga.version();
    std::array<uint8_t, 4000> cells{};
    m.vga.copyTextCells(cells.data());
    const auto& dac = m.vga.dac();
    TextMoment moment{TextMoment::Between, true, true};
    if (dac == FullPalette)
      moment.colours = TextMoment::Full;
    else if (std::all_of(dac.begin(), dac.end(), [](uint8_t c) { return c == 0; }))
      moment.colours = TextMoment::Black;
    moment.message = true;
    for (size_t i = 0; i < DateField.size(); ++i)
      if (cells[2 * i] != static_cast<uint8_t>(DateField[i])) moment.message = false;
    moment.empty = std::all_of(cells.begin(), cells.end(), [](uint8_t b) { return b == 0; });
    if (moments.empty() || !(moments.back() == moment)) moments.push_back(moment);
  }

  const std::array<uint8_t, 768> FullPalette = defaultTextPalette();

  DataFolder folder;
  HeadlessPc pc;
  Hand hand{pc};
  std::optional<int> code;
  std::vector<uint8_t> userFont;
  std::vector<std::array<uint8_t, 4000>> letters;
  std::vector<std::vector<uint8_t>> fonts;
  std::vector<TextMoment> moments;
  bool graphicsSeen = false;
  uint64_t lastVersion = ~0ull;
};

std::string rowText(const std::array<uint8_t, 4000>& cells, int row) {
  std::string text;
  for (int column = 0; column < 80; ++column)
    text += static_cast<char>(cells[static_cast<size_t>((row - 1) * 80 + column) * 2]);
  while (!text.empty() && (text.back() == ' ' || text.back() == 0))
    text.pop_back();
  return text;
}
}  // namespace

TEST(ClosingMessageOrder, IsWrittenInTheUsersFontWithEachPieceOfTheLetterOnItsRow) {
  ClosingRun run;
  ASSERT_EQ(run.code, 0);
  ASSERT_EQ(run.letters.size(), 3u);
  // The first language is either; 'n' then shows the Dutch letter, 'E' the English one.
  const std::array<const ClosingLetter*, 2> shown{&dutchLetter(), &englishLetter()};
  for (size_t i = 0; i < 2; ++i) {
    const ClosingLetter& letter = *shown[i];
    const auto& cells = run.letters[i + 1];
    SCOPED_TRACE(std::string(letter.subject));
    EXPECT_EQ(run.fonts[i + 1], run.userFont);
    EXPECT_EQ(rowText(cells, 2), "  To: " + std::string(letter.addressee));
    EXPECT_EQ(rowText(cells, 3), "From: " + std::string(LetterAuthor));
    EXPECT_EQ(rowText(cells, 4), "Subj: " + std::string(letter.subject));
    EXPECT_EQ(rowText(cells, 7), letter.salutation);
    EXPECT_EQ(rowText(cells, 9), letter.quote);
    for (int line = 0; line < 5; ++line)
      EXPECT_EQ(rowText(cells, 10 + line), letter.firstParagraph[static_cast<size_t>(line)]);
    for (int line = 0; line < 2; ++line)
      EXPECT_EQ(rowText(cells, 16 + line), letter.secondParagraph[static_cast<size_t>(line)]);
    EXPECT_EQ(rowText(cells, 19), letter.greeting);
    EXPECT_EQ(rowText(cells, 20), letter.signature);
    EXPECT_EQ(rowText(cells, 22), letter.address);
    EXPECT_EQ(rowText(cells, 24), letter.prompt);
  }
  EXPECT_EQ(run.fonts[0], run.userFont);
}

TEST(ClosingMessageOrder, FadesOverTheMessageAndBringsTheColoursBackOnAnEmptyScreen) {
  ClosingRun run;
  ASSERT_EQ(run.code, 0);
  const std::vector<TextMoment>& moments = run.moments;
  auto firstMessage =
      std::find_if(moments.begin(), moments.end(), [](const TextMoment& m) { return m.message; });
  ASSERT_NE(firstMessage, moments.end());
  auto lastBlack = std::find_if(moments.rbegin(), moments.rend(), [](const TextMoment& m) {
                     return m.colours == TextMoment::Black;
                   }).base();
  ASSERT_GT(lastBlack, firstMessage);
  --lastBlack;
  // Every step of every fade from the first drawing on, the last fade too, shows the message.
  int fadeSteps = 0;
  for (auto m = firstMessage; m != lastBlack; ++m) {
    if (m->colours != TextMoment::Between) continue;
    ++fadeSteps;
    EXPECT_TRUE(m->message) << "moment " << (m - moments.begin());
  }
  EXPECT_GT(fadeSteps, 0);
  // After the last fade the text palette comes back while the screen is empty, and only then
  // the user's screen.
  auto colours = std::find_if(lastBlack, moments.end(),
                              [](const TextMoment& m) { return m.colours == TextMoment::Full; });
  ASSERT_NE(colours, moments.end());
  EXPECT_TRUE(colours->empty);
  EXPECT_FALSE(colours->message);
  EXPECT_FALSE(moments.back().empty);
  EXPECT_EQ(moments.back().colours, TextMoment::Full);
}
