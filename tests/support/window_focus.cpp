/*
 * Takes the input focus from all windows over a short connection of its own.
 */
#include "support/window_focus.h"

#include <X11/Xlib.h>

void focusAway(const std::string& display) {
  ::Display* connection = XOpenDisplay(display.c_str());
  if (connection == nullptr) return;
  XSetInputFocus(connection, None, RevertToNone, CurrentTime);
  // Returns once the server has handled the request, so the focus is already gone for the caller.
  XSync(connection, False);
  XCloseDisplay(connection);
}
