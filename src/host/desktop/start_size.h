#pragma once
// The window's size at start: whole multiples of 320 x 240 (the 320 x 200 picture at 4:3),
// the largest whose window, with the frame the window manager puts round it, fits the part of
// the desktop that panels and docks leave free. A window taller than that opens with its
// bottom row of buttons out of sight.
#include <optional>

// What the window manager adds round the window, in pixels (0 without one).
struct WindowFrame {
  int top = 0, left = 0, bottom = 0, right = 0;
};

struct WindowSize {
  int width = 0;
  int height = 0;
  bool operator==(const WindowSize&) const = default;
};

// The largest whole scale, up to wanted (up to the largest there is when nothing is wanted),
// whose window with its frame fits usable; 1 when none does.
int fittingScale(WindowSize usable, WindowFrame frame, std::optional<int> wanted);
// The window at start: a kept size as it is when it fits with its frame, shrunk to the
// largest fitting whole scale when it does not; else the scale's size.
WindowSize startWindowSize(WindowSize usable, WindowFrame frame, std::optional<int> scale,
                           WindowSize kept);
