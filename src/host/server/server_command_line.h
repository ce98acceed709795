#pragma once
// zarn-server's command line:
//   zarn-server [options]
//   --port P              the port for the site and the rooms (default 8417; 0: any free one)
//   --address A           where to listen (default 0.0.0.0, every interface; 127.0.0.1: this
//                         machine only)
//   --site DIR            the page's site (build-web/site), read at start and served at /
//   --games DIR           finished games saved here as recordings (made when missing)
//   --max-rooms N         rooms at once (default 2000)
//   --max-connections N   connections at once, players and watchers (default 5000)
//   --max-recordings-mib M  the memory the rooms' recordings take together, in MiB (default
//                         1024); each room is sure of its share, M over --max-rooms
//   --seat-hold-secs S    how long a dropped player's seat waits for its token (default 300)
//   --allow-origin O      a page's origin allowed besides the server's own (repeatable),
//                         e.g. https://games.example.org
//   --threads N           threads that keep the rooms, each its share (default 4)
//   --help, --version
// "--option=VALUE" is the same as "--option VALUE".
#include <string>
#include <vector>

#include "host/server/session_server.h"

struct ServerCommandLine {
  ServerOptions options;
  bool help = false;
  bool version = false;
  std::string error;  // what is wrong with the command line
  bool ok() const { return error.empty(); }
};

ServerCommandLine parseServerCommandLine(const std::vector<std::string>& args);

extern const char* const ServerUsage;
