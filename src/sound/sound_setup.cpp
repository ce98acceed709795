/*
 * Settles the sound port index for the run. A settings file that reads well decides it with no
 * screen unless the caller forces one; otherwise a loop polls mouse and keyboard until a save or
 * Escape. A clicked row goes into the shared sound state at once, so saving just writes out what
 * is there.
 */
#include "sound/sound_setup.h"

#include "graphics/display.h"
#include "graphics/graphics_state.h"
#include "graphics/pcx_loader.h"
#include "graphics/pictures.h"
#include "graphics/transitions.h"
#include "platform/dos.h"
#include "platform/keyboard.h"
#include "platform/mouse.h"
#include "shell/program.h"
#include "shell/text_screen.h"
#include "sound/setup_rows.h"
#include "sound/sound_settings.h"
#include "sound/sound_state.h"

namespace {
constexpr uint8_t EscapeKey = 27;

void save() {
  writeSoundSettings(sound.soundPortIndex);
  mouseCall(MouseHideCursor);
  // The confirmation shares the setup picture's palette, rows lit as they were: the DAC is
  // left alone.
  loadPicture(graphics.backBuffer, graphics.workPalette, SavedPicture);
  scatterCopy();
  waitForClickOrKey();
  dissolveToBlack();
}

// Escape ends the whole program with code 1, and the row chosen is not written.
[[noreturn]] void quit() {
  mouseCall(MouseHideCursor);
  dissolveToBlack();
  setTextMode();
  restoreTextScreen();
  releaseBlock(graphics.backBuffer);
  releaseBlock(sound.soundBuffer);
  exitProgram(1);
}
}  // namespace

void soundSetup(bool force) {
  uint8_t index = 0;
  bool read = readSoundSettings(index);
  sound.soundPortIndex = read ? index : 0;
  if (read && !force) return;

  loadPicture(graphics.backBuffer, graphics.workPalette, SetupPicture);
  // Row 1 is the card line, so port index 2 lights row 3, while index 0 stays row 0.
  lightSetupRow(graphics.workPalette, sound.soundPortIndex == 0 ? 0 : sound.soundPortIndex + 1);
  setPaletteRange(graphics.workPalette, 0, 255);
  scatterCopy();
  mouseCall(MouseShowCursor);

  while (true) {
    mouseCall(MouseRead);
    // The row and button bounds are in halved x: 300 is tested as 150.
    MouseState.x = static_cast<uint16_t>(MouseState.x >> 1);
    // The save button overlaps the last row; it is tested first and wins.
    if (onSaveButton(MouseState.x, MouseState.y) && MouseState.buttons == 1) {
      save();
      return;
    }
    if (MouseState.buttons == 1) {
      if (auto row = setupRowAt(MouseState.x, MouseState.y)) {
        // A click on row 1 comes back as 3, giving index 2.
        uint8_t chosen = lightSetupRow(graphics.workPalette, *row);
        sound.soundPortIndex = portIndexOfRow(chosen);
        setPaletteRange(graphics.workPalette, FirstRowMark, LastRowMark);
      }
    }
    if (keyPressed() && readKey() == EscapeKey) quit();
  }
}
