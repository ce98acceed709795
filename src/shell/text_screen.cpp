#include "shell/text_screen.h"

#include "platform/console.h"
#include "platform/interrupts.h"
#include "platform/ports.h"
#include "shell/shell_state.h"

namespace {
constexpr uint16_t SequencerPort = 0x3C4;
constexpr uint16_t GraphicsControllerPort = 0x3CE;

// Index in the low byte, value in the high byte: one OUT DX,AX sets one register.
constexpr uint16_t registerWord(uint8_t index, uint8_t value) {
  return makeWord(value, index);
}
constexpr uint8_t MapMask = 0x02;
constexpr uint8_t MemoryMode = 0x04;
constexpr uint8_t ReadMapSelect = 0x04;
constexpr uint8_t GraphicsMode = 0x05;
constexpr uint8_t Miscellaneous = 0x06;

// The character generator sits in plane 2, hidden behind odd/even addressing in text mode:
// open plane 2 as plain memory at A000h for the copy.
void openFontPlane() {
  portOutWord(SequencerPort, registerWord(MapMask, 0x04));
  portOutWord(SequencerPort, registerWord(MemoryMode, 0x07));
  portOutWord(GraphicsControllerPort, registerWord(ReadMapSelect, 0x02));
  portOutWord(GraphicsControllerPort, registerWord(GraphicsMode, 0x00));
  portOutWord(GraphicsControllerPort, registerWord(Miscellaneous, 0x00));
}

// Back to colour text mode 3 at B800h. The values are mode 3's own, not read from the card:
// the registers are write-only on the EGA, and the game only ever starts from mode 3.
void closeFontPlane() {
  portOutWord(SequencerPort, registerWord(MapMask, 0x03));
  portOutWord(SequencerPort, registerWord(MemoryMode, 0x03));
  portOutWord(GraphicsControllerPort, registerWord(ReadMapSelect, 0x00));
  portOutWord(GraphicsControllerPort, registerWord(GraphicsMode, 0x10));
  portOutWord(GraphicsControllerPort, registerWord(Miscellaneous, 0x0E));
}

constexpr uint8_t VideoService = 0x10;
}  // namespace

void saveFont() {
  for (uint16_t k = 0; k < FontCharacters; ++k) {
    // With interrupts off, no timer or keyboard handler can write to the screen while
    // B800h is not text memory.
    disableInterrupts();
    openFontPlane();
    uint8_t glyph[FontHeight];
    copyFromMemory(glyph, FarPtr{VideoMemory.segment, static_cast<uint16_t>(FontSlotBytes * k)},
                   FontHeight);
    copyToMemory(farAdd(savedFont(), uint32_t{FontHeight} * k), glyph, FontHeight);
    closeFontPlane();
    enableInterrupts();
  }
}

void restoreFont() {
  // Character generator, load a user font and recalculate the rows from its height.
  Registers r;
  r.ax = 0x1110;
  r.bx = makeWord(FontHeight, 0x00);  // 16 bytes a character, block 0
  r.cx = FontCharacters;
  r.dx = 0;
  r.es = savedFont().segment;
  r.bp = savedFont().offset;
  interrupt(VideoService, r);
}

void saveTextScreen() {
  saveFont();
  copyFromMemory(shell.savedScreen.data(), TextMemory, TextScreenBytes);
  shell.savedCursorX = whereX();
  shell.savedCursorY = whereY();
  shell.savedAttribute = textAttribute();
}

void restoreTextScreen() {
  restoreFont();
  copyToMemory(TextMemory, shell.savedScreen.data(), TextScreenBytes);
  gotoXY(shell.savedCursorX, shell.savedCursorY);
  setTextAttribute(shell.savedAttribute);
}
