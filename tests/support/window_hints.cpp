/*
 * Reads a window's size hints over a separate connection, with an error trap in place before the
 * request because Xlib's default handler ends the process on an error, such as a window that no
 * longer exists.
 */
#ifdef ZARN_DESKTOP_PROGRAM
#include "support/window_hints.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include "support/x_error_trap.h"

std::optional<std::pair<int, int>> minimumWindowSize(const std::string& display,
                                                     unsigned long window) {
  Display* connection = XOpenDisplay(display.c_str());
  if (connection == nullptr) return std::nullopt;
  XErrorTrap trap;
  XSizeHints hints{};
  long supplied = 0;
  std::optional<std::pair<int, int>> smallest;
  // The minimum fields mean something only when the PMinSize flag is set.
  if (XGetWMNormalHints(connection, window, &hints, &supplied) != 0 && !trap.refused(connection) &&
      (hints.flags & PMinSize) != 0) {
    smallest = std::make_pair(hints.min_width, hints.min_height);
  }
  XCloseDisplay(connection);
  return smallest;
}
#endif
