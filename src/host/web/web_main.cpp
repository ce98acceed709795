// The game in a browser tab. The page (page/page.js) fetches the data files into the folder
// ZARN_DATA names, puts the stored "zarn.inst" into the folder ZARN_STORAGE names, and calls
// main with the game's parameters and the browser's local time of day in ZARN_CLOCK (the PC's
// clock at power-on, as the window takes the desktop's); with a recording to replay it puts
// the recording in a file named by ZARN_REPLAY. In a game over the net ZARN_NET is "create" for
// the page that makes the room and "join" for the others; the socket's messages come in through
// zarn_net_receive.
#include <emscripten.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "host/common/machine_setting_words.h"
#include "host/common/program_start.h"
#include "host/common/session_replay.h"
#include "host/common/sound_setting_at_power_on.h"
#include "host/web/page_calls.h"
#include "host/web/web_host.h"
#include "host/web/web_keys.h"
#include "host/web/web_net_host.h"
#include "machine/machine.h"

namespace {
WebHost* page = nullptr;
WebNetHost* room = nullptr;  // in a game over the net
}  // namespace

// --- what the page calls, between the program's turns -------------------------------------------
extern "C" {
EMSCRIPTEN_KEEPALIVE int zarn_key(const char* code, const char* typed, int modifiers) {
  if (page == nullptr) return 0;
  auto key = biosKeyFor(code, typed, static_cast<unsigned>(modifiers));
  if (!key) return 0;
  // While a recording plays the player's keys do nothing, but Esc ends the replay at once.
  if (page->replaying()) {
    if (key->scan == 0x01) page->stopReplay();
    return 1;
  }
  page->keyPressed(key->ascii, key->scan);
  return 1;
}

EMSCRIPTEN_KEEPALIVE void zarn_pointer(int x, int y) {
  if (page != nullptr && !page->replaying()) page->pointerAt(x, y);
}

EMSCRIPTEN_KEEPALIVE void zarn_buttons(int mask) {
  if (page != nullptr && !page->replaying()) page->buttonsAre(static_cast<uint16_t>(mask & 3));
}

// The picture as the card shows it (no pointer), RGBA; its size from the two calls after.
EMSCRIPTEN_KEEPALIVE const uint8_t* zarn_picture() {
  return page != nullptr && !page->picture().empty() ? page->picture().data() : nullptr;
}
EMSCRIPTEN_KEEPALIVE int zarn_picture_width() {
  return page != nullptr ? page->pictureWidth() : 0;
}
EMSCRIPTEN_KEEPALIVE int zarn_picture_height() {
  return page != nullptr ? page->pictureHeight() : 0;
}

// The session so far as a recording.
EMSCRIPTEN_KEEPALIVE const char* zarn_recording() {
  return page != nullptr ? page->recording().c_str() : "";
}

// The player asked for the picture under this name (without ".png"): it comes back through
// zarn_page_picture at the machine's next moment.
EMSCRIPTEN_KEEPALIVE void zarn_picture_asked(const char* name) {
  if (page != nullptr) page->pictureAsked(name);
}

// How far the machine's clock has got, in milliseconds.
EMSCRIPTEN_KEEPALIVE double zarn_machine_millis() {
  return page != nullptr ? page->machineMillis() : 0;
}

// A message from the room's server: length bytes at text (a late joiner's first one holds the
// whole game so far).
EMSCRIPTEN_KEEPALIVE void zarn_net_receive(const char* text, int length) {
  if (room != nullptr && text != nullptr && length > 0)
    room->receive(std::string_view(text, static_cast<size_t>(length)));
}

// The page's socket closed: the machine runs no further than the server's last mark.
EMSCRIPTEN_KEEPALIVE void zarn_net_closed(const char* reason) {
  if (room != nullptr) room->connectionLost(reason != nullptr ? reason : "");
}

// What the text screen says, as UTF-8 lines; empty while the display shows a picture.
EMSCRIPTEN_KEEPALIVE const char* zarn_screen_text() {
  static std::string text;
  text = page != nullptr ? page->screenText() : std::string();
  return text.c_str();
}
}

int main(int argc, char** argv) {
  MachineConfig config;
  // The game's command line is the game's: every parameter the page passes goes to it.
  for (int i = 1; i < argc; ++i)
    config.parameters.emplace_back(argv[i]);
  if (const char* clock = std::getenv("ZARN_CLOCK")) {
    if (std::optional<ClockReading> reading = clockNamed(clock)) {
      config.clockSeconds = reading->seconds;
      config.clockHundredths = reading->hundredths;
    }
  }
  // The game's DOS reads the data and keeps what the game writes where the page keeps it.
  if (const char* data = std::getenv("ZARN_DATA")) config.folders.dataFolder = data;
  if (const char* storage = std::getenv("ZARN_STORAGE")) config.folders.writableFolder = storage;
  if (const char* net = std::getenv("ZARN_NET")) {
    static WebNetHost netHost;
    room = &netHost;
    page = &netHost;
    std::optional<ScriptSettings> settings = netHost.setUp(config, std::string(net) == "create");
    // The stream ended before the room's PC was known: the page says why.
    if (!settings) {
      while (true)
        zarn_page_sleep(-1, 0);
    }
    netHost.begin(config, soundSettingAtPowerOn(config.folders));
    static Machine machine(config, netHost);
    netHost.attach(machine);
    startProgram(machine);
    netHost.programExit(0, {});
  }
  static WebHost host;
  // A recording names the PC it was made on and holds the input; a bad one is not played.
  SessionReplay recording;
  if (const char* file = std::getenv("ZARN_REPLAY")) {
    std::string problem;
    if (!recording.load(file, problem)) {
      zarn_page_ended(2, problem.c_str());
      return 2;
    }
    recording.setUp(config);
    // The recording's setting, and nothing the replay saves reaches the browser's storage.
    config.folders.writesHeld = true;
  }
  host.begin(config, soundSettingAtPowerOn(config.folders));
  host.replay(std::move(recording.cursor()));
  static Machine machine(config, host);
  host.attach(machine);
  page = &host;
  startProgram(machine);
  // The program ends only through its exit; should it ever return, it ended well.
  host.programExit(0, {});
}
