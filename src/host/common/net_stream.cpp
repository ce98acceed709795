/*
 * Cuts the server's messages into lines and sorts them: recording lines become timed events for
 * the machine, marks move the limit up to which it may run, and other control lines queue for
 * takeControl. One mutex guards all the state, and receive and close wake the waiting threads
 * after changing it. Once ended_ is set no further line is read, but events, marks and control
 * lines already stored stay available.
 */
#include "host/common/net_stream.h"

#include <utility>

#include "host/common/script_input.h"
#include "host/common/shown_bytes.h"

NetStream::NetStream() = default;
NetStream::~NetStream() = default;

void NetStream::receive(std::string_view message) {
  {
    std::lock_guard lock(mutex_);
    size_t start = 0;
    while (start < message.size() && !ended_) {
      const size_t end = message.find('\n', start);
      if (end == std::string_view::npos) {
        // A message may stop in the middle of a line, so the piece waits for the next one. The
        // size limit keeps a line that has no end from growing without bound.
        partial_.append(message.substr(start));
        if (partial_.size() > MaxScriptLineBytes) fail("a line from the server is too long");
        break;
      }
      if (partial_.empty()) {
        line(message.substr(start, end - start));
      } else {
        partial_.append(message.substr(start, end - start));
        // The exchange empties partial_ for the next line, while the temporary string lives until
        // the call returns.
        line(std::exchange(partial_, {}));
      }
      start = end + 1;
    }
  }
  changed_.notify_all();
}

// Runs with mutex_ already held by receive, as does fail; locking again in either would deadlock.
void NetStream::line(std::string_view text) {
  if (!isControlLine(text)) {
    if (!reader_.line(text, true)) return fail(reader_.error());
    for (ScriptEvent& event : reader_.takeEvents()) {
      // The machine may already have run up to the mark, so an input at or before it would come
      // too late. The mark starts at -1, which lets inputs at time 0 in before the first mark.
      if (event.time <= mark_) return fail("an input came after the mark of its time");
      events_.push_back(std::move(event));
    }
    return;
  }
  LineRead<ServerLine> read = readServerLine(text);
  if (!read.line) return fail("the server sent " + read.error);
  ServerLine& control = *read.line;
  switch (control.kind) {
    case ServerLine::Mark:
      if (control.time < mark_) return fail("the server's mark went back in time");
      mark_ = control.time;
      if (!sawMark_) settings_ = reader_.settings();
      sawMark_ = true;
      // Returning here keeps marks out of the control queue.
      return;
    case ServerLine::Over:
      over_ = control.time;
      ended_ = true;
      break;
    case ServerLine::Refused:
      failed_ = "the server refused: " + control.text;
      ended_ = true;
      break;
    default:
      break;
  }
  control_.push_back(std::move(control));
}

void NetStream::fail(std::string reason) {
  // The first reason is kept, since later ones may only follow from it.
  if (failed_.empty()) failed_ = std::move(reason);
  ended_ = true;
}

void NetStream::close(std::string reason) {
  {
    std::lock_guard lock(mutex_);
    // After an over line the stream has already ended, so closing the connection then doesn't
    // count as a failure.
    if (!ended_ && failed_.empty()) failed_ = std::move(reason);
    ended_ = true;
  }
  changed_.notify_all();
}

std::optional<ScriptSettings> NetStream::settings() const {
  std::lock_guard lock(mutex_);
  return settings_;
}

MachineTime NetStream::mark() const {
  std::lock_guard lock(mutex_);
  return mark_;
}

MachineTime NetStream::behindBy(MachineTime now) const {
  std::lock_guard lock(mutex_);
  return mark_ > now ? mark_ - now : MachineTime::zero();
}

bool NetStream::waitForMark(MachineTime now, Clock::time_point deadline) {
  std::unique_lock lock(mutex_);
  changed_.wait_until(lock, deadline, [&] { return now <= mark_ || ended_; });
  // The mark is tested again because the wait also stops at the end of the stream or the deadline.
  // An ended stream still lets the machine run up to its last mark.
  return now <= mark_;
}

bool NetStream::waitForSettings(Clock::time_point deadline) {
  std::unique_lock lock(mutex_);
  changed_.wait_until(lock, deadline, [&] { return settings_.has_value() || ended_; });
  return settings_.has_value();
}

std::optional<InputEvent> NetStream::nextInput(MachineTime now) {
  std::lock_guard lock(mutex_);
  while (!events_.empty() && events_.front().time <= now) {
    const ScriptEvent event = std::move(events_.front());
    events_.pop_front();
    // Events that scriptInput gives no input for are dropped, and the search goes on to the next
    // one due.
    if (std::optional<InputEvent> input = scriptInput(event)) return input;
  }
  return std::nullopt;
}

MachineTime NetStream::nextTime() const {
  std::lock_guard lock(mutex_);
  // Skips the same events as nextInput but leaves them queued, so the time given is that of a real
  // input.
  for (const ScriptEvent& event : events_)
    if (scriptInput(event)) return event.time;
  return MachineTime::max();
}

std::vector<ServerLine> NetStream::takeControl() {
  std::lock_guard lock(mutex_);
  return std::exchange(control_, {});
}

std::optional<MachineTime> NetStream::overAt() const {
  std::lock_guard lock(mutex_);
  return over_;
}

bool NetStream::ended() const {
  std::lock_guard lock(mutex_);
  return ended_;
}

std::string NetStream::failed() const {
  std::lock_guard lock(mutex_);
  return failed_;
}
