#include "host/desktop/net_start.h"

#include <unistd.h>

#include <cstdio>
#include <random>

#include "host/common/build_info.h"
#include "host/common/recording_writer.h"
#include "host/common/sound_setting_at_power_on.h"
#include "host/desktop/hosted_server.h"
#include "host/desktop/seat_tokens.h"

namespace {
// The name others reach this machine by, for the address a host tells them.
std::string thisMachinesName() {
  char name[256] = {};
  if (gethostname(name, sizeof name - 1) != 0 || name[0] == 0) return "localhost";
  return name;
}

std::string firstMessage(const NetOptions& options, const std::optional<std::string>& kept) {
  ClientLine line;
  line.kind = options.watch ? ClientLine::Watch : ClientLine::Join;
  line.token = !options.token.empty() ? options.token : kept.value_or("");
  return clientLineText(line);
}
}  // namespace

std::string randomRoomName() {
  static const char Letters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  std::random_device random;
  std::uniform_int_distribution<int> pick(0, 35);
  std::string name;
  for (int i = 0; i < 12; ++i)
    name += Letters[pick(random)];
  return name;
}

std::optional<NetGame> startNetGame(const NetOptions& options, MachineConfig& config,
                                    const VariableReader& getVariable, std::string& problem) {
  NetGame game;
  std::optional<std::filesystem::path> tokens = seatTokensFolder(getVariable);
  std::string first;
  RoomAddress address = options.join;
  if (options.role == NetOptions::Role::Host) {
    std::filesystem::path games = netGamesFolder(getVariable).value_or(std::filesystem::path());
    std::error_code made;
    if (!games.empty()) std::filesystem::create_directories(games, made);
    // ZARN_SITE=DIR: the page's site too, so that a friend with only a browser can join.
    const char* site = getVariable("ZARN_SITE");
    game.server = HostedServer::start(
        options.hostPort, games,
        site != nullptr ? std::filesystem::path(site) : std::filesystem::path(), problem);
    if (!game.server) return std::nullopt;
    address = RoomAddress{"127.0.0.1", game.server->port(), randomRoomName()};
    game.joinAddress = roomAddressText(RoomAddress{thisMachinesName(), address.port, address.room});
    if (site != nullptr)
      game.pageLink = "http://" + thisMachinesName() + ":" + std::to_string(address.port) +
                      "/index.html?join=" + address.room;
    // The room is this machine as it powers on now: its clock, its card, the player's setting.
    RecordingWriter writer;
    std::string note = std::string("made by zarn ") + ZarnVersion + " (build " + ZarnBuild + ")";
    first = "create\n" + writer.header(config, note) +
            settingsFileLine(soundSettingAtPowerOn(config.folders));
  } else {
    std::optional<std::string> kept;
    if (tokens && !options.watch && options.token.empty())
      kept = keptSeatToken(*tokens, address.room);
    first = firstMessage(options, kept);
  }
  game.session = std::make_unique<NetSession>(address, options.watch ? std::nullopt : tokens);
  if (const char* text = getVariable("ZARN_REJOIN_SECS"); text != nullptr && text[0] != '\0') {
    if (std::optional<std::chrono::seconds> within = rejoinSeconds(text))
      game.session->rejoinFor(*within);
    else
      std::fprintf(stderr,
                   "zarn: ZARN_REJOIN_SECS should be a whole number of seconds from 1 to 86400; "
                   "using %lld\n",
                   static_cast<long long>(std::chrono::seconds(NetSession::ReconnectFor).count()));
  }
  if (!game.joinAddress.empty()) game.session->showAddress(game.joinAddress);
  if (!game.session->open(first, problem)) return std::nullopt;
  if (game.server) {
    // The game is saved once the server has closed its room, after the program's end.
    game.session->whenOver(
        [server = game.server] { server->waitForRoomsClosed(std::chrono::seconds(5)); });
  }
  // Every machine of the room from the room's first lines, the host's own included: the
  // setting as the room found it in front of the folders, and nothing the game writes kept.
  config.folders.writesHeld = true;
  applyScriptSettings(game.session->settings(), config);
  // The game's parameters are the room's: none when its lines name none.
  config.parameters = game.session->settings().parameters.value_or(std::vector<std::string>{});
  return game;
}
