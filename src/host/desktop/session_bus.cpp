/*
 * Settles through the process environment whether a D-Bus client goes looking for a session bus,
 * leaving an address already set as it is.
 */
#include "host/desktop/session_bus.h"

#include <cstdlib>
#include <system_error>

std::filesystem::path usualSessionBus() {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (runtime == nullptr || *runtime == '\0') return {};
  return std::filesystem::path(runtime) / "bus";
}

void leaveSessionBusUnlaunched() {
  if (std::getenv("DBUS_SESSION_BUS_ADDRESS") != nullptr) return;
  std::filesystem::path usual = usualSessionBus();
  std::error_code error;
  // With the error code, exists does not throw: a path that cannot be looked at counts as no bus.
  if (!usual.empty() && std::filesystem::exists(usual, error)) return;
  setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 0);
}
