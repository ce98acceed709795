// A game over the net in the window: the machine runs from the room's stream as it would from a
// recording, but never past the server's last mark, and sleeps for the wall clock only once it
// has caught up with the room (a watcher that came late, a player back after a drop).
#include <algorithm>
#include <thread>

#include "host/common/frame_digest.h"
#include "host/desktop/desktop_host.h"
#include "host/desktop/net_session.h"
#include "machine/machine.h"

void DesktopHost::playOverNet(std::unique_ptr<NetSession> session) {
  net_ = std::move(session);
  if (!net_) return;
  net_->onChange([this] {
    netChanged_.store(true);
    titleChanged_.store(true);
    if (wakeEvent_ == 0) return;
    SDL_Event event{};
    event.type = wakeEvent_;
    SDL_PushEvent(&event);
  });
  if (video_) video_->setTitle(title());
}

void DesktopHost::netPace(MachineTime until, bool afterCalls) {
  net_->waitToRun(until);
  if (net_->catchingUp(until)) {
    catchingUp_ = true;
    return;
  }
  if (catchingUp_) {
    // Caught up: the wall clock takes over from here, the machine's time now.
    pace_ = WallClockPace(WallClockPace::Clock::now() -
                          std::chrono::duration_cast<WallClockPace::Clock::duration>(until));
    catchingUp_ = false;
  }
  MachineTime sleep = afterCalls ? pace_.sleepAfterCalls(until) : pace_.sleepUntil(until);
  if (sleep > MachineTime::zero()) std::this_thread::sleep_for(sleep);
}

MachineTime DesktopHost::netIdle(MachineTime now, MachineTime deadline) {
  // As a replay idles, to the deadline or the stream's next input, whichever comes first; the
  // player's own input does not end it, the server's stamp on it does.
  MachineTime end = net_->idleEnd(now, deadline);
  netPace(end, false);
  return end;
}

std::optional<InputEvent> DesktopHost::netInput(MachineTime now) {
  if (net_->digestDue(now) && machine_ != nullptr)
    net_->sendDigest(now, frameDigest(machine_->vga));
  return net_->nextInput(now);
}

void DesktopHost::netWindowTurn() {
  if (!netChanged_.exchange(false)) return;
  std::vector<PicturePoint> shown;
  for (const NetSession::PeerPointer& pointer : net_->pointers())
    shown.push_back(PicturePoint{pointer.x, pointer.y});
  video_->setPeerPointers(std::move(shown));
  // The last frame again, with the other pointers where they are now.
  if (!drawing_.pixels.empty()) video_->present(drawing_);
  for (const std::string& message : net_->takeMessages())
    announce(message);
}
