/*
 * Sets the machine's clock fields from the system's local time, leaving config untouched when the
 * conversion fails.
 */
#include "host/desktop/local_clock.h"

#include <algorithm>
#include <chrono>
#include <ctime>

void setClockToLocalTime(MachineConfig& config) {
  const auto now = std::chrono::system_clock::now();
  const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  std::tm local{};
  if (localtime_r(&seconds, &local) == nullptr) return;
  // Taken from the same reading as the seconds, so the two agree: 987 ms past the second gives 98
  // hundredths.
  const auto pastTheSecond = now - std::chrono::system_clock::from_time_t(seconds);
  const auto hundredths =
      std::chrono::duration_cast<std::chrono::milliseconds>(pastTheSecond).count() / 10;
  // A leap second reads as 60: the PC's clock never showed one.
  config.clockSeconds =
      static_cast<uint32_t>(local.tm_hour * 3600 + local.tm_min * 60 + std::min(local.tm_sec, 59));
  config.clockHundredths = static_cast<uint8_t>(std::clamp<long long>(hundredths, 0, 99));
}
