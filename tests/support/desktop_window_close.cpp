#ifdef ZARN_DESKTOP_PROGRAM
#include "support/desktop_window_close.h"

// Xlib's macros (None, Bool, Status) clash with GoogleTest's names: kept in a file of its own.
#include <X11/Xlib.h>

#include "support/x_error_trap.h"

bool askWindowToClose(const std::string& display, unsigned long window) {
  ::Display* connection = XOpenDisplay(display.c_str());
  if (connection == nullptr) return false;
  XErrorTrap trap;
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = XInternAtom(connection, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(XInternAtom(connection, "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  bool sent = XSendEvent(connection, window, False, NoEventMask, &event) != 0;
  // A window that has gone is refused, not sent to.
  sent = !trap.refused(connection) && sent;
  XCloseDisplay(connection);
  return sent;
}
#endif
