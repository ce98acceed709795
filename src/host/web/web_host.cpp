#include "host/web/web_host.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <utility>

#include "host/common/frame_rgba.h"
#include "host/common/text_screen_text.h"
#include "host/web/page_calls.h"
#include "machine/machine.h"

namespace {
using std::chrono::milliseconds;

// How much machine time the program may spend between two looks at the wall clock: reading
// the browser's clock costs far more than one of the program's calls into the PC.
constexpr MachineTime ClockLookInterval = milliseconds(1);

// A program busy without a wait (a dissolve, the computer thinking) still lets the page draw
// and take input at about the rate the browser paints.
constexpr MachineTime TurnInterval = milliseconds(10);

double toMillis(MachineTime length) {
  return std::chrono::duration<double, std::milli>(length).count();
}
}  // namespace

void WebHost::sleep(MachineTime length, bool untilInput) {
  zarn_page_sleep(toMillis(length), untilInput ? 1 : 0);
  lastTurn_ = pace_.wallTime();
}

void WebHost::keepPace(MachineTime now) {
  lastSeen_ = now;
  if (now < nextClockLook_) return;
  nextClockLook_ = now + ClockLookInterval;
  MachineTime ahead = pace_.sleepAfterCalls(now);
  if (ahead > MachineTime::zero()) {
    waitUntil(now);
  } else if (pace_.wallTime() - lastTurn_ >= TurnInterval) {
    sleep(MachineTime::zero(), false);
  }
}

void WebHost::waitUntil(MachineTime deadline) {
  lastSeen_ = std::max(lastSeen_, deadline);
  // Timers come late rather than early: the last part of a wait is made of the page's turns.
  for (MachineTime left = pace_.sleepUntil(deadline); left > MachineTime::zero();
       left = pace_.sleepUntil(deadline))
    sleep(left > milliseconds(2) ? left - milliseconds(1) : MachineTime::zero(), false);
}

MachineTime WebHost::nextReady(MachineTime inputFrom) const {
  MachineTime ready = replaying() ? replay_.nextTime() : std::max(readyAt_, inputs_.heldUntil());
  return std::max(ready, inputFrom);
}

MachineTime WebHost::idle(MachineTime now, MachineTime deadline, MachineTime inputFrom) {
  lastSeen_ = now;
  while (now < deadline) {
    MachineTime until = deadline;
    bool waiting = replaying() || !inputs_.empty();
    if (waiting) {
      MachineTime ready = nextReady(inputFrom);
      if (now >= ready) return now;
      until = std::min(until, ready);
    }
    // A machine that has fallen behind the wall clock (the page was busy) moves on at once.
    MachineTime wall = pace_.wallTime();
    // Nothing due and nothing the program looks at changing: the tab sleeps through the ticks,
    // not woken at each (a wake costs the browser's processes more than the program's polls).
    // Woken past the deadline, the machine catches up with the wall clock tick by tick, as it
    // would have gone had it woken at each; input that came meanwhile is handed over at the
    // moment it came.
    // While it catches up, the ticks go by at once.
    MachineTime wakeAt = std::max(until, std::min(quietUntil_, now + LongestQuietSleep));
    if (!waiting && now >= pace_.catchingUpTo() && wakeAt > until && wall < wakeAt) {
      quietSleepEnd_ = wakeAt;
      sleep(wakeAt - wall, true);
      quietSleepEnd_.reset();
      MachineTime woke = pace_.wallTime();
      if (woke > deadline) {
        pace_.catchUpTo(std::min(woke, wakeAt));
        return deadline;
      }
      // Woken early: by input (the loop hands it over at its moment) or by F12 (the machine
      // takes the picture at its next asking, now).
      if (pictureAsked_) return std::clamp(woke, now, deadline);
      continue;
    }
    // An idle program: the time need not be kept to the millisecond, the CPU is better off.
    if (wall < until) sleep(until - wall, !waiting);
    // Woken by its timer, the idle has run its course (a timer is never more than a grain
    // early, and the next call catches up with that); woken by input, the loop goes on to the
    // moment the input is due.
    if (waiting || inputs_.empty()) now = until;
  }
  return now;
}

double WebHost::machineMillis() const {
  MachineTime reached = lastSeen_;
  if (quietSleepEnd_) reached = std::max(reached, std::min(pace_.wallTime(), *quietSleepEnd_));
  return toMillis(reached);
}

std::optional<InputEvent> WebHost::nextReplayed(MachineTime now) {
  std::optional<InputEvent> input = replay_.nextInput(now, [this](const ScriptEvent& event) {
    // The picture as the card has it at this moment, for the page to keep under the name.
    if (machine_ != nullptr) {
      const RgbaFrame& card = cardNow();
      zarn_page_snapshot(event.name.c_str(), card.picture().data(), card.width(), card.height());
    }
    // At the recording's own moment for it, so that a replay's recording is the same text.
    recorder_.picture(event.time, event.name, event.pointerDrawn);
  });
  if (replay_.over()) endReplay(false);
  return input;
}

std::optional<InputEvent> WebHost::nextInput(MachineTime now) {
  lastSeen_ = now;
  if (pictureAsked_ && machine_ != nullptr) {
    const RgbaFrame& card = cardNow();
    zarn_page_picture(pictureAsked_->c_str(), card.picture().data(), card.width(), card.height());
    recorder_.screenshot(now, *pictureAsked_);
    pictureAsked_.reset();
  }
  // The machine asks at most once at a machine time, and only after the last asking: every
  // input due by now is handed over, as zarn-sim's timetable hands them over.
  return recorder_.handOver(now, [this](MachineTime at) { return inputDue(at); });
}

std::optional<InputEvent> WebHost::inputDue(MachineTime at) {
  if (replaying()) return nextReplayed(at);
  if (inputs_.empty() || at < readyAt_) return std::nullopt;
  return inputs_.next(at);
}

void WebHost::add(const InputEvent& event) {
  // Due from the moment the page saw it: the machine time the program has reached, or the wall
  // clock's, whichever is later.
  if (inputs_.empty()) readyAt_ = std::max(lastSeen_, pace_.wallTime());
  inputs_.add(event);
}

void WebHost::keyPressed(uint8_t ascii, uint8_t scan) {
  add(InputEvent::key(ascii, scan));
}

void WebHost::pointerAt(int x, int y) {
  add(InputEvent::pointer(x, y));
}

void WebHost::buttonsAre(uint16_t mask) {
  add(InputEvent::buttonMask(mask));
}

void WebHost::begin(const MachineConfig& config, const std::optional<std::string>& soundSetting) {
  recording_.clear();
  recorder_.begin(config, "made by the Zarn page", soundSetting);
}

void WebHost::replay(ReplayCursor cursor) {
  replay_ = std::move(cursor);
  replaying_ = !replay_.over();
}

void WebHost::endReplay(bool byThePlayer) {
  if (!replaying_) return;
  replaying_ = false;
  zarn_page_replay_ended(byThePlayer ? 1 : 0);
}

void WebHost::stopReplay() {
  replay_.end();
  endReplay(true);
}

const RgbaFrame& WebHost::cardNow() {
  machine_->renderFrame(momentFrame_);
  momentRgba_.update(momentFrame_);
  return momentRgba_;
}

void WebHost::presentFrame(MachineTime now, const Frame& frame) {
  if (frame.width <= 0 || frame.height <= 0) return;
  // The canvas takes RGBA; F12 saves the picture as the card shows it, without the pointer.
  rgba_.update(frame);
  zarn_page_frame(toMillis(now), rgba_.shown().data(), rgba_.width(), rgba_.height(),
                  frame.pointerVisible ? 1 : 0);
}

std::string WebHost::screenText() const {
  if (machine_ == nullptr || !machine_->vga.textMode()) return {};
  uint8_t cells[TextScreenColumns * TextScreenRows * 2];
  machine_->vga.copyTextCells(cells);
  return textScreenUtf8(cells);
}

void WebHost::playAudioBlock(MachineTime, uint32_t rate, std::span<const uint8_t> samples) {
  zarn_page_audio(rate, samples.data(), static_cast<int>(samples.size()));
}

void WebHost::programExit(uint8_t code, std::span<const uint8_t> textCells) {
  // The last screen as it stands, whether or not its frame was due yet.
  if (machine_ != nullptr) {
    machine_->renderFrame(frame_);
    presentFrame(machine_->now(), frame_);
  }
  std::string report;
  if (textCells.size() == TextScreenColumns * TextScreenRows * 2)
    report = textScreenReport(textCells.data());
  zarn_page_ended(code, report.c_str());
  // The program's stack is put aside for good: the page shows the end and nothing runs on.
  while (true)
    zarn_page_sleep(-1, 0);
}
