#include "shell/closing_message.h"

#include <array>
#include <string_view>

#include "game/random.h"
#include "graphics/display.h"
#include "graphics/transitions.h"
#include "platform/console.h"
#include "platform/dos.h"
#include "platform/keyboard.h"
#include "platform/memory.h"
#include "platform/mouse.h"
#include "shell/closing_letter.h"
#include "shell/shell_state.h"
#include "shell/text_screen.h"
#include "sound/sound_state.h"

namespace {
// The text colours of the mail reader's screen.
constexpr uint8_t Black = 0;
constexpr uint8_t Blue = 1;
constexpr uint8_t Cyan = 3;
constexpr uint8_t LightGrey = 7;
constexpr uint8_t DarkGrey = 8;
constexpr uint8_t Yellow = 14;
constexpr uint8_t White = 15;

constexpr uint8_t ScreenColumns = 80;
constexpr uint8_t BannerWidth = 79;
// The footer bar's last cell: black on light grey with the blink bit, over character 0, so
// nothing blinks and the bar reaches the corner. Poked straight into text memory: writing the
// last cell through the console would move the cursor on and scroll the whole screen up.
constexpr uint8_t LastCellAttribute = 0xF0;
constexpr uint16_t LastCellAttributeOffset = TextScreenBytes - 1;

constexpr uint8_t FadeOutSteps = 20;
constexpr uint8_t FadeInSteps = 50;
constexpr uint8_t FinalFadeSteps = 30;

constexpr std::string_view DateField =
    "Date: 08-06-95 (20:17)              Number: 1 (1 of 1)              Refer#: None";
constexpr std::string_view ConferenceField =
    "Conf. (0)                               Read: NO          Status: PUBLIC MESSAGE";

// A row of the screen built in place: text, then blanks up to the width.
class Row {
 public:
  void append(std::string_view text) {
    for (char c : text)
      if (length_ < text_.size()) text_[length_++] = c;
  }
  std::string_view padded(size_t width) {
    while (length_ < width)
      text_[length_++] = ' ';
    return std::string_view(text_.data(), length_);
  }

 private:
  std::array<char, ScreenColumns> text_{};
  size_t length_ = 0;
};

// A header field: label ending in column 5, a blank, the value from column 7, blanks to the
// end of the row, so the row is a full-width bar in its colours.
void writeField(std::string_view label, std::string_view value) {
  Row row;
  row.append(std::string_view("     ").substr(label.size()));
  row.append(label);
  row.append(" ");
  row.append(value);
  consoleWrite(row.padded(ScreenColumns));
}

void drawLetter(const ClosingLetter& letter) {
  fadePalette(graphics.workPalette, graphics.blackPalette, FadeOutSteps);

  gotoXY(1, 1);
  textColor(White);
  fillBytes(TextMemory, 0, TextScreenBytes);
  textBackground(Blue);
  consoleWrite(DateField);
  textBackground(Cyan);
  writeField("To:", letter.addressee);
  writeField("From:", LetterAuthor);
  writeField("Subj:", letter.subject);
  textColor(Yellow);
  consoleWrite(ConferenceField);

  consoleWriteLine("");
  textColor(White);
  textBackground(Black);
  consoleWriteLine(letter.salutation);
  consoleWriteLine("");
  textColor(LightGrey);
  consoleWriteLine(letter.quote);
  textColor(White);
  for (std::string_view line : letter.firstParagraph)
    consoleWriteLine(line);
  consoleWriteLine("");
  for (std::string_view line : letter.secondParagraph)
    consoleWriteLine(line);
  consoleWriteLine("");
  consoleWriteLine(letter.greeting);
  consoleWriteLine(letter.signature);
  consoleWriteLine("");
  consoleWriteLine(letter.address);
  textColor(DarkGrey);
  consoleWriteLine("");
  consoleWriteLine(letter.prompt);

  gotoXY(1, 25);
  textColor(Black);
  textBackground(White);
  Row banner;
  banner.append(letter.banner);
  consoleWrite(banner.padded(BannerWidth));
  gotoXY(1, 25);
  pokeByte(FarPtr{TextMemory.segment, LastCellAttributeOffset}, LastCellAttribute);

  fadePalette(graphics.blackPalette, graphics.workPalette, FadeInSteps);
}

// Until a button is down or a key has been read; a key read in the same pass wins.
void waitForLanguageKey() {
  shell.languageKey = 'x';
  do {
    mouseCall(MouseRead);
    if (MouseState.buttons != 0) shell.languageKey = 'M';
    if (keyPressed()) {
      char key = static_cast<char>(readKey());
      if (key >= 'a' && key <= 'z') key = static_cast<char>(key - 'a' + 'A');
      shell.languageKey = key;
    }
  } while (shell.languageKey == 'x');
}
}  // namespace

void showClosingMessage() {
  consoleTextMode();
  graphics.blackPalette = Palette{};
  readPalette(graphics.workPalette);
  releaseBlock(graphics.backBuffer);
  releaseBlock(sound.soundBuffer);
  restoreFont();
  shell.languageKey = randomBelow(2) == 0 ? 'N' : 'E';

  while (shell.languageKey == 'N' || shell.languageKey == 'E') {
    drawLetter(shell.languageKey == 'N' ? dutchLetter() : englishLetter());
    waitForLanguageKey();
  }

  fadePalette(graphics.workPalette, graphics.blackPalette, FinalFadeSteps);
  fillBytes(TextMemory, 0, TextScreenBytes);
  setPaletteRange(graphics.workPalette, 0, 255);
  restoreTextScreen();
  exitProgram(0);
}
