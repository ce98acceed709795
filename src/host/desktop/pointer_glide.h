#pragma once
// The pointer moved by a held direction instead of a mouse: a gamepad's stick or d-pad, or the
// arrow keys. It starts slow, for a point of the board to be hit, and gathers speed the longer
// the direction is held, to cross the screen in about a second.
#include <chrono>

// Where the pointer is pushed, each axis from -1 to 1 (a stick's deflection, or a key held).
struct GlideDirection {
  double x = 0, y = 0;
  bool still() const { return x == 0 && y == 0; }
};

class PointerGlide {
 public:
  // The window moves the pointer one step at each tick of this length.
  static constexpr std::chrono::milliseconds Tick{16};
  // Picture pixels a step at full push: at the start (a tap of a key moves one pixel),
  // gathered at each step, at most.
  static constexpr double FirstPixels = 1.0;
  static constexpr double GatheredPixels = 0.15;
  static constexpr double MostPixels = 6.0;

  // One tick with the direction held: false when the pointer did not move to another pixel.
  // Letting go (a still direction) starts the next push slow again.
  bool step(GlideDirection direction);
  // The mouse (or the game's start) put the pointer here; the glide goes on from it.
  void placeAt(int x, int y);
  // The pointer's pixel of the 320 x 200 picture.
  int x() const;
  int y() const;
  // How many pixels a step moves at full push after steps ticks held.
  static double pixelsAfter(int steps);

 private:
  double x_ = 160, y_ = 100;
  int held_ = 0;  // ticks the direction has been held
};
