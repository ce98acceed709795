#pragma once
// Xlib's own handler of a protocol error prints it and ends the process: a window that has gone
// by the time a test talks to it would end the whole test program. While one of these lives, an
// error is noted for the caller instead. Only for files that include Xlib themselves.
#include <X11/Xlib.h>

class XErrorTrap {
 public:
  XErrorTrap();
  ~XErrorTrap();
  XErrorTrap(const XErrorTrap&) = delete;
  XErrorTrap& operator=(const XErrorTrap&) = delete;

  // Whether the server refused any request sent on the connection so far (waits for it to
  // answer them all).
  bool refused(Display* connection);

 private:
  int (*previous_)(Display*, XErrorEvent*);
};
