#pragma once
// Playing without a mouse: Ctrl+K turns the arrow keys into the pointer's (PointerGlide), Space
// into its left button and Enter into its right; Ctrl+K again gives them back to the game.
#include <SDL.h>

#include <cstdint>

#include "host/desktop/pointer_glide.h"

class KeyboardPointer {
 public:
  bool on() const { return on_; }
  // Ctrl+K: on or off. Off lets go of the keys and buttons held.
  void toggle();
  // A key went down or up while on: true when it is the pointer's (the game never sees it).
  bool key(SDL_Keycode sym, bool down);
  // The arrows held.
  GlideDirection direction() const;
  // The buttons held: 1 the left (Space), 2 the right (Enter), as the mouse driver counts them.
  uint16_t buttons() const { return buttons_; }

 private:
  bool on_ = false;
  bool left_ = false, right_ = false, up_ = false, down_ = false;
  uint16_t buttons_ = 0;
};
