#include "shell/program.h"

#include "game/new_game.h"
#include "game/random.h"
#include "graphics/display.h"
#include "graphics/pcx_loader.h"
#include "graphics/pictures.h"
#include "graphics/transitions.h"
#include "platform/delay.h"
#include "platform/dos.h"
#include "platform/keyboard.h"
#include "platform/mouse.h"
#include "shell/closing_message.h"
#include "shell/shell_state.h"
#include "shell/text_screen.h"
#include "sound/effects.h"
#include "sound/sound_blaster.h"
#include "sound/sound_setup.h"
#include "sound/sound_state.h"

namespace {
constexpr uint16_t ExitPauseMs = 500;
}  // namespace

void startUp() {
  seedRandomFromClock();
  if (freeMemory() < MinFreeMemory) fatalError("Not enough (standard) memory free");
  graphics.backBuffer = allocateBlock(BackBufferBytes);
  sound.soundBuffer = allocateBlock(SoundBufferBytes);
  // Before the first mode switch: that wipes the screen and reloads the BIOS font.
  saveTextScreen();
  setGraphicsMode();
  mouseCall(MouseReset);
  if (MouseState.result == 0) fatalError("Mouse not found");
  soundSetup(paramCount() > 0);
  shell.boardPictureDigit = '1';
  sound.soundEnabled = false;
  if (sound.soundPortIndex > 0 && dspReset(sound.soundPortIndex)) sound.soundEnabled = true;
  if (sound.soundEnabled) speakerOn();
}

namespace {
void showOpeningScreens() {
  loadPicture(graphics.backBuffer, graphics.workPalette, TitlePicture);
  playEffect(TitleEffect);
  setPaletteRange(graphics.workPalette, 0, 255);
  scatterCopy();
  waitForClickOrKey();
  // Dissolves to colour 0 of the title's palette.
  dissolveToBlack();

  loadPicture(graphics.backBuffer, graphics.workPalette, IntroPicture);
  playEffect(ScreenEffect);
  setPaletteRange(graphics.workPalette, 0, 255);
  scatterCopy();
  // The passage picture is drawn for the intro's palette, which stays on the display.
  loadPicture(graphics.backBuffer, graphics.workPalette, PassagePicture);
  playEffect(ScreenEffect);
  scatterCopy();
}

void showClosingScreens() {
  mouseCall(MouseHideCursor);
  // Shown through the board's palette, still on the display.
  loadPicture(graphics.backBuffer, graphics.workPalette, PassagePicture);
  waitEffectEnd();
  playEffect(ScreenEffect);
  scatterCopy();

  loadPicture(graphics.backBuffer, graphics.workPalette, IntroPicture);
  playEffect(ScreenEffect);
  setPaletteRange(graphics.workPalette, 0, 255);
  scatterCopy();

  clearBackBuffer();
  playEffect(ScreenEffect);
  scatterCopy();
  delayMs(ExitPauseMs);
  waitEffectEnd();
}
}  // namespace

void zarnProgram() {
  // Every variable at zero and the row table filled, as at the program's load.
  resetProgramState();
  startUp();
  showOpeningScreens();
  newGame();
  // The driver's reset left the cursor hidden as after one hide, and newGame's hide and show
  // are a pair: this show is the one that brings the pointer onto the first board.
  mouseCall(MouseShowCursor);
  playGames();
  showClosingScreens();
  showClosingMessage();
}

void waitForClickOrKey() {
  while (true) {
    mouseCall(MouseRead);
    if (MouseState.buttons != 0) return;
    // An extended key reads 0 first: its second code, read on the next pass, ends the wait,
    // so nothing is left in the keyboard buffer.
    if (keyPressed() && readKey() != 0) return;
  }
}
