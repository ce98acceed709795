#include "host/web/web_host.h"

#include <emscripten.h>

#include <algorithm>
#include <cstdlib>

#include "host/desktop/pointer_arrow.h"
#include "host/desktop/text_screen_report.h"
#include "host/web/page_calls.h"
#include "machine/machine.h"

namespace {
constexpr uint64_t Millisecond = 1'000'000;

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

uint64_t WebHost::now() {
  double elapsed = emscripten_get_now() - startMillis_;
  return static_cast<uint64_t>(std::max(0.0, elapsed) * Millisecond);
}

void WebHost::sleep(uint64_t nanoseconds, bool untilInput) {
  zarn_page_sleep(toMillis(nanoseconds), untilInput ? 1 : 0);
  lastTurn_ = now();
}

void WebHost::spend(uint64_t) {
  // Real time passes by itself; the page only needs its turn now and then.
  if (now() - lastTurn_ >= TurnInterval) sleep(0, false);
}

void WebHost::waitUntil(uint64_t deadline) {
  for (uint64_t time = now(); time < deadline; time = now())
    sleep(deadline - time, false);
}

void WebHost::idle(uint64_t deadline) {
  for (uint64_t time = now(); time < deadline; time = now()) {
    uint64_t until = deadline;
    if (!inputs_.empty()) {
      if (time >= heldUntil_) return;
      until = std::min(until, heldUntil_);
    }
    sleep(until - time, inputs_.empty());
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

namespace {
void toRgba(const std::vector<uint32_t>& pixels, std::vector<uint8_t>& rgba) {
  rgba.resize(pixels.size() * 4);
  for (size_t i = 0; i < pixels.size(); ++i) {
    rgba[i * 4 + 0] = static_cast<uint8_t>(pixels[i] >> 16);
    rgba[i * 4 + 1] = static_cast<uint8_t>(pixels[i] >> 8);
    rgba[i * 4 + 2] = static_cast<uint8_t>(pixels[i]);
    rgba[i * 4 + 3] = 0xFF;
  }
}
}  // namespace

void WebHost::presentFrame(const Frame& frame) {
  if (frame.width <= 0 || frame.height <= 0) return;
  pictureWidth_ = frame.width;
  pictureHeight_ = frame.height;
  toRgba(frame.pixels, picture_);
  if (frame.pointerVisible) {
    shown_ = frame.pixels;
    // The driver's pointer is as big on the text screen as on the 320 x 200 picture.
    int size = std::max(1, frame.height / 200);
    drawPointerArrow(shown_, frame.width, frame.height, frame.pointerX, frame.pointerY, size);
    toRgba(shown_, shownRgba_);
    zarn_page_frame(shownRgba_.data(), frame.width, frame.height, 1);
  } else {
    zarn_page_frame(picture_.data(), frame.width, frame.height, 0);
  }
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
      uint8_t cells[4000];
      machine_->vga.copyTextCells(cells);
      report = textScreenReport(cells);
    }
  }
  zarn_page_ended(code, report.c_str());
  // The program's stack is put aside for good: the page shows the end and nothing runs on.
  while (true)
    zarn_page_sleep(-1, 0);
}
