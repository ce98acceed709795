/*
 * Reads the window's words for play over the net and writes a room's address back as text.
 * takeNetOptions goes through the command line once, hands an address to readRoomAddress and a
 * port to portNumber, and sets the other words aside for the game. Which words go together is
 * checked after that loop, so --watch may stand before --join. Text is checked for its characters
 * and length before it is converted, and a refusal comes back as an empty optional, with the
 * reason in problem where the function takes one.
 */
#include "host/desktop/net_options.h"

#include <algorithm>

#include "host/common/net_message.h"
#include "host/common/shown_bytes.h"

namespace {
// Keeps from std::stoul what it would throw on (no digits) or quietly accept (a sign, leading
// spaces).
bool allDigits(std::string_view text) {
  return !text.empty() &&
         std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// 1..65535; port 0 (any) only where a server picks one.
std::optional<uint16_t> portNumber(std::string_view text, bool anyAllowed) {
  // Five digits cannot overflow the unsigned long. Leading zeros count towards them: 00080 is port
  // 80, 000080 is refused.
  if (!allDigits(text) || text.size() > 5) return std::nullopt;
  unsigned long value = std::stoul(std::string(text));
  if (value > 65535 || (value == 0 && !anyAllowed)) return std::nullopt;
  return static_cast<uint16_t>(value);
}

// A colon is let through for IPv6 addresses, whose brackets readRoomAddress has taken off by then.
bool hostNameChars(std::string_view host) {
  return !host.empty() && host.size() <= 253 && std::all_of(host.begin(), host.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
           c == '-' || c == ':' || c == '_';
  });
}

std::string shown(std::string_view text) {
  return "'" + shownBytes(text, 60) + "'";
}
}  // namespace

std::optional<RoomAddress> readRoomAddress(std::string_view text, std::string& problem) {
  const std::string usage = " (HOST:PORT/ROOM, as the hosting window shows it)";
  const size_t slash = text.find('/');
  if (slash == std::string_view::npos) {
    problem = "the room's address " + shown(text) + " names no room" + usage;
    return std::nullopt;
  }
  std::string_view server = text.substr(0, slash), room = text.substr(slash + 1);
  // The last colon sets off the port: [::1]:7000/abc123 gives the host [::1] and the port 7000.
  const size_t colon = server.rfind(':');
  std::string_view host = colon == std::string_view::npos ? server : server.substr(0, colon);
  // Without brackets ::1:7000 could be an address alone or one with a port, so a bare host that
  // still holds a colon is refused.
  if (colon == std::string_view::npos || (host.find(':') != std::string_view::npos &&
                                          !(host.starts_with('[') && host.ends_with(']')))) {
    problem = "the room's address " + shown(text) + " names no port" + usage;
    return std::nullopt;
  }
  if (host.starts_with('[') && host.ends_with(']')) host = host.substr(1, host.size() - 2);
  if (!hostNameChars(host)) {
    problem = "the room's address " + shown(text) + " names no server" + usage;
    return std::nullopt;
  }
  std::optional<uint16_t> port = portNumber(server.substr(colon + 1), false);
  if (!port) {
    problem = "the port in " + shown(text) + " is not a number 1..65535" + usage;
    return std::nullopt;
  }
  if (!isRoomName(room)) {
    problem = "the room " + shown(room) + " is not a room's name (6 to 32 of a-z and 0-9)";
    return std::nullopt;
  }
  // host and room are views into the caller's text, so the result gets strings of its own.
  return RoomAddress{std::string(host), *port, std::string(room)};
}

// Brackets go back around a host with a colon, so that readRoomAddress can take the text apart
// again: ::1, 7000 and abc123 become [::1]:7000/abc123.
std::string roomAddressText(const RoomAddress& address) {
  const bool bracketed = address.host.find(':') != std::string::npos;
  return (bracketed ? "[" + address.host + "]" : address.host) + ":" +
         std::to_string(address.port) + "/" + address.room;
}

std::optional<NetOptions> takeNetOptions(std::vector<std::string>& parameters,
                                         std::string& problem) {
  NetOptions options;
  bool hosting = false, joining = false;
  std::optional<std::string> token;
  std::vector<std::string> game;
  for (size_t i = 0; i < parameters.size(); ++i) {
    const std::string& word = parameters[i];
    const bool more = i + 1 < parameters.size();
    if (word == "--host") {
      hosting = true;
      // The port may be left out, so the next word is taken only when it is all digits: 7000 is
      // the port, a file's name stays for the game, and 70000 is refused rather than passed on.
      if (more && allDigits(parameters[i + 1])) {
        options.hostPort = portNumber(parameters[++i], true);
        if (!options.hostPort) {
          problem = "--host " + shown(parameters[i]) + ": the port is not a number 0..65535";
          return std::nullopt;
        }
      }
    } else if (word == "--join") {
      if (!more) {
        problem = "--join needs the room's address, HOST:PORT/ROOM";
        return std::nullopt;
      }
      std::optional<RoomAddress> address = readRoomAddress(parameters[++i], problem);
      if (!address) return std::nullopt;
      options.join = *address;
      joining = true;
    } else if (word == "--watch") {
      options.watch = true;
    } else if (word == "--token") {
      if (!more) {
        problem = "--token needs the seat's token";
        return std::nullopt;
      }
      // Its form is checked after the loop, so a --token without --join is answered with the
      // missing --join first.
      token = parameters[++i];
    } else {
      game.push_back(word);
    }
  }
  if (hosting && joining) {
    problem = "--host and --join: a window either hosts a room or joins one";
    return std::nullopt;
  }
  if ((options.watch || token) && !joining) {
    problem = std::string(options.watch ? "--watch" : "--token") + " goes with --join";
    return std::nullopt;
  }
  if (options.watch && token) {
    problem = "--watch and --token: a watcher has no seat to take back";
    return std::nullopt;
  }
  if (token) {
    if (!isSeatToken(*token)) {
      problem = "--token " + shown(*token) +
                " is not a seat's token (32 of 0-9 and a-f, as the server gave it)";
      return std::nullopt;
    }
    options.token = *token;
  }
  options.role = hosting   ? NetOptions::Role::Host
                 : joining ? NetOptions::Role::Join
                           : NetOptions::Role::Alone;
  // Replaced only on success: after a refusal the caller still has its words as they were.
  parameters = std::move(game);
  return options;
}

// 90 gives ninety seconds; 0, 86401 and 90s give nothing.
std::optional<std::chrono::seconds> rejoinSeconds(std::string_view text) {
  if (!allDigits(text) || text.size() > 5) return std::nullopt;
  const unsigned long value = std::stoul(std::string(text));
  if (value < 1 || value > 86400) return std::nullopt;
  return std::chrono::seconds(value);
}
