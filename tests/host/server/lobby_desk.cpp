/*
 * Sorts the text a connection heard, line by line, into recording lines and control lines, and
 * takes the token from the first seat line that can be read.
 */
#include "host/server/lobby_desk.h"

#include <sstream>

#include "host/common/net_message.h"

std::string LobbyDesk::recordingLines(const std::string& text) {
  std::istringstream in(text);
  std::string line, lines;
  while (std::getline(in, line))
    if (!isControlLine(line)) lines += line + "\n";
  return lines;
}

// The keyword must be the whole first word: "seat 1" matches seat, "seats" does not.
std::vector<std::string> LobbyDesk::linesOf(const std::string& text, const std::string& keyword) {
  std::istringstream in(text);
  std::string line;
  std::vector<std::string> lines;
  while (std::getline(in, line))
    if (line == keyword || line.starts_with(keyword + " ")) lines.push_back(line);
  return lines;
}

std::string LobbyDesk::tokenIn(const std::string& text) {
  for (const std::string& line : linesOf(text, "seat"))
    if (LineRead<ServerLine> read = readServerLine(line); read.line) return read.line->token;
  return {};
}
