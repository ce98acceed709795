// Lines over the picture for a moment: the volume, a picture saved, a replay begun or ended.
// The window's thread draws them over the picture on its way to the screen, so that neither
// the card's frame, nor F12's picture, nor a recording ever holds one.
#include <chrono>
#include <utility>

#include "host/desktop/desktop_host.h"

namespace {
Uint32 wakeWindowAgain(Uint32, void* eventType) {
  SDL_Event event{};
  event.type = static_cast<Uint32>(reinterpret_cast<uintptr_t>(eventType));
  SDL_PushEvent(&event);
  return 0;
}
}  // namespace

void DesktopHost::wakeWindowAfter(std::chrono::milliseconds delay) {
  // A little after the moment, so that the window's thread finds it has passed.
  SDL_AddTimer(static_cast<Uint32>(delay.count()) + 20, wakeWindowAgain,
               reinterpret_cast<void*>(static_cast<uintptr_t>(wakeEvent_)));
}

void DesktopHost::announce(const std::string& text) {
  {
    std::lock_guard lock(mutex_);
    announcement_ = text;
  }
  // Before the window is up, the first turn of its thread shows it.
  if (wakeEvent_ == 0) return;
  SDL_Event event{};
  event.type = wakeEvent_;
  SDL_PushEvent(&event);
}

void DesktopHost::showAnnouncement() {
  std::optional<std::string> text;
  {
    std::lock_guard lock(mutex_);
    text = std::exchange(announcement_, std::nullopt);
  }
  const auto now = std::chrono::steady_clock::now();
  if (text) {
    video_->showMessage(*text);
    announcementOffAt_ = now + MomentShown;
    wakeWindowAfter(MomentShown);
  } else if (announcementOffAt_ && now >= *announcementOffAt_) {
    video_->clearMessage();
    announcementOffAt_.reset();
  }
}
