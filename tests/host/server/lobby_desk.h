#pragma once
// A lobby on a desk: connections are numbers, the clock is set by hand, and what the lobby
// answers is kept per connection, for the tests of the rooms' rules without a network.
#include <chrono>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "host/common/recording_writer.h"
#include "host/server/lobby.h"

struct LobbyDesk {
  using Clock = std::chrono::steady_clock;

  explicit LobbyDesk(LobbyRules rules = {})
      : lobby(rules, [this](const std::string& room, const RecordingChunks& recording) {
          saved.push_back({room, recording.text()});
        }) {}

  static std::string header() {
    MachineConfig config;
    return RecordingWriter().header(config);
  }
  Clock::time_point at(double millis) const {
    return start + std::chrono::duration_cast<Clock::duration>(
                       std::chrono::duration<double, std::milli>(millis));
  }
  void open(ConnectionId who, const std::string& room = "abcdef", double millis = 0) {
    Outbox out;
    lobby.opened(who, room, at(millis), out);
    keep(out);
  }
  void say(ConnectionId who, const std::string& text, double millis = 0) {
    Outbox out;
    lobby.message(who, text, at(millis), out);
    keep(out);
  }
  void tick(double millis) {
    Outbox out;
    lobby.tick(at(millis), out);
    keep(out);
  }
  void drop(ConnectionId who, double millis = 0) {
    Outbox out;
    lobby.closed(who, at(millis), out);
    keep(out);
  }
  // A player 1 in room abcdef made at 0 ms, a player 2 and (if asked) watcher 3; what they
  // heard so far forgotten.
  void seatTwo(bool watcher = false) {
    open(1);
    say(1, "create\n" + header());
    open(2);
    say(2, "join\n");
    if (watcher) {
      open(3);
      say(3, "watch\n");
    }
    heard.clear();
  }
  // What a connection heard since the last call.
  std::string take(ConnectionId who) { return std::exchange(heard[who], {}); }
  // The lines of it that are the room's recording, or the control lines of one keyword.
  static std::string recordingLines(const std::string& text);
  static std::vector<std::string> linesOf(const std::string& text, const std::string& keyword);
  // The token of a seat line in text.
  static std::string tokenIn(const std::string& text);

  void keep(Outbox& out) {
    for (const Outgoing& message : out.messages()) {
      heard[message.to] += *message.text;
      if (message.closeAfter) closed.insert(message.to);
    }
  }

  Lobby lobby;
  Clock::time_point start = Clock::time_point{} + std::chrono::hours(1);
  std::map<ConnectionId, std::string> heard;
  std::set<ConnectionId> closed;
  std::vector<std::pair<std::string, std::string>> saved;
};
