/*
 * Keeps the state of each open controller in pads_, keyed by SDL's instance id, and merges it into
 * one pointer direction and one button mask. take() updates the state from events; direction() and
 * buttons() work from it afresh on each call, so a pad that is removed drops out of both at once.
 * Start is not stored: it is only reported in the Change that take() returns.
 */
#include "host/desktop/gamepad.h"

#include <algorithm>
#include <cstdlib>

namespace {
// A stick's push past the dead zone, -1 to 1, growing from 0 at its edge.
double push(int axis) {
  const int beyond = std::abs(axis) - Gamepads::DeadZone;
  if (beyond <= 0) return 0;
  // An axis at 20000 gives 12000 / 24767, about 0.48. The negative end reaches -32768, which gives
  // 24768 / 24767, just over 1, so the share is capped below.
  const double share = static_cast<double>(beyond) / (32767 - Gamepads::DeadZone);
  return (axis < 0 ? -1 : 1) * std::min(1.0, share);
}
}  // namespace

Gamepads::~Gamepads() {
  for (auto& [id, pad] : pads_)
    SDL_GameControllerClose(pad.controller);
}

void Gamepads::open(int deviceIndex) {
  if (!SDL_IsGameController(deviceIndex)) return;
  SDL_GameController* controller = SDL_GameControllerOpen(deviceIndex);
  if (controller == nullptr) return;
  SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller));
  // SDL counts the opens of one device, so closing here drops only the extra one and the handle
  // already in pads_ stays valid.
  if (pads_.contains(id)) {
    // Opened twice (an added event for a pad found at start): one handle is enough.
    SDL_GameControllerClose(controller);
    return;
  }
  pads_[id].controller = controller;
}

void Gamepads::close(SDL_JoystickID id) {
  auto pad = pads_.find(id);
  if (pad == pads_.end()) return;
  SDL_GameControllerClose(pad->second.controller);
  pads_.erase(pad);
}

Gamepads::Change Gamepads::take(const SDL_Event& event) {
  Change change;
  // Taken before the event is applied and compared at the end. With A held on two pads, letting go
  // of one leaves the mask as it was, and no change is reported.
  const uint16_t before = buttons();
  switch (event.type) {
    case SDL_CONTROLLERDEVICEADDED:
      // Here which is a device index; in the removed, axis and button events it is the instance id
      // that keys pads_.
      open(event.cdevice.which);
      break;
    case SDL_CONTROLLERDEVICEREMOVED:
      // A pad pulled out with A held lets go of the button.
      close(event.cdevice.which);
      break;
    case SDL_CONTROLLERAXISMOTION: {
      auto pad = pads_.find(event.caxis.which);
      if (pad == pads_.end()) break;
      if (event.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX) pad->second.stickX = event.caxis.value;
      if (event.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY) pad->second.stickY = event.caxis.value;
      break;
    }
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
      auto found = pads_.find(event.cbutton.which);
      if (found == pads_.end()) break;
      Pad& pad = found->second;
      const bool down = event.type == SDL_CONTROLLERBUTTONDOWN;
      switch (event.cbutton.button) {
        case SDL_CONTROLLER_BUTTON_A:
          pad.a = down;
          break;
        case SDL_CONTROLLER_BUTTON_B:
          pad.b = down;
          break;
        case SDL_CONTROLLER_BUTTON_START:
          change.escape = down;
          break;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
          pad.left = down;
          break;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
          pad.right = down;
          break;
        case SDL_CONTROLLER_BUTTON_DPAD_UP:
          pad.up = down;
          break;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
          pad.down = down;
          break;
        default:
          break;
      }
      break;
    }
    default:
      break;
  }
  change.buttons = buttons() != before;
  return change;
}

GlideDirection Gamepads::direction() const {
  GlideDirection sum;
  for (const auto& [id, pad] : pads_) {
    sum.x += push(pad.stickX) + static_cast<double>(pad.right) - static_cast<double>(pad.left);
    sum.y += push(pad.stickY) + static_cast<double>(pad.down) - static_cast<double>(pad.up);
  }
  // Clamped after adding up, so a stick at 0.5 and a d-pad press the same way make 1 and not 1.5.
  // Each axis is limited by itself: a diagonal can be 1 on both.
  sum.x = std::clamp(sum.x, -1.0, 1.0);
  sum.y = std::clamp(sum.y, -1.0, 1.0);
  return sum;
}

uint16_t Gamepads::buttons() const {
  uint16_t held = 0;
  for (const auto& [id, pad] : pads_)
    held = static_cast<uint16_t>(held | (pad.a ? 1 : 0) | (pad.b ? 2 : 0));
  return held;
}
