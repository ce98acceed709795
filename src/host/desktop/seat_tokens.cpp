/*
 * Works out the user's state folders and keeps one line of text per room in a file there. The two
 * public folder functions add their own subfolder to a shared base and only build paths; the seats
 * folder is made when a token is first kept. Reading and writing both use folder / room, so a
 * token is found again only under the same pair.
 */
#include "host/desktop/seat_tokens.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>

#include "host/common/net_message.h"
#include "host/desktop/user_folders.h"

namespace fs = std::filesystem;

namespace {
std::optional<fs::path> stateFolder(const VariableReader& getVariable) {
  const char* state = getVariable("XDG_STATE_HOME");
  // An empty or relative value fails the test for a leading slash and falls through to the home
  // folder.
  if (state != nullptr && state[0] == '/') return fs::path(state) / "zarn";
  auto home = homeFolder(getVariable);
  if (!home) return std::nullopt;
  return *home / ".local" / "state" / "zarn";
}
}  // namespace

std::optional<fs::path> seatTokensFolder(const VariableReader& getVariable) {
  auto state = stateFolder(getVariable);
  if (!state) return std::nullopt;
  return *state / "seats";
}

std::optional<fs::path> netGamesFolder(const VariableReader& getVariable) {
  auto state = stateFolder(getVariable);
  if (!state) return std::nullopt;
  return *state / "games";
}

std::optional<std::string> keptSeatToken(const fs::path& folder, const std::string& room) {
  std::ifstream file(folder / room);
  std::string token;
  // A missing file and an empty one both fail at getline, so neither needs a check of its own.
  if (!std::getline(file, token) || !isSeatToken(token)) return std::nullopt;
  return token;
}

bool keepSeatToken(const fs::path& folder, const std::string& room, const std::string& token) {
  std::error_code error;
  fs::create_directories(folder, error);
  if (error) return false;
  const std::string path = (folder / room).string();
  // The token is the seat: nobody else on the machine reads it.
  int descriptor = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (descriptor < 0) return false;
  const std::string line = token + "\n";
  // A short write counts as a failure. The close stands first in the return so that the descriptor
  // is released whichever way the write went.
  bool written = write(descriptor, line.data(), line.size()) == static_cast<ssize_t>(line.size());
  return close(descriptor) == 0 && written;
}
