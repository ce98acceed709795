/*
 * Turns the program's arguments into a ServerCommandLine in one pass from left to right. An
 * option's value comes through take, or through number, which adds the range check before the
 * value is narrowed to its field. The first error ends the pass but leaves the options set before
 * it in place, so a caller has to look at ok() before using them.
 */
#include "host/server/server_command_line.h"

#include <optional>

#include "host/common/shown_bytes.h"

const char* const ServerUsage =
    "usage: zarn-server [options]\n"
    "  --port P              the port for the site and the rooms (default 8417; 0: any)\n"
    "  --address A           where to listen (default 0.0.0.0; 127.0.0.1: this machine only)\n"
    "  --site DIR            the page's site, served at /\n"
    "  --games DIR           finished games saved here as recordings\n"
    "  --max-rooms N         rooms at once (default 2000)\n"
    "  --max-connections N   connections at once (default 5000)\n"
    "  --max-recordings-mib M  the memory the rooms' recordings take together (default 1024)\n"
    "  --seat-hold-secs S    how long a dropped player's seat is kept (default 300)\n"
    "  --allow-origin O      a page's origin allowed besides the server's own (repeatable)\n"
    "  --threads N           threads that keep the rooms (default 4)\n"
    "  --help                this list\n"
    "  --version             the version and the build\n";

namespace {

std::optional<uint64_t> count(const std::string& word, uint64_t low, uint64_t high) {
  // Ten digits at most keep the value below 10^10, so it cannot overflow before the range is
  // checked. Leading zeros pass: "007" gives 7.
  if (word.empty() || word.size() > 10) return std::nullopt;
  uint64_t value = 0;
  for (char c : word) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + static_cast<uint64_t>(c - '0');
  }
  if (value < low || value > high) return std::nullopt;
  return value;
}

}  // namespace

ServerCommandLine parseServerCommandLine(const std::vector<std::string>& args) {
  ServerCommandLine line;
  ServerOptions& options = line.options;
  for (size_t i = 0; i < args.size() && line.ok(); ++i) {
    std::string name = args[i];
    std::optional<std::string> value;
    // Split at the first equals sign only: "--site=a=b" gives the value "a=b", and "--port=" gives
    // an empty value that still counts as given.
    if (size_t equals = name.find('='); name.starts_with("--") && equals != std::string::npos) {
      value = name.substr(equals + 1);
      name = name.substr(0, equals);
    }
    if (name == "--help" || name == "--version") {
      (name == "--help" ? line.help : line.version) = true;
      // The pass goes on, so a wrong option after --help still sets the error.
      continue;
    }
    auto take = [&]() -> std::optional<std::string> {
      if (value) return value;
      // Moving i here keeps the loop from reading the value as an option of its own.
      if (i + 1 < args.size()) return args[++i];
      line.error = name + " needs a value";
      return std::nullopt;
    };
    // An empty result means that the error is already set, by take or here, so the branches below
    // just leave their field alone.
    auto number = [&](uint64_t low, uint64_t high) -> std::optional<uint64_t> {
      std::optional<std::string> word = take();
      if (!word) return std::nullopt;
      std::optional<uint64_t> n = count(*word, low, high);
      if (!n)
        line.error = name + " " + shownBytes(*word, 40) + ": a whole number " +
                     std::to_string(low) + ".." + std::to_string(high) + " is wanted";
      return n;
    };
    if (name == "--port") {
      if (auto n = number(0, 65535)) options.port = static_cast<uint16_t>(*n);
    } else if (name == "--address") {
      if (auto word = take()) options.address = *word;
    } else if (name == "--site") {
      if (auto word = take()) options.site = *word;
    } else if (name == "--games") {
      if (auto word = take()) options.games = *word;
    } else if (name == "--max-rooms") {
      if (auto n = number(1, 1'000'000)) options.rules.maxRooms = *n;
    } else if (name == "--max-connections") {
      if (auto n = number(1, 1'000'000)) options.rules.maxConnections = *n;
    } else if (name == "--max-recordings-mib") {
      // MiB to bytes: 1024 becomes 1073741824, and the highest value allowed, 1048576, becomes
      // 2^40, which needs a 64-bit size_t.
      if (auto n = number(1, 1 << 20)) options.rules.maxRecordingBytesTotal = size_t{*n} << 20;
    } else if (name == "--seat-hold-secs") {
      if (auto n = number(1, 86400)) options.rules.room.seatHold = std::chrono::seconds(*n);
    } else if (name == "--threads") {
      if (auto n = number(1, 64)) options.threads = static_cast<unsigned>(*n);
    } else if (name == "--allow-origin") {
      if (auto word = take()) options.allowedOrigins.push_back(*word);
    } else {
      line.error = "unknown option " + shownBytes(name, 40) + " (zarn-server --help lists them)";
    }
  }
  return line;
}
