/*
 * Turns the text lines that a game's client and server exchange into ClientLine and ServerLine
 * values, and back into text. Each reader first limits the length, then splits the line into words
 * and picks a branch by the first word; the small parsers above it return nothing for a bad field,
 * and the branch turns that into a refusal with a reason. The writers add the newline that the
 * readers expect to be gone already. No state is kept, so a new kind of line needs its reader
 * branch, its writer case and, from the server, its entry in ServerWords.
 */
#include "host/common/net_message.h"

#include <array>
#include <cstdio>
#include <vector>

#include "host/common/script.h"
#include "host/common/shown_bytes.h"
#include "host/common/time_text.h"

namespace {

// The longest text of an error or refused line the server makes; a reason, not a story.
constexpr size_t MaxReasonBytes = 200;

// Words split at single blanks: a control line is written by a program, never by hand, so two
// blanks, a tab or a blank at an end is a line that is not one of ours.
std::optional<std::vector<std::string_view>> wordsOf(std::string_view text) {
  // The views point into the caller's text, so that text must outlive them. A successful result
  // holds at least one word and no empty ones, which is why the readers may use words[0]
  // unchecked.
  std::vector<std::string_view> words;
  size_t start = 0;
  while (true) {
    const size_t blank = text.find(' ', start);
    // For the last word blank is npos, and substr cuts the huge count down to what is left. Two
    // blanks in a row, as in "move  1 2", give an empty word here and so no result.
    const std::string_view word = text.substr(start, blank - start);
    if (word.empty()) return std::nullopt;
    words.push_back(word);
    if (blank == std::string_view::npos) return words;
    start = blank + 1;
  }
}

std::optional<uint64_t> decimal(std::string_view word, uint64_t most) {
  // Nineteen digits reach at most 9999999999999999999, which fits in 64 bits, so the loop can't
  // overflow and the range test can wait until the end. Leading zeros pass: "007" is 7.
  if (word.empty() || word.size() > 19) return std::nullopt;
  uint64_t value = 0;
  for (char c : word) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + static_cast<uint64_t>(c - '0');
  }
  if (value > most) return std::nullopt;
  return value;
}

bool printable(std::string_view text) {
  // Bytes above 0x7F fail either way: they are negative where char is signed and above 0x7E where
  // it is not.
  for (char c : text)
    if (c < 0x20 || c > 0x7E) return false;
  return true;
}

// The index is the button mask itself: left is 1, right is 2 and both are 3. Reordering the words
// would change what a line means.
constexpr std::array<const char*, 4> ButtonWords = {"none", "left", "right", "left+right"};

std::optional<uint16_t> buttonsNamed(std::string_view word) {
  for (size_t i = 0; i < ButtonWords.size(); ++i)
    if (word == ButtonWords[i]) return static_cast<uint16_t>(i);
  return std::nullopt;
}

std::optional<InputEvent> keycodeOf(std::string_view word) {
  // frameHashFromText takes 1 to 16 digits, so a word that isn't exactly four long is swapped for
  // an empty one, which it refuses.
  std::optional<uint64_t> code = frameHashFromText(word.size() == 4 ? word : std::string_view{});
  if (!code) return std::nullopt;
  // The low byte is the character and the high byte the scan code: "011B" passes 0x1B, then 0x01.
  // clientLineText writes them in the same order, scan code first.
  return InputEvent::key(static_cast<uint8_t>(*code & 0xFF), static_cast<uint8_t>(*code >> 8));
}

std::optional<InputEvent> pointerAt(std::string_view xWord, std::string_view yWord) {
  std::optional<uint64_t> x = decimal(xWord, 319), y = decimal(yWord, 199);
  if (!x || !y) return std::nullopt;
  return InputEvent::pointer(static_cast<int>(*x), static_cast<int>(*y));
}

// Line can't be deduced from the arguments, so each caller names it. The offending text goes
// through shownBytes with a limit of 60 before it is quoted in the reason.
template <typename Line>
LineRead<Line> refused(std::string_view text, const char* why) {
  return {std::nullopt, std::string(why) + ": \"" + shownBytes(text, 60) + "\""};
}

template <typename Line>
LineRead<Line> accepted(Line line) {
  return {std::move(line), {}};
}

}  // namespace

// The ranges are spelled out instead of asking the locale, so upper-case letters and accented ones
// are refused.
bool isRoomName(std::string_view name) {
  if (name.size() < RoomNameMinChars || name.size() > RoomNameMaxChars) return false;
  for (char c : name)
    if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))) return false;
  return true;
}

// Only lower-case digits count here, unlike in frameHashFromText, which also takes A to F.
bool isSeatToken(std::string_view token) {
  if (token.size() != SeatTokenChars) return false;
  for (char c : token)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  return true;
}

std::string frameHashText(uint64_t hash) {
  char text[24];
  // Padding with zeros to 16 digits matters because a digest line is refused when its hash has any
  // other length; a hash of 0x2A becomes 14 zeros and "2a".
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
  return text;
}

std::optional<uint64_t> frameHashFromText(std::string_view text) {
  // Sixteen digits of four bits fill the 64-bit value exactly, so no digit is shifted out.
  if (text.empty() || text.size() > 16) return std::nullopt;
  uint64_t value = 0;
  for (char c : text) {
    int digit = c >= '0' && c <= '9'   ? c - '0'
                : c >= 'a' && c <= 'f' ? c - 'a' + 10
                : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                       : -1;
    if (digit < 0) return std::nullopt;
    value = value << 4 | static_cast<uint64_t>(digit);
  }
  return value;
}

LineRead<ClientLine> readClientLine(std::string_view text) {
  if (text.size() > MaxScriptLineBytes) return {std::nullopt, "the line is too long"};
  std::optional<std::vector<std::string_view>> found = wordsOf(text);
  if (!found) return refused<ClientLine>(text, "not a line of the game's talk");
  const std::vector<std::string_view>& words = *found;
  const std::string_view verb = words[0];
  const size_t count = words.size();
  ClientLine line;
  // The word count must match as well as the verb, so a branch may index its words without another
  // check. A known verb with a wrong count falls through to the general refusal at the end, apart
  // from join, which has its own.
  auto is = [&](const char* name, size_t wordCount) { return verb == name && count == wordCount; };
  if (is("create", 1)) {
    line.kind = ClientLine::Create;
  } else if (is("join", 1) || (is("join", 2) && isSeatToken(words[1]))) {
    line.kind = ClientLine::Join;
    // A bare join leaves the token empty, and clientLineText turns that back into a bare join.
    if (count == 2) line.token = std::string(words[1]);
  } else if (verb == "join") {
    return refused<ClientLine>(text, "a seat's token is 32 hexadecimal digits");
  } else if (is("watch", 1)) {
    line.kind = ClientLine::Watch;
  } else if (is("bye", 1)) {
    line.kind = ClientLine::Bye;
  } else if (is("move", 3)) {
    std::optional<InputEvent> pointer = pointerAt(words[1], words[2]);
    if (!pointer) return refused<ClientLine>(text, "move X Y: X is 0..319 and Y 0..199");
    line.kind = ClientLine::Move;
    line.input = *pointer;
  } else if (is("buttons", 2)) {
    std::optional<uint16_t> mask = buttonsNamed(words[1]);
    if (!mask) return refused<ClientLine>(text, "buttons none, left, right or left+right");
    line.kind = ClientLine::Buttons;
    line.input = InputEvent::buttonMask(*mask);
  } else if (is("keycode", 2)) {
    std::optional<InputEvent> key = keycodeOf(words[1]);
    if (!key) return refused<ClientLine>(text, "keycode HHHH: four hexadecimal digits");
    line.kind = ClientLine::Keycode;
    line.input = *key;
  } else if (is("ping", 2)) {
    // The largest counter is 1844674407370955161, which has 19 digits and so passes the length
    // test in decimal. The pong branch of readServerLine uses the same limit, so a counter
    // accepted here can also be read when it is sent back.
    std::optional<uint64_t> counter = decimal(words[1], UINT64_MAX / 10);
    if (!counter) return refused<ClientLine>(text, "ping N: N is a decimal counter");
    line.kind = ClientLine::Ping;
    line.counter = *counter;
  } else if (is("digest", 3)) {
    std::optional<MachineTime> time = timeFromText(words[1]);
    // The length is tested first because frameHashFromText alone would accept a shorter hash.
    std::optional<uint64_t> hash =
        words[2].size() == 16 ? frameHashFromText(words[2]) : std::nullopt;
    if (!time || !hash) return refused<ClientLine>(text, "digest MS HEX: a time and 16 digits");
    line.kind = ClientLine::Digest;
    line.time = *time;
    line.frameHash = *hash;
  } else if (is("over", 2)) {
    std::optional<MachineTime> time = timeFromText(words[1]);
    if (!time) return refused<ClientLine>(text, "over MS: a machine time");
    line.kind = ClientLine::Over;
    line.time = *time;
  } else {
    return refused<ClientLine>(text, "not a line of the game's talk");
  }
  return accepted(std::move(line));
}

std::string clientLineText(const ClientLine& line) {
  switch (line.kind) {
    case ClientLine::Create:
      return "create\n";
    case ClientLine::Join:
      return line.token.empty() ? "join\n" : "join " + line.token + "\n";
    case ClientLine::Watch:
      return "watch\n";
    case ClientLine::Bye:
      return "bye\n";
    case ClientLine::Move:
      return "move " + std::to_string(line.input.x) + " " + std::to_string(line.input.y) + "\n";
    case ClientLine::Buttons:
      // The mask with 3 keeps the index within the four button words, whatever other bits are set.
      return std::string("buttons ") + ButtonWords[line.input.buttons & 3] + "\n";
    case ClientLine::Keycode: {
      char code[24];
      std::snprintf(code, sizeof code, "keycode %02X%02X\n", line.input.scan, line.input.ascii);
      return code;
    }
    case ClientLine::Ping:
      return "ping " + std::to_string(line.counter) + "\n";
    case ClientLine::Digest:
      return "digest " + timeText(line.time) + " " + frameHashText(line.frameHash) + "\n";
    case ClientLine::Over:
      return "over " + timeText(line.time) + "\n";
  }
  return {};
}

namespace {

// NetStream asks isControlLine, which uses this list, before it calls readServerLine. A keyword
// handled there but absent here would go to the recording's reader instead.
constexpr std::array<const char*, 9> ServerWords = {"seat", "mark", "peer",  "pointer", "desync",
                                                    "over", "pong", "error", "refused"};
// Kept in the order of ServerLine::PeerState, because the index found here is cast to that type
// and the writer indexes with it.
constexpr std::array<const char*, 3> PeerWords = {"connected", "held", "gone"};

std::optional<int> seatNumber(std::string_view word) {
  if (word == "1") return 1;
  if (word == "2") return 2;
  return std::nullopt;
}

}  // namespace

bool isControlLine(std::string_view text) {
  // Without a blank the whole text is the verb. Whole words are compared, so "marker 5" is not a
  // control line, while "mark" with a bad time still is and gets its refusal from readServerLine.
  const std::string_view verb = text.substr(0, text.find(' '));
  for (const char* word : ServerWords)
    if (verb == word) return true;
  return false;
}

LineRead<ServerLine> readServerLine(std::string_view text) {
  if (text.size() > MaxScriptLineBytes) return {std::nullopt, "the line is too long"};
  std::optional<std::vector<std::string_view>> found = wordsOf(text);
  if (!found) return refused<ServerLine>(text, "not a line of the server's");
  const std::vector<std::string_view>& words = *found;
  const std::string_view verb = words[0];
  const size_t count = words.size();
  ServerLine line;
  // Shared by mark, desync and over, which differ only in kind. The count is tested before
  // words[1] is touched, since a line may hold the verb alone.
  auto timeLine = [&](ServerLine::Kind kind) -> LineRead<ServerLine> {
    std::optional<MachineTime> time = count == 2 ? timeFromText(words[1]) : std::nullopt;
    if (!time) return refused<ServerLine>(text, "a machine time is wanted");
    line.kind = kind;
    line.time = *time;
    return accepted(std::move(line));
  };
  auto reason = [&](ServerLine::Kind kind) -> LineRead<ServerLine> {
    // The rest still starts with the blank after the verb, so fewer than two bytes means no reason
    // was given. That blank is dropped when the text is stored.
    const std::string_view rest = text.substr(verb.size());
    if (rest.size() < 2 || !printable(rest)) return refused<ServerLine>(text, "no reason given");
    line.kind = kind;
    line.text = std::string(rest.substr(1));
    return accepted(std::move(line));
  };
  if (verb == "seat") {
    line.kind = ServerLine::Seat;
    // A watcher's line leaves seat at 0, the value by which serverLineText knows to write "seat
    // watcher".
    if (count == 2 && words[1] == "watcher") return accepted(std::move(line));
    std::optional<int> seat = count == 3 ? seatNumber(words[1]) : std::nullopt;
    // A seat is set only when there are three words, so the test of words[2] is reached only when
    // that word exists.
    if (!seat || !isSeatToken(words[2]))
      return refused<ServerLine>(text, "seat 1|2 TOKEN or seat watcher");
    line.seat = *seat;
    line.token = std::string(words[2]);
    return accepted(std::move(line));
  }
  if (verb == "mark") return timeLine(ServerLine::Mark);
  if (verb == "desync") return timeLine(ServerLine::Desync);
  if (verb == "over") return timeLine(ServerLine::Over);
  if (verb == "error") return reason(ServerLine::Error);
  if (verb == "refused") return reason(ServerLine::Refused);
  if (verb == "pong") {
    std::optional<uint64_t> counter =
        count == 2 ? decimal(words[1], UINT64_MAX / 10) : std::nullopt;
    if (!counter) return refused<ServerLine>(text, "pong N");
    line.kind = ServerLine::Pong;
    line.counter = *counter;
    return accepted(std::move(line));
  }
  if (verb == "pointer") {
    std::optional<int> seat = count == 4 ? seatNumber(words[1]) : std::nullopt;
    // The coordinates are looked at only once the seat is valid, which also proves that there are
    // four words.
    std::optional<InputEvent> at = seat ? pointerAt(words[2], words[3]) : std::nullopt;
    if (!at) return refused<ServerLine>(text, "pointer N X Y");
    line.kind = ServerLine::Pointer;
    line.seat = *seat;
    line.x = at->x;
    line.y = at->y;
    return accepted(std::move(line));
  }
  if (verb == "peer" && count == 5) {
    std::optional<int> seat = seatNumber(words[1]);
    std::optional<size_t> state;
    for (size_t i = 0; i < PeerWords.size(); ++i)
      if (words[2] == PeerWords[i]) state = i;
    const bool holdingWord = words[3] == "holding=0" || words[3] == "holding=1";
    // The limit makes the later cast to 32 bits lossless. For example, "peer 2 held holding=1
    // rtt=48" gives seat 2, state index 1 (Held), holding true and 48 milliseconds.
    std::optional<uint64_t> rtt =
        words[4].starts_with("rtt=") ? decimal(words[4].substr(4), UINT32_MAX) : std::nullopt;
    if (seat && state && holdingWord && rtt) {
      line.kind = ServerLine::Peer;
      line.seat = *seat;
      line.peer = static_cast<ServerLine::PeerState>(*state);
      line.holding = words[3] == "holding=1";
      line.rttMillis = static_cast<uint32_t>(*rtt);
      return accepted(std::move(line));
    }
  }
  // Reached with a wrong word count as well as with a bad field, so both get the same hint about
  // the form.
  if (verb == "peer")
    return refused<ServerLine>(text, "peer N connected|held|gone holding=0|1 rtt=MS");
  return refused<ServerLine>(text, "not a line of the server's");
}

std::string serverLineText(const ServerLine& line) {
  switch (line.kind) {
    case ServerLine::Seat:
      return line.seat == 0 ? std::string("seat watcher\n")
                            : "seat " + std::to_string(line.seat) + " " + line.token + "\n";
    case ServerLine::Mark:
      return "mark " + timeText(line.time) + "\n";
    case ServerLine::Desync:
      return "desync " + timeText(line.time) + "\n";
    case ServerLine::Over:
      return "over " + timeText(line.time) + "\n";
    case ServerLine::Pong:
      return "pong " + std::to_string(line.counter) + "\n";
    case ServerLine::Pointer:
      return "pointer " + std::to_string(line.seat) + " " + std::to_string(line.x) + " " +
             std::to_string(line.y) + "\n";
    case ServerLine::Peer:
      // The remainder keeps the index inside PeerWords even for a value outside the enum.
      return "peer " + std::to_string(line.seat) + " " + PeerWords[line.peer % 3] +
             (line.holding ? " holding=1" : " holding=0") +
             " rtt=" + std::to_string(line.rttMillis) + "\n";
    case ServerLine::Error:
    case ServerLine::Refused: {
      std::string reason = shownBytes(line.text, MaxReasonBytes);
      // The reader refuses an error or refused line without text, so an empty reason gets a filler
      // word, for both kinds.
      if (reason.empty()) reason = "refused";
      return std::string(line.kind == ServerLine::Error ? "error " : "refused ") + reason + "\n";
    }
  }
  return {};
}
