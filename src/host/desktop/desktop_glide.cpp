// The pointer without a mouse: the keyboard pointer (Ctrl+K) and gamepads. Both move the same
// pointer as the mouse, by ticks of SDL's timer while a direction is held, and their buttons
// join the mouse's.
#include <algorithm>

#include "host/desktop/desktop_host.h"

namespace {
Uint32 tickAgain(Uint32 interval, void* host) {
  return static_cast<DesktopHost*>(host)->glideTickDue() ? interval : 0;
}
}  // namespace

bool DesktopHost::glideTickDue() {
  if (!gliding_.load()) return false;
  SDL_Event event{};
  event.type = glideEvent_;
  SDL_PushEvent(&event);
  return true;
}

bool DesktopHost::keyboardPointerKey(const SDL_KeyboardEvent& event) {
  const SDL_Keysym& key = event.keysym;
  const bool down = event.type == SDL_KEYDOWN;
  if (down && key.sym == SDLK_k && (key.mod & KMOD_CTRL) != 0 &&
      (key.mod & (KMOD_ALT | KMOD_GUI)) == 0) {
    if (event.repeat != 0) return true;
    const uint16_t before = allButtons();
    keyboardPointer_.toggle();
    announce(keyboardPointer_.on()
                 ? "keyboard pointer: arrows move, Space left, Enter right (Ctrl+K: off)"
                 : "keyboard pointer off: the keys are the game's");
    if (allButtons() != before) add(InputEvent::buttonMask(allButtons()));
    return true;
  }
  if (!keyboardPointer_.on() || (key.mod & (KMOD_CTRL | KMOD_ALT | KMOD_GUI)) != 0) return false;
  const uint16_t before = allButtons();
  if (!keyboardPointer_.key(key.sym, down)) return false;
  // Space's text, which comes after its press, is the pointer's too.
  if (down && key.sym == SDLK_SPACE) textSwallowed_ = true;
  if (allButtons() != before) add(InputEvent::buttonMask(allButtons()));
  glideIfHeld();
  return true;
}

void DesktopHost::takeGamepadEvent(const SDL_Event& event) {
  if (!gamepads_) return;
  const uint16_t before = allButtons();
  Gamepads::Change change = gamepads_->take(event);
  if (allButtons() != before) add(InputEvent::buttonMask(allButtons()));
  if (change.escape) {
    // Start is Esc, for the game or for the host as the key would be.
    SDL_KeyboardEvent escape{};
    escape.type = SDL_KEYDOWN;
    escape.state = SDL_PRESSED;
    escape.keysym.sym = SDLK_ESCAPE;
    escape.keysym.scancode = SDL_SCANCODE_ESCAPE;
    keyDown(escape);
  }
  glideIfHeld();
}

GlideDirection DesktopHost::heldDirection() const {
  GlideDirection keys = keyboardPointer_.direction();
  GlideDirection pads = gamepads_ ? gamepads_->direction() : GlideDirection{};
  return {std::clamp(keys.x + pads.x, -1.0, 1.0), std::clamp(keys.y + pads.y, -1.0, 1.0)};
}

void DesktopHost::glideIfHeld() {
  if (heldDirection().still() || gliding_.load()) return;
  gliding_.store(true);
  // The first step at once, the next ones at the timer's ticks.
  glideTick();
  glideTimer_ = SDL_AddTimer(static_cast<Uint32>(PointerGlide::Tick.count()), tickAgain, this);
}

void DesktopHost::glideTick() {
  GlideDirection direction = heldDirection();
  if (direction.still()) {
    // The timer goes now, not at its next tick: a push that comes at once starts one of its
    // own, and two would move the pointer twice as fast.
    gliding_.store(false);
    if (glideTimer_ != 0) SDL_RemoveTimer(glideTimer_);
    glideTimer_ = 0;
    glide_.step(direction);
    return;
  }
  if (glide_.step(direction)) add(InputEvent::pointer(glide_.x(), glide_.y()));
}

uint16_t DesktopHost::allButtons() const {
  return static_cast<uint16_t>(buttons_ | keyboardPointer_.buttons() |
                               (gamepads_ ? gamepads_->buttons() : 0));
}
