/*
 * Resetting assigns fresh records, which also clears the saved text screen, so resetProgramState
 * has to run before saveTextScreen.
 */
#include "shell/shell_state.h"

#include "game/game_state.h"
#include "graphics/graphics_state.h"
#include "platform/mouse.h"
#include "sound/sound_state.h"

ShellState shell;

void resetShellState() {
  shell = ShellState{};
}

void resetProgramState() {
  resetShellState();
  resetGameState();
  resetGraphicsState();
  resetSoundState();
  MouseState = MouseRecord{};
}
