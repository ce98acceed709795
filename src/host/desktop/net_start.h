#pragma once
// The start of a game over the net, before the window opens: with --host a server in this
// process and a room made on it from this machine's power-on; with --join a seat (or a
// watcher's place) in a room elsewhere. Either way the machine is then set up from the room's
// first lines, as a replay is from its recording's, so that every machine of the room starts
// the same.
#include <memory>
#include <string>

#include "host/common/data_folder.h"
#include "host/desktop/net_options.h"
#include "host/desktop/net_session.h"
#include "machine/machine_config.h"

class HostedServer;

struct NetGame {
  std::shared_ptr<HostedServer> server;  // --host: the server, for as long as the process runs
  std::unique_ptr<NetSession> session;
  std::string joinAddress;  // --host: what the other player gives --join
  std::string pageLink;     // --host with ZARN_SITE: the page that joins the room
};

// The game, its machine set up in config; nothing, with the reason in problem, when the room
// cannot be had (no server, a refusal, a wrong token).
std::optional<NetGame> startNetGame(const NetOptions& options, MachineConfig& config,
                                    const VariableReader& getVariable, std::string& problem);

// A room's name nobody guesses: 12 of a-z and 0-9 from the system's random source.
std::string randomRoomName();
