/*
 * Decides from an upgrade's target and headers which room it names and whether its Origin may
 * enter, by string comparison alone and with no state kept.
 */
#include "host/server/upgrade_check.h"

#include "host/common/net_message.h"

std::optional<std::string> roomOfTarget(std::string_view target) {
  constexpr std::string_view Prefix = "/room/";
  if (!target.starts_with(Prefix)) return std::nullopt;
  std::string_view name = target.substr(Prefix.size());
  name = name.substr(0, name.find('?'));
  if (!isRoomName(name)) return std::nullopt;
  return std::string(name);
}

bool originAllowed(std::optional<std::string_view> origin, std::string_view host,
                   const std::vector<std::string>& allowed) {
  if (!origin) return true;
  if (!host.empty() &&
      (*origin == "http://" + std::string(host) || *origin == "https://" + std::string(host)))
    return true;
  for (const std::string& one : allowed)
    if (*origin == one) return true;
  return false;
}
