/*
 * Reads a script's text line by line into timed events and the settings of the PC it runs on. Each
 * line is checked for plain text, loses its comment, is split into words and goes to parseLine,
 * which tries the settings first and then the events. The parser carries the script's time and the
 * held buttons from line to line, and add() stamps events with that time. The first error is kept
 * and ends the reading. ScriptReader offers this a line at a time, parseScript for a whole text.
 */
#include "host/common/script.h"

#include <memory>
#include <optional>
#include <utility>

#include "host/common/game_files.h"
#include "host/common/shown_bytes.h"
#include "host/common/time_text.h"

namespace {

// The words are views into line, so they last no longer than its text. A run of blanks counts as
// one, and since '\r' is a blank, lines ended by CR LF read the same as others.
std::vector<std::string_view> wordsOf(std::string_view line) {
  std::vector<std::string_view> words;
  size_t i = 0;
  auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; };
  while (i < line.size()) {
    while (i < line.size() && blank(line[i]))
      ++i;
    size_t start = i;
    while (i < line.size() && !blank(line[i]))
      ++i;
    if (i > start) words.push_back(line.substr(start, i - start));
  }
  return words;
}

// A word as it can be shown in a message: control and other bytes as \xNN, long words cut.
std::string shown(std::string_view word) {
  return "'" + shownBytes(word, 40) + "'";
}

// Gives -1 for a character that is no hexadecimal digit; callers test for that before they use the
// value.
int hexDigit(char c) {
  return c >= '0' && c <= '9'   ? c - '0'
         : c >= 'a' && c <= 'f' ? c - 'a' + 10
         : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                : -1;
}

// The two failures are kept apart so that the message can say whether the word or its size was
// wrong.
enum class Number { Ok, NotANumber, OutOfRange };

// An optional minus sign and decimal digits, checked against an inclusive range.
Number readNumber(std::string_view word, int64_t low, int64_t high, int64_t& value) {
  bool negative = !word.empty() && word[0] == '-';
  std::string_view digits = negative ? word.substr(1) : word;
  if (digits.empty()) return Number::NotANumber;
  int64_t magnitude = 0;
  bool huge = false;
  for (char c : digits) {
    if (c < '0' || c > '9') return Number::NotANumber;
    // Past this bound the number stops growing, so no length of digits can overflow it. The loop
    // still runs on, so that a long word with a letter at its end is NotANumber and not
    // OutOfRange.
    if (magnitude > 1'000'000'000'000ll)
      huge = true;
    else
      magnitude = magnitude * 10 + (c - '0');
  }
  value = negative ? -magnitude : magnitude;
  if (huge || value < low || value > high) return Number::OutOfRange;
  return Number::Ok;
}

}  // namespace

// The state of one reading: the script built so far, the time reached and the buttons held.
// Handlers report trouble through fail() and return; line() then sees that the script is no longer
// ok and takes nothing more.
class ScriptParser {
 public:
  // The count starts one below firstLine because line() counts up before it uses the number.
  ScriptParser(std::string fileName, uint64_t firstLine)
      : fileName_(std::move(fileName)), firstLine_(firstLine), lineNumber_(firstLine - 1) {}

  // Takes the next line without its line end; lineEnded tells whether it had one. False means that
  // an error is set and the caller can stop.
  bool line(std::string_view line, bool lineEnded) {
    if (!script_.ok()) return false;
    ++lineNumber_;
    line_ = lineNumber_;
    if (lineNumber_ == firstLine_) recording_ = line.starts_with(RecordingFirstLine);
    // A recording cut short could still parse with a wrong meaning: "at 2017.000001" cut to "at
    // 2017" is a good line. A script written by hand may lack its last line end, and the empty
    // piece after a final line end is no fault.
    if (!lineEnded && recording_ && !line.empty()) {
      fail("the last line has no line end: the recording was cut off in the middle of it");
      return false;
    }
    // Runs before the comment is cut off, so the length limit and the ban on control bytes hold
    // for comments too.
    if (!plainText(line)) return false;
    size_t comment = line.find('#');
    // A '#' cuts the line wherever it stands, even inside a word; a parameter that holds one must
    // be written with \x23.
    if (comment != std::string_view::npos) line = line.substr(0, comment);
    parseLine(wordsOf(line));
    return script_.ok();
  }

  // Moves out what has gathered since the last call, leaving the list empty and the time, buttons
  // and settings as they are. A later finish() therefore holds just the events not yet taken.
  std::vector<ScriptEvent> takeEvents() { return std::exchange(script_.events, {}); }
  const Script& script() const { return script_; }

  // The end time counts waits after the last event. A failed script gives up its remaining events,
  // so that no half script is run. The script is moved out, so this is the last call on a parser.
  Script finish() {
    script_.endTime = now_;
    if (!script_.ok()) script_.events.clear();
    return std::move(script_);
  }

 private:
  // Keeps the first error: a later one may merely follow from it.
  void fail(const std::string& what) {
    if (script_.ok())
      script_.error = std::string(fileName_) + ":" + std::to_string(line_) + ": " + what;
  }

  // The count includes the verb itself, so "move X Y" is 3. Callers index words only after this
  // has given true.
  bool wordCount(const std::vector<std::string_view>& words, size_t count, const char* usage) {
    if (words.size() == count) return true;
    fail(std::string(words.size() < count ? "missing words: expected '"
                                          : "too many words: expected '") +
         usage + "'");
    return false;
  }

  // Gives the number when it lies in low..high, both included; otherwise the error is already set
  // and the caller has just to return.
  std::optional<int> number(std::string_view word, const char* what, int low, int high) {
    int64_t value = 0;
    switch (readNumber(word, low, high, value)) {
      case Number::Ok:
        return static_cast<int>(value);
      case Number::NotANumber:
        fail(std::string(what) + " " + shown(word) + " is not a number");
        return std::nullopt;
      case Number::OutOfRange:
        fail(std::string(what) + " " + shown(word) + " is out of range " + std::to_string(low) +
             ".." + std::to_string(high));
        return std::nullopt;
    }
    return std::nullopt;
  }

  // A script is short lines of text; anything else is not a script at all (a binary file, a
  // picture given by mistake).
  bool plainText(std::string_view line) {
    if (line.size() > MaxScriptLineBytes) {
      fail("the line is longer than " + std::to_string(MaxScriptLineBytes) + " bytes");
      return false;
    }
    for (size_t i = 0; i < line.size(); ++i) {
      auto c = static_cast<unsigned char>(line[i]);
      bool allowed = c >= 0x20 || c == '\t' || c == '\r' || c == '\v' || c == '\f';
      if (!allowed) {
        fail("a control byte " + shown(line.substr(i, 1)) + " in column " + std::to_string(i + 1) +
             ": not a text file");
        return false;
      }
    }
    return true;
  }

  // Gives the button's bit in the mask that buttons_ holds: 1 for left, 2 for right.
  std::optional<uint16_t> button(std::string_view word) {
    if (word == "left") return uint16_t{1};
    if (word == "right") return uint16_t{2};
    fail("unknown button " + shown(word) + " (left or right)");
    return std::nullopt;
  }

  // Events go in through here, so they take the current time and line, and their times never
  // decrease as long as now_ does not.
  void add(ScriptEvent event) {
    event.time = now_;
    event.line = line_;
    script_.events.push_back(std::move(event));
  }

  void addMove(int x, int y) {
    ScriptEvent event;
    event.kind = ScriptEvent::Move;
    event.x = x;
    event.y = y;
    add(event);
  }

  // The event holds the whole state of both buttons, not the change: pressing right while left is
  // held gives 3.
  void addButtons() {
    ScriptEvent event;
    event.kind = ScriptEvent::Buttons;
    event.buttons = buttons_;
    add(event);
  }

  void advance(MachineTime time) {
    // Compared by subtraction, so that a large time cannot overflow the sum. now_ stays at or
    // below MaxScriptTime here and in parseAt, so the difference is not negative.
    if (time > MaxScriptTime - now_) {
      fail("the script runs longer than 4 hours");
      return;
    }
    now_ += time;
  }

  // A closing 's' means seconds: "wait 2s" and "wait 2000" are the same. A lone "s" leaves no
  // digits and is not a number. The upper limit is put in the same unit as the number, before it
  // becomes a MachineTime.
  void parseWait(std::string_view amount) {
    bool seconds = !amount.empty() && amount.back() == 's';
    std::string_view digits = seconds ? amount.substr(0, amount.size() - 1) : amount;
    int64_t value = 0;
    const int64_t high =
        seconds ? std::chrono::duration_cast<std::chrono::seconds>(MaxScriptTime).count()
                : std::chrono::duration_cast<std::chrono::milliseconds>(MaxScriptTime).count();
    switch (readNumber(digits, 0, high, value)) {
      case Number::Ok:
        advance(seconds ? MachineTime(std::chrono::seconds(value))
                        : MachineTime(std::chrono::milliseconds(value)));
        return;
      case Number::NotANumber:
        fail("wait " + shown(amount) + " is not a time (N milliseconds or Ns seconds)");
        return;
      case Number::OutOfRange:
        fail("wait " + shown(amount) + " is out of range (at most 4 hours)");
        return;
    }
  }

  // One line becomes three events: the move and the press at the current time, the release
  // ClickHold later. The script's time stays at the release, so the next event cannot fall inside
  // the click.
  void parseClick(const std::vector<std::string_view>& words, uint16_t bit, const char* usage) {
    if (!wordCount(words, 3, usage)) return;
    auto x = number(words[1], "X", 0, 319);
    if (!x) return;
    auto y = number(words[2], "Y", 0, 199);
    if (!y) return;
    addMove(*x, *y);
    buttons_ = static_cast<uint16_t>(buttons_ | bit);
    addButtons();
    advance(ClickHold);
    // Just this button's bit is cleared; the other one, if an earlier press holds it, stays down.
    buttons_ = static_cast<uint16_t>(buttons_ & ~bit);
    addButtons();
  }

  // The machine's lines come before the script's first event or wait, each once.
  bool settingAllowed(std::string_view verb, bool given) {
    if (sawEventOrTime_) {
      fail("'" + std::string(verb) + "' names the PC: it comes before the first event or wait");
      return false;
    }
    if (given) {
      // Both verbs of a pair fill one setting, so the message names that setting: no-sound-card
      // after sound-port 220 says that the sound-port is given twice.
      const std::string_view named = verb == "no-sound-card"      ? "sound-port"
                                     : verb == "no-settings-file" ? "settings-file"
                                                                  : verb;
      fail("the PC's " + std::string(named) + " is given twice");
      return false;
    }
    return true;
  }

  // True means that the verb was a setting and the line is dealt with, even when it failed; the
  // error is then in the script. False is for other verbs alone, which parseLine goes on to try as
  // events.
  bool parseSetting(const std::vector<std::string_view>& words) {
    std::string_view verb = words[0];
    ScriptSettings& settings = script_.settings;
    if (verb == "clock") {
      if (!settingAllowed(verb, settings.clock.has_value())) return true;
      if (!wordCount(words, 2, "clock HH:MM:SS.cc")) return true;
      auto clock = clockNamed(words[1]);
      if (!clock)
        fail("clock " + shown(words[1]) + " is not a time of day HH:MM:SS or HH:MM:SS.cc");
      else
        settings.clock = *clock;
    } else if (verb == "sound-port" || verb == "no-sound-card") {
      if (!settingAllowed(verb, settings.soundCard.has_value())) return true;
      if (verb == "no-sound-card") {
        // An empty SoundCard still fills the optional, so "no card" differs from "not named" and a
        // sound-port line after it is refused.
        if (wordCount(words, 1, "no-sound-card")) settings.soundCard = ScriptSettings::SoundCard{};
        return true;
      }
      if (!wordCount(words, 2, "sound-port HEX")) return true;
      auto port = soundPortNamed(words[1]);
      if (!port)
        fail("sound-port " + shown(words[1]) +
             " is not a card's port (210 to 280 in steps of 10, hexadecimal)");
      else
        settings.soundCard = ScriptSettings::SoundCard{*port};
    } else if (verb == "free-memory") {
      if (!settingAllowed(verb, settings.freeMemory.has_value())) return true;
      if (!wordCount(words, 2, "free-memory BYTES")) return true;
      auto bytes = freeMemoryNamed(words[1]);
      if (!bytes)
        fail("free-memory " + shown(words[1]) + " is not a number of bytes 0..655360");
      else
        settings.freeMemory = *bytes;
    } else if (verb == "no-mouse") {
      if (!settingAllowed(verb, settings.noMouse)) return true;
      if (wordCount(words, 1, "no-mouse")) settings.noMouse = true;
    } else if (verb == "settings-file" || verb == "no-settings-file") {
      if (!settingAllowed(verb, settings.settingsFile.has_value())) return true;
      if (verb == "no-settings-file") {
        if (wordCount(words, 1, "no-settings-file"))
          settings.settingsFile = ScriptSettings::SettingsFile{};
        return true;
      }
      if (!wordCount(words, 2, "settings-file WORD")) return true;
      auto content =
          words[1] == "\"\"" ? std::optional<std::string>("") : unescaped(verb, words[1]);
      if (content) settings.settingsFile = ScriptSettings::SettingsFile{*content};
    } else if (verb == "arg") {
      // Passing false lets arg come more than once; the parameters keep the order of their lines.
      if (!settingAllowed(verb, false)) return true;
      if (!wordCount(words, 2, "arg WORD")) return true;
      // An empty parameter has no word of its own.
      auto parameter =
          words[1] == "\"\"" ? std::optional<std::string>("") : unescaped(verb, words[1]);
      if (!parameter) return true;
      // Created at the first arg, so that a script without one leaves the machine's own parameters
      // alone.
      if (!settings.parameters) settings.parameters.emplace();
      settings.parameters->push_back(*parameter);
    } else {
      return false;
    }
    return true;
  }

  // \xNN for a byte; any other character as itself.
  std::optional<std::string> unescaped(std::string_view verb, std::string_view word) {
    std::string out;
    for (size_t i = 0; i < word.size(); ++i) {
      if (word[i] != '\\') {
        out += word[i];
        continue;
      }
      int value = 0;
      // The backslash, the 'x' and both digits must fit: at i, the digits stand at i + 2 and i +
      // 3. For "\x20" they give 2 * 16 + 0 = 32, a blank.
      bool good = i + 3 < word.size() && word[i + 1] == 'x';
      for (size_t k = i + 2; good && k < i + 4; ++k) {
        char c = word[k];
        int digit = hexDigit(c);
        good = digit >= 0;
        value = value * 16 + digit;
      }
      if (!good) {
        fail(std::string(verb) + " " + shown(word) +
             ": a '\\' starts \\xNN, a byte in two hexadecimal digits");
        return std::nullopt;
      }
      out += static_cast<char>(value);
      // Steps over the 'x' and the digits; the loop's own step passes the backslash.
      i += 3;
    }
    return out;
  }

  // Sets the time since power-on, where wait adds to it. The whole part and the decimals are read
  // as separate integers, so no rounding creeps in and a recorded nanosecond comes back exactly.
  void parseAt(std::string_view word) {
    // Milliseconds, and up to six decimals: the nanoseconds of the logs' times.
    std::string_view whole = word, fraction;
    if (size_t dot = word.find('.'); dot != std::string_view::npos) {
      whole = word.substr(0, dot);
      fraction = word.substr(dot + 1);
    }
    const int64_t mostMillis =
        std::chrono::duration_cast<std::chrono::milliseconds>(MaxScriptTime).count();
    int64_t millis = 0, part = 0;
    // readNumber would take a minus sign, so it is refused by hand in both parts: "5.-3" is no
    // time. A dot needs digits on both sides, so "5." and ".5" fail as well.
    bool good = !whole.empty() && whole[0] != '-' && fraction.size() <= 6 &&
                (word.find('.') == std::string_view::npos || !fraction.empty()) &&
                readNumber(whole, 0, mostMillis, millis) == Number::Ok &&
                (fraction.empty() ||
                 (fraction[0] != '-' && readNumber(fraction, 0, 999'999, part) == Number::Ok));
    if (!good) {
      fail("at " + shown(word) +
           " is not a machine time (milliseconds since power-on, up to six decimals, at most 4 "
           "hours)");
      return;
    }
    // Fills the decimals up to six places: in "2017.5" part is 5, multiplied five times to 500000
    // nanoseconds; in "2017.000001" it stays 1.
    for (size_t i = fraction.size(); i < 6; ++i)
      part *= 10;
    MachineTime time = std::chrono::milliseconds(millis) + MachineTime(part);
    // The range check above covers whole milliseconds alone; decimals after the highest allowed
    // value would still pass the limit.
    if (time > MaxScriptTime) {
      fail("the script runs longer than 4 hours");
      return;
    }
    // The same time again is allowed: several events may share one moment.
    if (time < now_) {
      fail("at " + shown(word) + " goes back in time: the script is at " + timeText(now_) +
           " already");
      return;
    }
    now_ = time;
  }

  // Empty and comment lines end here and do not count as the script's start, so they may stand
  // among the settings.
  void parseLine(const std::vector<std::string_view>& words) {
    if (words.empty()) return;
    if (parseSetting(words)) return;
    // Set before the verb is looked at; from here on settingAllowed refuses the lines that name
    // the PC.
    sawEventOrTime_ = true;
    std::string_view verb = words[0];
    if (verb == "at") {
      if (wordCount(words, 2, "at MS")) parseAt(words[1]);
    } else if (verb == "buttons") {
      if (!wordCount(words, 2, "buttons none|left|right|left+right")) return;
      const std::string_view w = words[1];
      // Unlike press and release, which change one bit, this replaces the whole state.
      if (w == "none")
        buttons_ = 0;
      else if (w == "left")
        buttons_ = 1;
      else if (w == "right")
        buttons_ = 2;
      else if (w == "left+right")
        buttons_ = 3;
      else {
        fail("unknown buttons " + shown(w) + " (none, left, right or left+right)");
        return;
      }
      addButtons();
    } else if (verb == "keycode") {
      if (!wordCount(words, 2, "keycode HHHH")) return;
      const std::string_view w = words[1];
      uint32_t code = 0;
      // Exactly four digits, so leading zeros must be written. The loop stops at the first bad
      // one, before its -1 can matter.
      bool good = w.size() == 4;
      for (size_t i = 0; good && i < 4; ++i) {
        char c = w[i];
        int digit = hexDigit(c);
        good = digit >= 0;
        code = code * 16 + static_cast<uint32_t>(digit);
      }
      if (!good) {
        fail("keycode " + shown(w) +
             " is not a BIOS key: four hexadecimal digits, the scan code then the ASCII code");
        return;
      }
      ScriptEvent event;
      event.kind = ScriptEvent::Key;
      // The scan code is the high byte, but BiosKey takes the ASCII code first: 2D00 is scan 2D
      // with ASCII 00.
      event.key = BiosKey{static_cast<uint8_t>(code & 0xFF), static_cast<uint8_t>(code >> 8)};
      add(event);
    } else if (verb == "wait") {
      if (wordCount(words, 2, "wait N")) parseWait(words[1]);
    } else if (verb == "move") {
      if (!wordCount(words, 3, "move X Y")) return;
      auto x = number(words[1], "X", 0, 319);
      if (!x) return;
      auto y = number(words[2], "Y", 0, 199);
      if (y) addMove(*x, *y);
    } else if (verb == "press" || verb == "release") {
      if (!wordCount(words, 2, verb == "press" ? "press left|right" : "release left|right")) return;
      auto bit = button(words[1]);
      if (!bit) return;
      buttons_ = static_cast<uint16_t>(verb == "press" ? buttons_ | *bit : buttons_ & ~*bit);
      addButtons();
    } else if (verb == "click") {
      parseClick(words, 1, "click X Y");
    } else if (verb == "rightclick") {
      parseClick(words, 2, "rightclick X Y");
    } else if (verb == "key") {
      if (!wordCount(words, 2, "key NAME")) return;
      auto code = biosKeyNamed(words[1]);
      if (!code) {
        fail("unknown key " + shown(words[1]) +
             " (a letter, a digit, or a PC key's name: esc, enter, space, tab, backspace, up, down,"
             " left, right, home, end, pageup, pagedown, insert, delete, f1..f10, kp0..kp9)");
        return;
      }
      ScriptEvent event;
      event.kind = ScriptEvent::Key;
      event.key = *code;
      add(event);
    } else if (verb == "snapshot" || verb == "screenshot") {
      if (!wordCount(words, 2, verb == "snapshot" ? "snapshot NAME" : "screenshot NAME")) return;
      // The run's own files: its report and the screen at its end.
      if (words[1] == "report") {
        fail("the snapshot name 'report' is taken by report.txt");
        return;
      }
      if (words[1] == FinalSnapshotName) {
        fail("the snapshot name 'final' is taken by the screen at the run's end");
        return;
      }
      if (!isSnapshotName(words[1])) {
        fail("bad snapshot name " + shown(words[1]) +
             " (1 to 64 letters, digits, '_', '-' or '.', not starting with '-' or '.')");
        return;
      }
      ScriptEvent event;
      // Both verbs give the same kind of event; pointerDrawn is what tells them apart later.
      event.kind = ScriptEvent::Snapshot;
      event.name = std::string(words[1]);
      event.pointerDrawn = verb == "snapshot";
      add(event);
    } else {
      fail("unknown word " + shown(verb) +
           " (wait, at, move, press, release, buttons, click, rightclick, key, keycode, snapshot,"
           " screenshot;"
           " before them clock, sound-port, no-sound-card, free-memory, no-mouse, settings-file,"
           " no-settings-file, arg)");
    }
  }

  std::string fileName_;
  uint64_t firstLine_;
  uint64_t lineNumber_;
  bool recording_ = false;  // its first line says it is a recording
  Script script_;
  // The time the script has reached; wait, at and a click's hold move it, never backwards.
  MachineTime now_{0};
  // Buttons held now, bit 1 left and bit 2 right, kept across lines so that each event can give
  // the full state.
  uint16_t buttons_ = 0;
  uint64_t line_ = 0;
  bool sawEventOrTime_ = false;
};

// The letter ranges are spelt out, so the locale has no say. '-' and '.' are allowed after the
// first character: "a.b" is good, ".b" is not.
bool isSnapshotName(std::string_view name) {
  if (name.empty() || name.size() > 64) return false;
  for (size_t i = 0; i < name.size(); ++i) {
    char c = name[i];
    bool alnum = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    bool allowed = alnum || c == '_' || (i > 0 && (c == '-' || c == '.'));
    if (!allowed) return false;
  }
  return true;
}

// Changes just what the script names; the rest of config keeps the values that the caller put
// there.
void applyScriptSettings(const ScriptSettings& settings, MachineConfig& config) {
  if (settings.clock) {
    config.clockSeconds = settings.clock->seconds;
    config.clockHundredths = settings.clock->hundredths;
  }
  // The base is copied as it stands, so a script's no-sound-card also overrides a card set in
  // config.
  if (settings.soundCard) config.soundBase = settings.soundCard->base;
  if (settings.freeMemory) config.freeMemory = *settings.freeMemory;
  if (settings.noMouse) config.mousePresent = false;
  if (settings.parameters) config.parameters = *settings.parameters;
  // The setting as the recorded game found it, in front of whatever the folders hold now.
  if (settings.settingsFile)
    config.folders.recordedFiles[SoundSettingFileName] = settings.settingsFile->content;
}

ScriptReader::ScriptReader(std::string fileName, uint64_t firstLine)
    : parser_(std::make_unique<ScriptParser>(std::move(fileName), firstLine)) {}

// Defined here because unique_ptr needs the complete ScriptParser to delete it.
ScriptReader::~ScriptReader() = default;

bool ScriptReader::line(std::string_view text, bool lineEnded) {
  return parser_->line(text, lineEnded);
}

std::vector<ScriptEvent> ScriptReader::takeEvents() {
  return parser_->takeEvents();
}

// A reference into the parser: it is good while the reader lives, and finish() moves the contents
// away.
const ScriptSettings& ScriptReader::settings() const {
  return parser_->script().settings;
}

const std::string& ScriptReader::error() const {
  return parser_->script().error;
}

Script ScriptReader::finish() {
  return parser_->finish();
}

Script parseScript(std::string_view text, std::string_view fileName, uint64_t firstLine) {
  ScriptReader reader{std::string(fileName), firstLine};
  size_t start = 0;
  // "<=" gives an empty text one empty line, and a text ending in '\n' an empty last piece.
  // Without a line end, end becomes text.size(), so start passes it and the loop stops.
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    const bool lineEnded = end != std::string_view::npos;
    if (!lineEnded) end = text.size();
    if (!reader.line(text.substr(start, end - start), lineEnded)) break;
    start = end + 1;
  }
  // Reached after an error too; the script then carries the message and no events.
  return reader.finish();
}
