/*
 * Turns the command line into options, merges them with the settings written in the script, and
 * splits the start screen's text into lines. Parsing stops at the first error, which travels in
 * the result instead of being thrown. While parsing, each machine option also marks itself as
 * given; simMachine later uses these marks to decide which script settings to drop, so it has to
 * be called with the options parseSimOptions filled in.
 */
#include "host/headless/sim_options.h"

#include "host/common/machine_setting_words.h"
#include "machine/cp437.h"

// The ranges and defaults are spelled out by hand here, so a change to them in the code needs the
// same change in this text.
const char* const SimUsage =
    "usage: zarn-sim [options] SCRIPT\n"
    "  --data DIR           the game's pictures and sounds (default: this folder when it holds\n"
    "                       them, else ZARN_DATA, else the data installed with zarn-sim)\n"
    "  --out DIR            where snapshots, report.txt and what the game saves go (default .)\n"
    "  --free-memory BYTES  conventional memory free for the program (0..655360)\n"
    "  --no-mouse           no mouse driver\n"
    "  --sound-port HEX     base port of the sound card, 210..280 (default 220)\n"
    "  --no-sound-card      no sound card\n"
    "  --clock HH:MM:SS[.cc] time of day at start (default 12:00:00)\n"
    "  --arg WORD           a command-line parameter for the program (repeatable)\n"
    "  --wav FILE           what the sound card played\n"
    "  --audio-log FILE     one line for each sound block played\n"
    "  --ports FILE         the port log\n"
    "  --screen FILE        the text screen shown before the program starts\n"
    "  --screen-colour HEX  its text attribute, background and foreground (default 07)\n"
    "  --help               this list; --version: the version and the build\n"
    "The machine options win over the script's lines of the same names (clock, sound-port,\n"
    "no-sound-card, free-memory, no-mouse, arg); any --arg replaces all of its arg lines.\n"
    "Exit code: 0 the script ran and the game ended well or was still running; 3 the game\n"
    "stopped with an exit code other than 0 (its text screen's message on standard error);\n"
    "1 an output could not be written or the run had to be stopped; 2 a bad command line,\n"
    "script or screen file.\n";

namespace {
// A text attribute in two hexadecimal digits at most ("1E", "0x1e"): background x 16 + foreground.
std::optional<uint8_t> textAttributeNamed(std::string_view word) {
  // With two digits at most the value fits a byte: "1E" gives 30, background 1 and foreground 14.
  auto value = hexNamed(word, 2);
  if (!value) return std::nullopt;
  return static_cast<uint8_t>(*value);
}
}  // namespace

SimOptionsParse parseSimOptions(const std::vector<std::string>& args) {
  SimOptionsParse result;
  SimOptions& o = result.options;
  // These remember what was seen, because the options alone cannot tell: soundBase keeps just the
  // effect of the latest sound option.
  bool sawScript = false, sawPort = false, sawNoCard = false;
  for (size_t i = 0; i < args.size() && result.ok(); ++i) {
    std::string arg = args[i];
    // A lone "-" or an empty argument counts as the script's name, not as an option.
    if (arg.size() < 2 || arg[0] != '-' || arg == "--") {
      if (arg == "--") {
        // "--" makes the next argument the script even when it starts with a dash; the arguments
        // after that are read as options again. As the last argument it adds nothing.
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
    // Split at the first equals sign, so a value may hold more of them: --arg=a=b gives the value
    // "a=b".
    if (size_t equals = arg.find('='); equals != std::string::npos) {
      name = arg.substr(0, equals);
      value = arg.substr(equals + 1);
      inlineValue = true;
    }
    // For options without a value: true when the option may take effect, else the error is set and
    // the loop ends.
    auto flag = [&]() {
      if (inlineValue) result.error = name + " takes no value";
      return !inlineValue;
    };
    // Takes the inline value or else consumes the next argument, moving i on. That argument is
    // taken even when it starts with a dash: "--out --wav" names a folder "--wav".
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
      // Catches "--out=" and an empty argument alike; the empty path stored next does no harm, as
      // the error ends the parse.
      if (value.empty()) result.error = name + " needs a file or folder name";
      into = value;
    };

    if (name == "--help" || name == "-h") {
      if (flag()) o.help = true;
    } else if (name == "--version") {
      if (flag()) o.version = true;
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
      auto attribute = textAttributeNamed(value);
      if (!attribute)
        result.error =
            "--screen-colour wants a text attribute in hexadecimal such as 1E, not '" + value + "'";
      else
        o.machine.startAttribute = *attribute;
    } else if (name == "--free-memory") {
      if (!needValue()) break;
      auto bytes = freeMemoryNamed(value);
      if (!bytes)
        result.error = "--free-memory wants a number of bytes 0..655360, not '" + value + "'";
      else
        o.machine.freeMemory = *bytes;
      // Marked even when the value was refused, which does not matter: the error has already ended
      // the parse.
      o.given.freeMemory = true;
    } else if (name == "--no-mouse") {
      if (flag()) o.machine.mousePresent = false;
      o.given.mouse = true;
    } else if (name == "--sound-port") {
      if (!needValue()) break;
      auto port = soundPortNamed(value);
      if (!port)
        result.error =
            "--sound-port wants a card's port, 210 to 280 in steps of 10 (hexadecimal), not '" +
            value + "'";
      else
        o.machine.soundBase = *port;
      sawPort = true;
      o.given.soundCard = true;
    } else if (name == "--no-sound-card") {
      // An empty soundBase is how the machine's settings say that there is no card.
      if (flag()) o.machine.soundBase.reset();
      sawNoCard = true;
      o.given.soundCard = true;
    } else if (name == "--clock") {
      if (!needValue()) break;
      auto clock = clockNamed(value);
      if (!clock) {
        result.error =
            "--clock wants HH:MM:SS or HH:MM:SS.cc (00:00:00..23:59:59.99), not '" + value + "'";
      } else {
        o.machine.clockSeconds = clock->seconds;
        o.machine.clockHundredths = clock->hundredths;
      }
      o.given.clock = true;
    } else if (name == "--arg") {
      if (!needValue()) break;
      if (value.empty() || value.find_first_of(" \t\r\n") != std::string::npos)
        result.error = "--arg wants one word without spaces";
      else
        o.machine.parameters.push_back(value);
      o.given.parameters = true;
    } else {
      result.error = "unknown option " + name;
    }
  }
  // Checked after the loop so that the order of the two options makes no difference.
  if (result.ok() && sawPort && sawNoCard)
    result.error = "--sound-port and --no-sound-card exclude each other";
  // Help and version need no script, but a bad option beside them is still an error.
  if (result.ok() && !sawScript && !o.help && !o.version) result.error = "no script given";
  return result;
}

// Settings given on the command line are taken out of the script's copy first, so that applying
// the rest cannot overwrite them.
MachineConfig simMachine(const SimOptions& options, const ScriptSettings& lines) {
  MachineConfig config = options.machine;
  ScriptSettings wanted = lines;
  if (options.given.clock) wanted.clock.reset();
  // One mark covers both sound options, so --no-sound-card also sets aside a port named in the
  // script.
  if (options.given.soundCard) wanted.soundCard.reset();
  if (options.given.freeMemory) wanted.freeMemory.reset();
  // A plain flag, not an optional: false means the script asks for nothing here.
  if (options.given.mouse) wanted.noMouse = false;
  if (options.given.parameters) wanted.parameters.reset();
  applyScriptSettings(wanted, config);
  return config;
}

// Gives an error message, empty on success; lines is filled in either case.
std::string readStartScreen(const std::string& text, std::vector<std::string>& lines) {
  lines.clear();
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
    // A newline at the very end starts no further line: "a\n" gives one line, "a\n\n" gives two
    // before the trimming.
    start = end + 1;
  }
  // Blank lines at the bottom change nothing on the screen.
  while (!lines.empty() && lines.back().find_first_not_of(' ') == std::string::npos)
    lines.pop_back();
  // An empty screen is still a screen: one blank line, not the default prompt.
  if (lines.empty()) lines.push_back("");
  // Counted after the trimming, so 30 lines whose last 5 are blank still fit.
  if (lines.size() > 25)
    return "line " + std::to_string(lines.size()) + " is below the 25 rows of the screen";
  for (size_t i = 0; i < lines.size(); ++i) {
    // Measured in decoded characters, not bytes, since a character outside ASCII takes several
    // bytes in UTF-8.
    size_t length = decodeUtf8(lines[i]).size();
    if (length > 80)
      return "line " + std::to_string(i + 1) + " has " + std::to_string(length) +
             " characters, more than the 80 columns of the screen";
  }
  return {};
}
