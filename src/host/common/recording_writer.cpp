/*
 * Writes a session as script lines, in the words that the script parser reads back. header() comes
 * first and sets the clock of the text to zero; input(), snapshot() and screenshot() then put an
 * "at" line before their own when time has moved on. The time last written is the state they
 * share.
 */
#include "host/common/recording_writer.h"

#include <cstdio>

#include "host/common/machine_setting_words.h"
#include "host/common/pc_keys.h"
#include "host/common/script.h"
#include "host/common/time_text.h"

std::string keyLine(uint8_t ascii, uint8_t scan) {
  const BiosKey bios{ascii, scan};
  // By the key's name, when reading the name back gives exactly these codes.
  if (std::optional<std::string> name = keyNameFor(bios))
    if (biosKeyNamed(*name) == bios) return "key " + *name + "\n";
  // Eight characters of "keycode ", four digits, the line end and the closing zero make 14, so 16
  // is enough.
  char code[16];
  std::snprintf(code, sizeof code, "keycode %02X%02X\n", scan, ascii);
  return code;
}

std::string parameterWord(std::string_view parameter) {
  static const char Hex[] = "0123456789ABCDEF";
  if (parameter.empty()) return "\"\"";
  std::string word;
  for (char c : parameter) {
    auto byte = static_cast<unsigned char>(c);
    // A blank would split the word, '#' would start a comment, '\' starts an escape and two quotes
    // mean an empty word. "a b" is written a\x20b.
    if (byte > 0x20 && byte < 0x7F && c != '#' && c != '\\' && c != '"') {
      word += c;
    } else {
      word += "\\x";
      word += Hex[byte >> 4];
      word += Hex[byte & 15];
    }
  }
  return word;
}

std::string settingsFileLine(const std::optional<std::string>& content) {
  return content ? "settings-file " + parameterWord(*content) + "\n"
                 : std::string("no-settings-file\n");
}

std::string RecordingWriter::header(const MachineConfig& config, std::string_view note) {
  std::string text = std::string(RecordingFirstLine) + "\n";
  if (!note.empty()) text += "# " + std::string(note) + "\n";
  text += "clock " + clockWord({config.clockSeconds, config.clockHundredths}) + "\n";
  text += config.soundBase ? "sound-port " + soundPortWord(*config.soundBase) + "\n"
                           : std::string("no-sound-card\n");
  text += "free-memory " + std::to_string(config.freeMemory) + "\n";
  if (!config.mousePresent) text += "no-mouse\n";
  for (const std::string& parameter : config.parameters)
    text += "arg " + parameterWord(parameter) + "\n";
  written_ = MachineTime::zero();
  return text;
}

std::string RecordingWriter::at(MachineTime time) {
  // Inputs at the same moment share one "at" line, and those at time zero need none. An earlier
  // time gets no line either, since the parser refuses to go back.
  if (time <= written_) return {};
  written_ = time;
  return "at " + timeText(time) + "\n";
}

std::string RecordingWriter::input(MachineTime time, const InputEvent& event) {
  std::string text = at(time);
  switch (event.kind) {
    case InputEvent::Key:
      return text + keyLine(event.ascii, event.scan);
    case InputEvent::Pointer:
      return text + "move " + std::to_string(event.x) + " " + std::to_string(event.y) + "\n";
    case InputEvent::Buttons: {
      // The index is the button bits, 1 left and 2 right; the mask keeps it inside the four words.
      static const char* const Masks[] = {"none", "left", "right", "left+right"};
      return text + "buttons " + Masks[event.buttons & 3] + "\n";
    }
  }
  return text;
}

std::string RecordingWriter::snapshot(MachineTime time, std::string_view name) {
  return at(time) + "snapshot " + std::string(name) + "\n";
}

std::string RecordingWriter::screenshot(MachineTime time, std::string_view name) {
  return at(time) + "screenshot " + std::string(name) + "\n";
}
