// The volume keys: the window's title tells the new volume for a moment.
#include <chrono>
#include <string_view>

#include "host/desktop/desktop_host.h"

bool DesktopHost::volumeKey(const SDL_Keysym& key) {
  // Ctrl alone, or with Shift for the plus that shares its key with the equals sign.
  if ((key.mod & KMOD_CTRL) == 0 || (key.mod & (KMOD_ALT | KMOD_GUI)) != 0) return false;
  switch (key.sym) {
    case SDLK_MINUS:
    case SDLK_KP_MINUS:
      volume_ = stepped(volume_, -1);
      break;
    case SDLK_PLUS:
    case SDLK_EQUALS:
    case SDLK_KP_PLUS:
      volume_ = stepped(volume_, 1);
      break;
    case SDLK_m:
      volume_.muted = !volume_.muted;
      break;
    default:
      return false;
  }
  if (audio_) audio_->setVolume(volume_.heard());
  video_->setTitle(volumeTitle(volume_));
  announce(volumeTitle(volume_).substr(std::string_view("Zarn - ").size()));
  titleBackAt_ = std::chrono::steady_clock::now() + MomentShown;
  wakeWindowAfter(MomentShown);
  return true;
}

void DesktopHost::restoreTitleWhenDue() {
  if (!titleBackAt_ || std::chrono::steady_clock::now() < *titleBackAt_) return;
  video_->setTitle(title());
  titleBackAt_.reset();
}
