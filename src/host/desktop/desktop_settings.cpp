/*
 * Turns the environment's text into a DesktopSettings, asking for each variable through the
 * caller's function. An unset or empty variable is passed over in silence; an unusable value
 * leaves its field at the default and adds a line to warnings, so one bad setting never costs the
 * others. The kept window size, the volume and the folders are not read here and leave with their
 * defaults.
 */
#include "host/desktop/desktop_settings.h"

#include <cctype>
#include <cstdlib>
#include <sstream>

#include "machine/sound_card.h"

std::optional<uint16_t> blasterBasePort(const std::string& blaster) {
  std::istringstream fields(blaster);
  std::string field;
  while (fields >> field) {
    // The first field that starts with A, in either case, decides: a bad one ends the search.
    // Extraction with >> never yields an empty field, so field[0] exists.
    if (std::toupper(static_cast<unsigned char>(field[0])) != 'A') continue;
    // One to four digits after the A, so the port fits 16 bits and the casts below lose nothing.
    if (field.size() < 2 || field.size() > 5) return std::nullopt;
    uint32_t port = 0;
    for (size_t i = 1; i < field.size(); ++i) {
      char c = static_cast<char>(std::tolower(static_cast<unsigned char>(field[i])));
      if (c >= '0' && c <= '9') {
        // A220 goes 2, 34, 544, which is 0x220.
        port = port * 16 + static_cast<uint32_t>(c - '0');
      } else if (c >= 'a' && c <= 'f') {
        port = port * 16 + static_cast<uint32_t>(c - 'a' + 10);
      } else {
        return std::nullopt;
      }
    }
    if (!SoundCard::fitsAt(static_cast<uint16_t>(port))) return std::nullopt;
    return static_cast<uint16_t>(port);
  }
  return std::nullopt;
}

namespace {
bool wholeNumber(const std::string& text, int& value) {
  // Three digits at most keep value within 999, far from overflow.
  if (text.empty() || text.size() > 3) return false;
  value = 0;
  for (char c : text) {
    // A sign or a space is refused too. value may hold the digits read so far, so it counts only
    // after true.
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
  }
  return true;
}
}  // namespace

const char* environmentSetting(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0' ? value : nullptr;
}

DesktopSettings readDesktopSettings(const std::function<const char*(const char*)>& getVariable) {
  auto setting = [&getVariable](const char* name) -> const char* {
    const char* value = getVariable(name);
    return value != nullptr && *value != '\0' ? value : nullptr;
  };
  DesktopSettings settings;
  if (const char* scale = setting("ZARN_SCALE")) {
    int value = 0;
    if (wholeNumber(scale, value) && value >= 1 && value <= MaxWindowScale) {
      settings.scale = value;
    } else {
      settings.warnings += "ZARN_SCALE should be a whole number from 1 to " +
                           std::to_string(MaxWindowScale) +
                           "; using the largest that fits the desktop\n";
    }
  }
  // A switch: 1 on, 0 off; anything else is off, with a note.
  auto onOff = [&](const char* name, bool& on) {
    const char* text = setting(name);
    if (text == nullptr) return;
    std::string value = text;
    if (value == "1") {
      on = true;
    } else if (value != "0") {
      // on is not written here or for 0: both rely on the field starting false.
      settings.warnings += std::string(name) + " should be 0 or 1; using 0\n";
    }
  };
  onOff("ZARN_INTEGER_SCALE", settings.integerScale);
  onOff("ZARN_PAUSE_UNFOCUSED", settings.pauseUnfocused);
  onOff("ZARN_MUTE_UNFOCUSED", settings.muteUnfocused);
  if (const char* renderer = setting("ZARN_RENDERER")) {
    settings.renderer = rendererNamed(renderer);
    if (!settings.renderer) {
      settings.warnings +=
          "ZARN_RENDERER should be software or accelerated; choosing by the machine's GL\n";
    }
  }
  if (const char* blaster = setting("BLASTER")) {
    settings.soundBase = blasterBasePort(blaster);
    if (!settings.soundBase) {
      settings.warnings +=
          "BLASTER has no usable A field (a card's port from A210 to A280, such as A220); "
          "using port 220\n";
    }
  }
  return settings;
}
