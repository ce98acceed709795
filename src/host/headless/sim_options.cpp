#include "host/headless/sim_options.h"

#include <optional>

#include "machine/cp437.h"
#include "machine/sound_card.h"

const char* const SimUsage =
    "usage: zarn-sim [options] SCRIPT\n"
    "  --data DIR           the program's current directory\n"
    "  --out DIR            where snapshots and report.txt go (default .)\n"
    "  --free-memory BYTES  conventional memory free for the program (0..655360)\n"
    "  --no-mouse           no mouse driver\n"
    "  --sound-port HEX     base port of the sound card, 210..280 (default 220)\n"
    "  --no-sound-card      no sound card\n"
    "  --clock HH:MM:SS     time of day at start (default 12:00:00)\n"
    "  --arg WORD           a command-line parameter for the program (repeatable)\n"
    "  --wav FILE           what the sound card played\n"
    "  --audio-log FILE     one line for each sound block played\n"
    "  --ports FILE         the port log\n"
    "  --screen FILE        the text screen shown before the program starts\n"
    "  --screen-colour HEX  its text attribute, background and foreground (default 07)\n";

namespace {
constexpr uint32_t ConventionalMemory = 640 * 1024;

std::optional<uint32_t> decimal(const std::string& text, uint32_t high) {
  if (text.empty() || text.size() > 10) return std::nullopt;
  uint64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + static_cast<uint64_t>(c - '0');
  }
  if (value > high) return std::nullopt;
  return static_cast<uint32_t>(value);
}

// One to maxDigits hexadecimal digits, with 0x before them or h after them if the user likes.
std::optional<uint32_t> hexadecimal(std::string text, size_t maxDigits) {
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X'))
    text = text.substr(2);
  if (!text.empty() && (text.back() == 'h' || text.back() == 'H')) text.pop_back();
  if (text.empty() || text.size() > maxDigits) return std::nullopt;
  uint32_t value = 0;
  for (char c : text) {
    int digit = c >= '0' && c <= '9'   ? c - '0'
                : c >= 'a' && c <= 'f' ? c - 'a' + 10
                : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                       : -1;
    if (digit < 0) return std::nullopt;
    value = value * 16 + static_cast<uint32_t>(digit);
  }
  return value;
}

std::optional<uint16_t> hexPort(const std::string& text) {
  auto value = hexadecimal(text, 4);
  if (!value || !SoundCard::fitsAt(static_cast<uint16_t>(*value))) return std::nullopt;
  return static_cast<uint16_t>(*value);
}

std::optional<uint32_t> clockTime(const std::string& text) {
  uint32_t parts[3] = {0, 0, 0};
  const uint32_t limits[3] = {23, 59, 59};
  size_t start = 0;
  for (int i = 0; i < 3; ++i) {
    size_t end = i < 2 ? text.find(':', start) : text.size();
    if (end == std::string::npos) return std::nullopt;
    std::string part = text.substr(start, end - start);
    if (part.size() < 1 || part.size() > 2) return std::nullopt;
    auto value = decimal(part, limits[i]);
    if (!value) return std::nullopt;
    parts[i] = *value;
    start = end + 1;
  }
  return parts[0] * 3600 + parts[1] * 60 + parts[2];
}
}  // namespace

SimOptionsParse parseSimOptions(const std::vector<std::string>& args) {
  SimOptionsParse result;
  SimOptions& o = result.options;
  bool sawScript = false, sawPort = false, sawNoCard = false;
  for (size_t i = 0; i < args.size() && result.ok(); ++i) {
    std::string arg = args[i];
    if (arg.size() < 2 || arg[0] != '-' || arg == "--") {
      if (arg == "--") {
        if (i + 1 >= args.size()) break;
        arg = args[++i];
      }
      if (sawScript) {
        result.error = "more than one script given: " + arg;
        break;
      }
      o.script = arg;
      sawScript = true;
      continue;
    }
    std::string name = arg, value;
    bool inlineValue = false;
    if (size_t equals = arg.find('='); equals != std::string::npos) {
      name = arg.substr(0, equals);
      value = arg.substr(equals + 1);
      inlineValue = true;
    }
    auto flag = [&]() {
      if (inlineValue) result.error = name + " takes no value";
      return !inlineValue;
    };
    auto needValue = [&]() {
      if (inlineValue) return true;
      if (i + 1 >= args.size()) {
        result.error = name + " needs a value";
        return false;
      }
      value = args[++i];
      return true;
    };
    auto path = [&](std::filesystem::path& into) {
      if (!needValue()) return;
      if (value.empty()) result.error = name + " needs a file or folder name";
      into = value;
    };

    if (name == "--help" || name == "-h") {
      if (flag()) o.help = true;
    } else if (name == "--data") {
      path(o.dataDir);
    } else if (name == "--out") {
      path(o.outDir);
    } else if (name == "--wav") {
      path(o.wavFile);
    } else if (name == "--audio-log") {
      path(o.audioLogFile);
    } else if (name == "--ports") {
      path(o.portsFile);
    } else if (name == "--screen") {
      path(o.screenFile);
    } else if (name == "--screen-colour") {
      if (!needValue()) break;
      auto attribute = hexadecimal(value, 2);
      if (!attribute)
        result.error =
            "--screen-colour wants a text attribute in hexadecimal such as 1E, not '" + value + "'";
      else
        o.machine.startAttribute = static_cast<uint8_t>(*attribute);
    } else if (name == "--free-memory") {
      if (!needValue()) break;
      auto bytes = decimal(value, ConventionalMemory);
      if (!bytes)
        result.error = "--free-memory wants a number of bytes 0..655360, not '" + value + "'";
      else
        o.machine.freeMemory = *bytes;
    } else if (name == "--no-mouse") {
      if (flag()) o.machine.mousePresent = false;
    } else if (name == "--sound-port") {
      if (!needValue()) break;
      auto port = hexPort(value);
      if (!port)
        result.error =
            "--sound-port wants a card's port, 210 to 280 in steps of 10 (hexadecimal), not '" +
            value + "'";
      else
        o.machine.soundBase = *port;
      sawPort = true;
    } else if (name == "--no-sound-card") {
      if (flag()) o.machine.soundBase.reset();
      sawNoCard = true;
    } else if (name == "--clock") {
      if (!needValue()) break;
      auto seconds = clockTime(value);
      if (!seconds)
        result.error = "--clock wants HH:MM:SS (00:00:00..23:59:59), not '" + value + "'";
      else
        o.machine.clockSeconds = *seconds;
    } else if (name == "--arg") {
      if (!needValue()) break;
      if (value.empty() || value.find_first_of(" \t\r\n") != std::string::npos)
        result.error = "--arg wants one word without spaces";
      else
        o.machine.parameters.push_back(value);
    } else {
      result.error = "unknown option " + name;
    }
  }
  if (result.ok() && sawPort && sawNoCard)
    result.error = "--sound-port and --no-sound-card exclude each other";
  if (result.ok() && !sawScript && !o.help) result.error = "no script given";
  return result;
}

std::string readStartScreen(const std::string& text, std::vector<std::string>& lines) {
  lines.clear();
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
    start = end + 1;
  }
  // Blank lines at the bottom change nothing on the screen.
  while (!lines.empty() && lines.back().find_first_not_of(' ') == std::string::npos)
    lines.pop_back();
  // An empty screen is still a screen: one blank line, not the default prompt.
  if (lines.empty()) lines.push_back("");
  if (lines.size() > 25)
    return "line " + std::to_string(lines.size()) + " is below the 25 rows of the screen";
  for (size_t i = 0; i < lines.size(); ++i) {
    size_t length = decodeUtf8(lines[i]).size();
    if (length > 80)
      return "line " + std::to_string(i + 1) + " has " + std::to_string(length) +
             " characters, more than the 80 columns of the screen";
  }
  return {};
}
