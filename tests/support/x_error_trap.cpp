/*
 * Notes X protocol errors in one flag that all traps share, so making a trap clears what an
 * earlier one noted.
 */
#ifdef ZARN_DESKTOP_PROGRAM
#include "support/x_error_trap.h"

namespace {
bool errorSeen = false;

int noteError(Display*, XErrorEvent*) {
  errorSeen = true;
  return 0;
}
}  // namespace

XErrorTrap::XErrorTrap() : previous_(XSetErrorHandler(noteError)) {
  errorSeen = false;
}

XErrorTrap::~XErrorTrap() {
  XSetErrorHandler(previous_);
}

bool XErrorTrap::refused(Display* connection) {
  XSync(connection, False);
  return errorSeen;
}
#endif
