// The volume keys: the window's title tells the new volume for a moment.
#include <chrono>
#include <string_view>

#include "host/desktop/desktop_host.h"

namespace {
constexpr std::chrono::milliseconds TitleShown{1500};

Uint32 wakeWindow(Uint32, void* eventType) {
  SDL_Event event{};
  event.type = static_cast<Uint32>(reinterpret_cast<uintptr_t>(eventType));
  SDL_PushEvent(&event);
  return 0;
}
}  // namespace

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
  titleBackAt_ = std::chrono::steady_clock::now() + TitleShown;
  // A little after the moment, so that the window's thread finds it has passed.
  SDL_AddTimer(static_cast<Uint32>(TitleShown.count()) + 20, wakeWindow,
               reinterpret_cast<void*>(static_cast<uintptr_t>(wakeEvent_)));
  return true;
}

void DesktopHost::restoreTitleWhenDue() {
  if (!titleBackAt_ || std::chrono::steady_clock::now() < *titleBackAt_) return;
  video_->setTitle(title());
  titleBackAt_.reset();
}
