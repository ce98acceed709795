// The window's events: the host's own keys and the window are dealt with at once; the game's
// keys, pointer and buttons wait in order for the program's next turn.
#include <cstdio>
#include <utility>

#include "host/desktop/bios_keys.h"
#include "host/desktop/desktop_host.h"
#include "host/desktop/net_session.h"

namespace {
bool pressedAlone(const SDL_Keysym& key, SDL_Keycode sym) {
  return key.sym == sym && (key.mod & (KMOD_CTRL | KMOD_ALT | KMOD_SHIFT | KMOD_GUI)) == 0;
}
}  // namespace

void DesktopHost::add(const InputEvent& input) {
  // Over the net the server stamps the player's input for every machine of the room.
  if (net_) return net_->send(input);
  // A replay takes none of the player's input until the recording is over.
  if (replaying_.load()) return;
  // Nor does a game standing still, or under F1's page; the pointer and buttons are handed
  // over as they are once it goes on.
  if (inputHeld()) {
    inputMissed_ = true;
    return;
  }
  // A press is what most of the game's sounds answer: the device is ready before the first.
  if (audio_ && input.kind != InputEvent::Pointer) audio_->wake();
  {
    std::lock_guard lock(mutex_);
    inputs_.add(input);
    inputWaiting_.store(true, std::memory_order_release);
  }
  inputArrived_.notify_one();
}

void DesktopHost::takeEvent(const SDL_Event& event) {
  switch (event.type) {
    case SDL_QUIT:
      finish(0, {});
    case SDL_WINDOWEVENT:
      if (event.window.event == SDL_WINDOWEVENT_CLOSE) finish(0, {});
      if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) video_->noteResize();
      if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
          event.window.event == SDL_WINDOWEVENT_EXPOSED) {
        video_->redraw();
      }
      if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) focusChanged(false);
      if (event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) focusChanged(true);
      if (event.window.event == SDL_WINDOWEVENT_LEAVE && !systemPointerShown_) {
        SDL_ShowCursor(SDL_ENABLE);
        systemPointerShown_ = true;
      }
      break;
    case SDL_KEYDOWN:
      keyDown(event.key);
      break;
    case SDL_KEYUP:
      keyboardPointerKey(event.key);
      break;
    case SDL_TEXTINPUT:
      // Ctrl and Alt keys were given as codes already when they went down.
      if ((SDL_GetModState() & (KMOD_CTRL | KMOD_ALT)) != 0) break;
      if (std::exchange(textSwallowed_, false)) break;
      if (auto bios = biosKeyForText(event.text.text, pressedScan_)) {
        add(InputEvent::key(bios->ascii, bios->scan));
      }
      break;
    case SDL_MOUSEMOTION:
      pointerAt(event.motion.x, event.motion.y);
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      uint16_t bit = event.button.button == SDL_BUTTON_LEFT    ? 1
                     : event.button.button == SDL_BUTTON_RIGHT ? 2
                                                               : 0;
      if (bit == 0) break;
      // For the frame log: when the press reached the window, to time it to its picture.
      if (frameLog_ != nullptr && event.type == SDL_MOUSEBUTTONDOWN)
        std::fprintf(frameLog_, "click %llu\n", wallNanoseconds());
      pointerAt(event.button.x, event.button.y);
      buttons_ = static_cast<uint16_t>(event.type == SDL_MOUSEBUTTONDOWN ? buttons_ | bit
                                                                         : buttons_ & ~bit);
      add(InputEvent::buttonMask(allButtons()));
      if (event.type == SDL_MOUSEBUTTONUP) lookForKeptSetting();
      break;
    }
    case SDL_CONTROLLERDEVICEADDED:
    case SDL_CONTROLLERDEVICEREMOVED:
    case SDL_CONTROLLERAXISMOTION:
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
      takeGamepadEvent(event);
      break;
    default:
      if (event.type == glideEvent_ && glideEvent_ != 0) glideTick();
      break;
  }
}

void DesktopHost::keyDown(const SDL_KeyboardEvent& event) {
  const SDL_Keysym& key = event.keysym;
  lookForKeptSetting();
  // F1's page and the Pause key first: the page's Esc closes the page, even in a replay.
  if (pauseKey(event)) return;
  // Esc is the one key of the player's that a replay heeds: it ends the replay at once, and
  // the game is the player's from this moment (the program's thread lets go of the recording
  // at its next turn). The Esc itself is the replay's end, not a key for the game.
  if (replaying_.load() && pressedAlone(key, SDLK_ESCAPE)) {
    if (event.repeat == 0) {
      replaying_.store(false);
      replayEndAsked_.store(true);
    }
    return;
  }
  // The host's own keys: the game never sees them.
  bool altEnter = (key.sym == SDLK_RETURN || key.sym == SDLK_KP_ENTER) && (key.mod & KMOD_ALT) != 0;
  if (altEnter || pressedAlone(key, SDLK_F11)) {
    if (event.repeat == 0) video_->toggleFullscreen();
    return;
  }
  if (pressedAlone(key, SDLK_F12)) {
    // Taken by the program's thread at its next turn, at a machine time of the run.
    if (event.repeat == 0) {
      screenshotAsked_.store(true);
      inputArrived_.notify_one();  // a program asleep through a quiet stretch wakes for it
    }
    return;
  }
  if (volumeKey(key)) return;
  if (keyboardPointerKey(event)) return;
  pressedScan_ = pcScanCode(key.scancode);
  if (auto bios = biosKeyForPress(key)) add(InputEvent::key(bios->ascii, bios->scan));
}

void DesktopHost::pointerAt(int windowX, int windowY) {
  PicturePoint point = video_->pictureUnder(windowX, windowY);
  glide_.placeAt(point.x, point.y);
  add(InputEvent::pointer(point.x, point.y));
  // Over the picture only the driver's pointer shows; over the bars the desktop's own.
  bool over = video_->overPicture(windowX, windowY);
  if (over == systemPointerShown_) {
    SDL_ShowCursor(over ? SDL_DISABLE : SDL_ENABLE);
    systemPointerShown_ = !over;
  }
}
