/*
 * Tracks which pointer keys are held while the mode is on, and gives them as a direction and a
 * button mask.
 */
#include "host/desktop/keyboard_pointer.h"

void KeyboardPointer::toggle() {
  on_ = !on_;
  // key() ignores releases once the mode is off, so a key still down now would otherwise stay
  // held.
  left_ = right_ = up_ = down_ = false;
  buttons_ = 0;
}

bool KeyboardPointer::key(SDL_Keycode sym, bool down) {
  if (!on_) return false;
  auto button = [&](uint16_t bit) {
    buttons_ = static_cast<uint16_t>(down ? buttons_ | bit : buttons_ & ~bit);
  };
  switch (sym) {
    case SDLK_LEFT:
      left_ = down;
      return true;
    case SDLK_RIGHT:
      right_ = down;
      return true;
    case SDLK_UP:
      up_ = down;
      return true;
    case SDLK_DOWN:
      down_ = down;
      return true;
    case SDLK_SPACE:
      button(1);
      return true;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      button(2);
      return true;
    default:
      return false;
  }
}

GlideDirection KeyboardPointer::direction() const {
  // Opposite arrows held together cancel to 0.
  return {static_cast<double>(right_) - static_cast<double>(left_),
          static_cast<double>(down_) - static_cast<double>(up_)};
}
