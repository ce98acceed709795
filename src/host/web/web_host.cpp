#include "host/web/web_host.h"

#include <emscripten.h>

#include <algorithm>
#include <cstdlib>

#include "host/common/frame_rgba.h"
#include "host/common/text_screen_text.h"
#include "host/web/page_calls.h"
#include "machine/machine.h"

namespace {
constexpr uint64_t Millisecond = 1'000'000;

// How much machine time the program may spend between two looks at the wall clock: reading
// the browser's clock costs far more than one of the program's calls into the PC.
constexpr uint64_t ClockLookInterval = 1 * Millisecond;

// A program busy without a wait (a dissolve, the computer thinking) still lets the page draw
// and take input at about the rate the browser paints.
constexpr uint64_t TurnInterval = 10 * Millisecond;

// The program sees the buttons only when it reads the driver. A mouse of the day sent a few
// dozen reports a second, so a button state lasted at least a report's time; a click made in
// no time at all would otherwise pass unseen.
constexpr uint64_t ButtonHold = 25 * Millisecond;

double toMillis(uint64_t nanoseconds) {
  return static_cast<double>(nanoseconds) / Millisecond;
}
}  // namespace

WebHost::WebHost() : startMillis_(emscripten_get_now()) {}

uint64_t WebHost::wallClock() const {
  double elapsed = emscripten_get_now() - startMillis_;
  return static_cast<uint64_t>(std::max(0.0, elapsed) * Millisecond);
}

uint64_t WebHost::now() {
  return time_;
}

void WebHost::sleep(uint64_t nanoseconds, bool untilInput) {
  zarn_page_sleep(toMillis(nanoseconds), untilInput ? 1 : 0);
  lastTurn_ = wallClock();
}

void WebHost::catchUp() {
  // Machine time never runs ahead of the wall clock: the page sleeps until it has caught up.
  for (uint64_t wall = wallClock(); wall < time_; wall = wallClock())
    sleep(time_ - wall, false);
}

void WebHost::spend(uint64_t nanoseconds) {
  time_ += nanoseconds;
  if (time_ < nextClockLook_) return;
  nextClockLook_ = time_ + ClockLookInterval;
  uint64_t wall = wallClock();
  if (wall < time_) {
    catchUp();
  } else if (wall - lastTurn_ >= TurnInterval) {
    sleep(0, false);
  }
}

void WebHost::waitUntil(uint64_t deadline) {
  time_ = std::max(time_, deadline);
  catchUp();
}

void WebHost::idle(uint64_t deadline) {
  while (time_ < deadline) {
    uint64_t until = deadline;
    if (!inputs_.empty()) {
      if (time_ >= heldUntil_) return;
      until = std::min(until, heldUntil_);
    }
    // A machine that has fallen behind the wall clock (the page was busy) moves on at once.
    uint64_t wall = wallClock();
    if (wall >= until) {
      time_ = until;
      continue;
    }
    bool waitingForInput = inputs_.empty();
    sleep(until - wall, waitingForInput);
    // Woken by its timer, the idle has run its course (a timer is never more than a grain
    // early, and the next call catches up with that); woken by input, it ends when the input came.
    time_ = waitingForInput && inputs_.empty() ? until : std::clamp(wallClock(), time_, until);
  }
}

void WebHost::add(const Input& input) {
  inputs_.push_back(input);
}

void WebHost::keyPressed(uint8_t ascii, uint8_t scan) {
  add({Input::Key, ascii, scan});
}

void WebHost::pointerAt(int x, int y) {
  add({Input::Pointer, x, y});
}

void WebHost::buttonsAre(uint16_t mask) {
  add({Input::Buttons, mask, 0});
}

void WebHost::pumpInput(Machine& machine) {
  while (!inputs_.empty() && now() >= heldUntil_) {
    Input input = inputs_.front();
    inputs_.pop_front();
    switch (input.kind) {
      case Input::Key:
        machine.keyStroke(static_cast<uint8_t>(input.a), static_cast<uint8_t>(input.b));
        break;
      case Input::Pointer:
        machine.pointerMoved(input.a, input.b);
        break;
      case Input::Buttons:
        machine.buttonsChanged(static_cast<uint16_t>(input.a));
        heldUntil_ = now() + ButtonHold;
        break;
    }
  }
}

void WebHost::presentFrame(const Frame& frame) {
  if (frame.width <= 0 || frame.height <= 0) return;
  shown_ = frameToRgba(frame);
  // F12 saves the picture as the card shows it, without the driver's pointer.
  Frame card = frame;
  card.pointerVisible = false;
  picture_ = frame.pointerVisible ? frameToRgba(card) : shown_;
  pictureWidth_ = frame.width;
  pictureHeight_ = frame.height;
  zarn_page_frame(shown_.data(), frame.width, frame.height, frame.pointerVisible ? 1 : 0);
}

std::string WebHost::screenText() const {
  if (machine_ == nullptr || !machine_->vga.textMode()) return {};
  uint8_t cells[TextScreenColumns * TextScreenRows * 2];
  machine_->vga.copyTextCells(cells);
  return textScreenUtf8(cells);
}

void WebHost::playAudioBlock(uint32_t rate, std::span<const uint8_t> samples) {
  zarn_page_audio(rate, samples.data(), static_cast<int>(samples.size()));
}

void WebHost::programExit(uint8_t code) {
  // The last screen as it stands, whether or not its frame was due yet.
  std::string report;
  if (machine_ != nullptr) {
    presentFrame(machine_->renderFrame());
    if (machine_->vga.textMode()) {
      uint8_t cells[TextScreenColumns * TextScreenRows * 2];
      machine_->vga.copyTextCells(cells);
      report = textScreenReport(cells);
    }
  }
  zarn_page_ended(code, report.c_str());
  // The program's stack is put aside for good: the page shows the end and nothing runs on.
  while (true)
    zarn_page_sleep(-1, 0);
}
