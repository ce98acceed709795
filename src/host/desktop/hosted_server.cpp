#include "host/desktop/hosted_server.h"

std::shared_ptr<HostedServer> HostedServer::start(std::optional<uint16_t>, std::string& problem) {
  problem = "this zarn was built without the game server";
  return nullptr;
}
