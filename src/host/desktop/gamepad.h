#pragma once
// Gamepads, through SDL's game controller layer so that any pad it knows has the same buttons:
// the left stick and the d-pad move the pointer (PointerGlide), A is the mouse's left button, B
// its right, Start is Esc. Pads come and go while the game runs; each one plugged in is used,
// together.
#include <SDL.h>

#include <cstdint>
#include <map>

#include "host/desktop/pointer_glide.h"

class Gamepads {
 public:
  // The stick's push, out of 32767, below which it counts as let go: worn sticks never quite
  // come back to the middle.
  static constexpr int DeadZone = 8000;

  Gamepads() = default;
  ~Gamepads();
  Gamepads(const Gamepads&) = delete;
  Gamepads& operator=(const Gamepads&) = delete;

  // What an event meant for the game.
  struct Change {
    bool buttons = false;  // buttons() is different
    bool escape = false;   // Start was pressed
  };
  // Takes the game controller events (a pad added or removed, a stick, a button); anything else
  // changes nothing.
  Change take(const SDL_Event& event);
  // The left sticks beyond their dead zone, and the d-pads, of every pad together.
  GlideDirection direction() const;
  // 1 the left button (A), 2 the right (B) on any pad, as the mouse driver counts them.
  uint16_t buttons() const;
  int count() const { return static_cast<int>(pads_.size()); }

 private:
  struct Pad {
    SDL_GameController* controller = nullptr;
    int stickX = 0, stickY = 0;
    bool left = false, right = false, up = false, down = false;
    bool a = false, b = false;
  };
  void open(int deviceIndex);
  void close(SDL_JoystickID id);

  std::map<SDL_JoystickID, Pad> pads_;
};
