// The machine stood still for the player: F1's page, the Pause key, a window that lost the
// keyboard. The game's own keys and pointer wait meanwhile; the host's (full screen, F12, the
// volume) still answer.
#include <thread>

#include "host/common/sound_setting_at_power_on.h"
#include "host/desktop/desktop_host.h"
#include "host/desktop/help_page.h"

namespace {
bool alone(const SDL_Keysym& key, SDL_Keycode sym) {
  return key.sym == sym && (key.mod & (KMOD_CTRL | KMOD_ALT | KMOD_SHIFT | KMOD_GUI)) == 0;
}
}  // namespace

bool DesktopHost::pauseKey(const SDL_KeyboardEvent& event) {
  const SDL_Keysym& key = event.keysym;
  const bool help = alone(key, SDLK_F1) || (helpShown_.load() && alone(key, SDLK_ESCAPE));
  const bool pause = key.sym == SDLK_PAUSE;
  if (!help && !pause) return false;
  if (event.repeat != 0) return true;
  const bool held = inputHeld();
  if (help) {
    // Esc only closes the page: the game never sees that Esc.
    helpShown_.store(!helpShown_.load());
    if (helpShown_.load() && helpStopsClock_)
      pause_.hold(PauseReason::HelpShown);
    else
      pause_.release(PauseReason::HelpShown);
  } else if (pause_.heldFor(PauseReason::PauseKey)) {
    pause_.release(PauseReason::PauseKey);
  } else {
    pause_.hold(PauseReason::PauseKey);
  }
  wakeIdle();
  showPauseState();
  if (held && !inputHeld()) handBackPointer();
  return true;
}

void DesktopHost::focusChanged(bool focused) {
  unfocused_ = !focused;
  if (muteUnfocused_ && audio_) audio_->setVolume(unfocused_ ? 0 : volume_.heard());
  if (!pauseUnfocused_) return;
  const bool held = inputHeld();
  if (unfocused_) {
    pause_.hold(PauseReason::Unfocused);
    wakeIdle();
  } else {
    pause_.release(PauseReason::Unfocused);
  }
  showPauseState();
  if (held && !inputHeld()) handBackPointer();
}

void DesktopHost::showPauseState() {
  if (helpShown_.load()) {
    video_->showPage(helpPageLines({picturesFolder_, windowFile_}));
  } else if (pause_.held()) {
    const bool away = pause_.heldFor(PauseReason::Unfocused);
    video_->showPage({"The game stands still.", away && !pause_.heldFor(PauseReason::PauseKey)
                                                    ? "It goes on when the window is back in front."
                                                    : "Pause: go on"});
  } else {
    video_->clearPage();
  }
  if (!titleBackAt_) video_->setTitle(title());
}

void DesktopHost::wakeIdle() {
  // An idle of the program's waits for input under mutex_: taken once, the lock makes sure it
  // is waiting (or has not yet looked at the pause) before it is woken.
  { std::lock_guard lock(mutex_); }
  inputArrived_.notify_all();
}

bool DesktopHost::inputHeld() const {
  return helpShown_.load() || pause_.held();
}

void DesktopHost::handBackPointer() {
  if (!inputMissed_) return;
  inputMissed_ = false;
  add(InputEvent::pointer(glide_.x(), glide_.y()));
  add(InputEvent::buttonMask(allButtons()));
}

void DesktopHost::standStillWhilePaused() {
  auto stood = pause_.standStill();
  if (stood > Pause::Clock::duration::zero()) pace_.stoodStill(stood);
}

void DesktopHost::noteSetupPort(const std::string& title, const FolderMap& folders) {
  setupTitle_ = title;
  setupFolders_ = folders;
  if (video_) video_->setTitle(this->title());
}

void DesktopHost::lookForKeptSetting() {
  // A click or a key may have been the setup's last: the screen saves the setting when it ends.
  if (setupTitle_.empty() || !soundSettingAtPowerOn(setupFolders_)) return;
  setupTitle_.clear();
  if (!titleBackAt_) video_->setTitle(title());
}
