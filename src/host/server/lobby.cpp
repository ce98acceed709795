/*
 * Carries each connection from its opening to its end. The first message must ask for a seat,
 * which makes or finds a room; later messages are cut into lines, paid for from the connection's
 * budget, parsed and handed to that room. The tick drives the rooms and sends away connections
 * that asked for nothing. Rooms and connections are counted in the shared limits when taken, so
 * each path that ends one has to hand back what was counted.
 */
#include "host/server/lobby.h"

#include "host/common/net_message.h"
#include "host/common/script.h"

namespace {

std::string reasonLine(ServerLine::Kind kind, std::string text) {
  ServerLine line;
  line.kind = kind;
  line.text = std::move(text);
  return serverLineText(line);
}

std::string errorLine(std::string text) {
  return reasonLine(ServerLine::Error, std::move(text));
}

std::string refusedLine(std::string text) {
  return reasonLine(ServerLine::Refused, std::move(text));
}

// The lines a room's maker sends after create: a recording's first lines, naming the PC, and
// nothing that happens on it. Empty when they are good, else why not.
std::string headerProblem(std::string_view header) {
  // The line end is part of the comparison, so a longer first line that merely begins with the
  // title is refused.
  if (!header.starts_with(std::string(RecordingFirstLine) + "\n"))
    return "create is followed by a recording's first lines, the first of them its title";
  Script script = parseScript(header, "the room's first lines");
  if (!script.ok()) return script.error;
  if (!script.events.empty() || script.endTime != MachineTime::zero())
    return "the room's first lines name the PC only: no input and no time";
  return {};
}

}  // namespace

Lobby::Lobby(const LobbyRules& rules, SaveGame save, std::shared_ptr<SharedLimits> limits)
    : rules_(rules),
      save_(std::move(save)),
      limits_(limits ? std::move(limits) : std::make_shared<SharedLimits>(rules)) {}

Lobby::~Lobby() {
  // What this lobby still holds is handed back to the limits it shares.
  for (const auto& [name, room] : rooms_)
    limits_->closeRoom(room->recording().size());
  for (size_t i = 0; i < connections_.size(); ++i)
    limits_->closeConnection();
}

bool Lobby::opened(ConnectionId who, std::string_view room, Clock::time_point now, Outbox& out) {
  // Counted before the entry is made: a refused connection has no entry, so a later closed for it
  // finds nothing and gives nothing back.
  if (!limits_->openConnection()) {
    out.sendLast(who, refusedLine("the server has too many connections: try again later"));
    return false;
  }
  connections_.try_emplace(
      who, Connection{std::string(room), false,
                      LineBudget(rules_.linesPerSecond, rules_.lineBurst, now), 0, now});
  return true;
}

void Lobby::message(ConnectionId who, std::string_view text, Clock::time_point now, Outbox& out) {
  auto found = connections_.find(who);
  if (found == connections_.end()) return;
  Connection& connection = found->second;
  // Closed already (its room over, or sent away): what it still says is not heard.
  if (connection.room.empty()) return;
  // A bad message costs an unseated connection its connection, while a seated one is told and
  // plays on.
  if (text.size() > rules_.maxMessageBytes) {
    const std::string why =
        "a message is at most " + std::to_string(rules_.maxMessageBytes) + " bytes: dropped";
    if (!connection.seated) return out.sendLast(who, refusedLine(why));
    return out.send(who, errorLine(why));
  }
  if (!text.ends_with('\n')) {
    const std::string why = "every line ends with a line end: the message was dropped";
    if (!connection.seated) return out.sendLast(who, refusedLine(why));
    return out.send(who, errorLine(why));
  }
  if (!connection.seated) return firstMessage(who, connection, text, now, out);
  auto room = rooms_.find(connection.room);
  if (room == rooms_.end()) return;
  size_t start = 0;
  while (start < text.size()) {
    // The check for a final line end means that find succeeds here each time. With two one-letter
    // lines, four bytes in all, the ends are at 1 and 3 and start goes 0, 2, 4, where the loop
    // stops.
    const size_t end = text.find('\n', start);
    line(who, connection, *room->second, text.substr(start, end - start), now, out);
    start = end + 1;
    if (room->second->closed()) break;
  }
  // After the loop rather than in it, so that inputs arriving together go out in one sending with
  // one mark.
  room->second->flush(now, out);
  // This may erase the room, so the iterator must not be used after it.
  letGoIfClosed(room);
}

void Lobby::line(ConnectionId who, Connection& connection, Room& room, std::string_view text,
                 Clock::time_point now, Outbox& out) {
  // Paid for before it is parsed, so a dropped line costs no parsing.
  if (!connection.budget.take(now)) {
    // Told once when the flood starts (and again every thousand lines), not at every line: the
    // answer must not become a flood of its own.
    if (connection.flooded++ % 1000 == 0)
      out.send(who, errorLine("too many lines: at most " +
                              std::to_string(static_cast<int>(rules_.linesPerSecond)) +
                              " a second; lines dropped"));
    // flooded is not set back when the budget recovers: it counts the dropped lines of the
    // connection's whole life.
    if (connection.flooded >= rules_.floodedLinesBeforeClose)
      out.sendLast(who, refusedLine("too many lines for too long: the connection is closed"));
    return;
  }
  LineRead<ClientLine> read = readClientLine(text);
  if (!read.line) return out.send(who, errorLine(read.error));
  room.take(who, *read.line, now, out);
}

void Lobby::firstMessage(ConnectionId who, Connection& connection, std::string_view text,
                         Clock::time_point now, Outbox& out) {
  // message has checked the final line end, so there is one to find; a lone first line leaves rest
  // empty.
  const size_t firstEnd = text.find('\n');
  LineRead<ClientLine> read = readClientLine(text.substr(0, firstEnd));
  const bool seatLine =
      read.line && (read.line->kind == ClientLine::Create || read.line->kind == ClientLine::Join ||
                    read.line->kind == ClientLine::Watch);
  if (!seatLine)
    return out.sendLast(who, refusedLine("the first line is create, join, join TOKEN or watch"));
  std::string_view rest = text.substr(firstEnd + 1);
  auto room = rooms_.find(connection.room);
  if (read.line->kind == ClientLine::Create) {
    if (room != rooms_.end())
      return out.sendLast(who, refusedLine("a room of that name is in play already"));
    // The room and its header's bytes are reserved before the header is parsed, so a full server
    // refuses without that work; a header found bad must give back the same count.
    switch (limits_->openRoom(rest.size())) {
      case SharedLimits::RoomAnswer::Made:
        break;
      case SharedLimits::RoomAnswer::TooManyRooms:
        return out.sendLast(who, refusedLine("the server has too many rooms: try again later"));
      case SharedLimits::RoomAnswer::NoMemory:
        return out.sendLast(who,
                            refusedLine("the server's memory for games is full: try again later"));
    }
    if (std::string problem = headerProblem(rest); !problem.empty()) {
      limits_->closeRoom(rest.size());
      return out.sendLast(who, refusedLine(problem));
    }
    room = rooms_
               .emplace(connection.room, std::make_unique<Room>(connection.room, std::string(rest),
                                                                now, rules_.room, *limits_))
               .first;
    // The header now belongs to the room; left in rest, it would be read below as the seat's
    // lines.
    rest = {};
  } else if (room == rooms_.end()) {
    return out.sendLast(who, refusedLine("there is no such room (or its game is over)"));
  }
  connection.budget.take(now);
  if (!room->second->seat(who, *read.line, now, out)) return;
  // Set before the call below, which would otherwise take the rest for a first message again.
  connection.seated = true;
  // Lines after the first in the same message are the seat's first lines.
  if (!rest.empty()) return message(who, rest, now, out);
}

// The room is told, so that it can hold a player's seat for a return. A connection whose room is
// over has had its room name cleared, so it finds no room and is just uncounted.
void Lobby::closed(ConnectionId who, Clock::time_point now, Outbox& out) {
  auto found = connections_.find(who);
  if (found == connections_.end()) return;
  if (found->second.seated) {
    auto room = rooms_.find(found->second.room);
    if (room != rooms_.end()) room->second->dropped(who, now, out);
  }
  connections_.erase(found);
  limits_->closeConnection();
}

void Lobby::roundTrip(ConnectionId who, std::chrono::milliseconds rtt) {
  auto found = connections_.find(who);
  if (found == connections_.end() || !found->second.seated) return;
  auto room = rooms_.find(found->second.room);
  if (room != rooms_.end()) room->second->roundTrip(who, rtt);
}

void Lobby::tick(Clock::time_point now, Outbox& out) {
  // Once a second, not at every tick: the connections that never said what they want.
  if (now - lastSweep_ >= std::chrono::seconds(1)) {
    lastSweep_ = now;
    for (auto& [who, connection] : connections_)
      if (!connection.seated && !connection.room.empty() &&
          now - connection.opened >= rules_.firstMessageWithin) {
        out.sendLast(who, refusedLine("nothing was asked for: create, join or watch first"));
        // The entry stays, still counted, until closed comes; the cleared name keeps the next
        // sweep from telling it again and makes message ignore it.
        connection.room.clear();
      }
  }
  for (auto room = rooms_.begin(); room != rooms_.end();) {
    room->second->tick(now, out);
    // Taken first, because letGoIfClosed may erase this room; erasing from a map leaves the other
    // iterators valid.
    auto next = std::next(room);
    letGoIfClosed(room);
    room = next;
  }
}

void Lobby::letGoIfClosed(Rooms::iterator room) {
  if (!room->second->closed()) return;
  // The save gets a reference into the room, so it runs before the erase. A game without inputs is
  // not kept.
  if (room->second->hadInputs() && save_) save_(room->first, room->second->recording());
  // The room's connections are being closed; they belong to no room from now on (what they
  // still send is dropped), so that a room of the same name made later is not theirs.
  for (ConnectionId who : room->second->connections())
    if (auto found = connections_.find(who); found != connections_.end())
      found->second.room.clear();
  limits_->closeRoom(room->second->recording().size());
  rooms_.erase(room);
}
