#include "shell/program.h"

#include "graphics/display.h"
#include "platform/dos.h"
#include "platform/keyboard.h"
#include "platform/mouse.h"
#include "shell/shell_state.h"

// Interim start-up: graphics mode, the mouse, then wait for Esc.
void zarnProgram() {
  resetProgramState();
  setGraphicsMode();
  mouseCall(MouseReset);
  if (MouseState.result == 0) fatalError("Mouse not found");
  mouseCall(MouseShowCursor);
  while (true) {
    mouseCall(MouseRead);
    if (keyPressed() && readKey() == 27) break;
  }
  setTextMode();
  exitProgram(0);
}

void waitForClickOrKey() {
  while (true) {
    mouseCall(MouseRead);
    if (MouseState.buttons != 0) return;
    if (keyPressed() && readKey() != 0) return;
  }
}
