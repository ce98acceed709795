#include "host/web/web_net_host.h"

#include <algorithm>

#include "host/common/net_message.h"
#include "host/common/recording_writer.h"
#include "host/common/sound_setting_at_power_on.h"
#include "host/common/time_text.h"
#include "host/web/net_calls.h"
#include "machine/machine.h"

namespace {
using std::chrono::milliseconds;

// How much machine time passes between two looks at how far behind the mark the machine is.
constexpr MachineTime FollowLookInterval = milliseconds(1);
// A machine catching up still lets the page draw, take the socket's messages and input at
// about the rate the browser paints.
constexpr WallClockPace::Clock::duration FollowTurnInterval = milliseconds(10);
// A sleep waiting for the server ends at its next message; this long at most, to look again.
constexpr MachineTime MessageWait = milliseconds(500);

std::string inputLine(ClientLine::Kind kind, const InputEvent& input) {
  ClientLine line;
  line.kind = kind;
  line.input = input;
  return clientLineText(line);
}
}  // namespace

void WebNetHost::send(const std::string& lines) {
  zarn_page_net_send(lines.c_str());
}

void WebNetHost::receive(std::string_view message) {
  stream_.receive(message);
  // The page reads the seats' news from the same message; the stream need not keep it.
  stream_.takeControl();
}

std::optional<ScriptSettings> WebNetHost::setUp(MachineConfig& config, bool creating) {
  if (creating) {
    // The room's PC is this page's: its clock, its card, the setting this browser keeps.
    RecordingWriter writer;
    send("create\n" + writer.header(config, "made by the Zarn page") +
         settingsFileLine(soundSettingAtPowerOn(config.folders)));
  }
  std::optional<ScriptSettings> settings;
  while (!(settings = stream_.settings()) && !stream_.ended())
    sleepForMessage();
  if (!settings) return std::nullopt;
  applyScriptSettings(*settings, config);
  config.folders.writesHeld = true;
  // The room's machine time 0 is now for this page's wall clock.
  pace_ = WallClockPace();
  lastTurn_ = MachineTime::zero();
  return settings;
}

void WebNetHost::keyPressed(uint8_t ascii, uint8_t scan) {
  send(inputLine(ClientLine::Keycode, InputEvent::key(ascii, scan)));
}

void WebNetHost::pointerAt(int x, int y) {
  send(inputLine(ClientLine::Move, InputEvent::pointer(x, y)));
}

void WebNetHost::buttonsAre(uint16_t mask) {
  send(inputLine(ClientLine::Buttons, InputEvent::buttonMask(mask)));
}

bool WebNetHost::mayRun(MachineTime time) {
  if (time <= markSeen_) return true;
  // After the game's end nothing more comes: the machine runs on to its own end.
  if (stream_.overAt()) return true;
  markSeen_ = stream_.mark();
  return time <= markSeen_;
}

void WebNetHost::sleepForMessage() {
  sleep(MessageWait, true);
}

void WebNetHost::awaitStream(MachineTime time) {
  while (!mayRun(time))
    sleepForMessage();
}

bool WebNetHost::catchingUp(MachineTime now) {
  if (now >= nextFollowLook_) {
    nextFollowLook_ = now + FollowLookInterval;
    following_ = stream_.catchingUp(now);
    if (following_) {
      // The wall clock's machine time 0 moves with the machine, so that it is live from where
      // it is once it has caught up.
      WallClockPace::Clock::time_point wall = WallClockPace::Clock::now();
      pace_ = WallClockPace(wall - std::chrono::duration_cast<WallClockPace::Clock::duration>(now));
      if (wall - lastFollowTurn_ >= FollowTurnInterval) {
        sleep(MachineTime::zero(), false);
        lastFollowTurn_ = WallClockPace::Clock::now();
      }
    }
  }
  return following_;
}

void WebNetHost::keepPace(MachineTime now) {
  awaitStream(now);
  lastSeen_ = now;
  if (!catchingUp(now)) WebHost::keepPace(now);
}

void WebNetHost::waitUntil(MachineTime deadline) {
  awaitStream(deadline);
  lastSeen_ = std::max(lastSeen_, deadline);
  if (!catchingUp(deadline)) WebHost::waitUntil(deadline);
}

MachineTime WebNetHost::idle(MachineTime now, MachineTime deadline, MachineTime inputFrom) {
  lastSeen_ = now;
  for (;;) {
    // The idle ends where a replay's would: at the next input's time (never before the
    // machine's own bound), or at the deadline. Once the stream has reached that moment no
    // input before it can still come, so every machine of the room ends it at the same time.
    MachineTime end = std::clamp(std::max(stream_.nextTime(), inputFrom), now, deadline);
    if (mayRun(end)) {
      waitUntil(end);
      return end;
    }
    sleepForMessage();
  }
}

std::optional<InputEvent> WebNetHost::nextInput(MachineTime now) {
  awaitStream(now);
  if (std::optional<MachineTime> at = digests_.due(now); at && machine_ != nullptr) {
    ClientLine line;
    line.kind = ClientLine::Digest;
    line.time = *at;
    line.frameHash = frameDigest(machine_->vga);
    send(clientLineText(line));
  }
  return WebHost::nextInput(now);
}

std::optional<InputEvent> WebNetHost::inputDue(MachineTime at) {
  std::optional<InputEvent> input = stream_.nextInput(at);
  if (input) {
    const ClientLine::Kind kind = input->kind == InputEvent::Key       ? ClientLine::Keycode
                                  : input->kind == InputEvent::Pointer ? ClientLine::Move
                                                                       : ClientLine::Buttons;
    std::string line = "at " + timeText(at) + " " + inputLine(kind, *input);
    line.pop_back();  // the line end
    zarn_page_net_taken(line.c_str());
  }
  return input;
}

void WebNetHost::programExit(uint8_t code, std::span<const uint8_t> textCells) {
  ClientLine line;
  line.kind = ClientLine::Over;
  line.time = machine_ != nullptr ? machine_->now() : lastSeen_;
  send(clientLineText(line));
  WebHost::programExit(code, textCells);
}
