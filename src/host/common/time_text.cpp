/*
 * Converts between nanosecond counts and decimal milliseconds in integers alone, so no digit is
 * lost to rounding.
 */
#include "host/common/time_text.h"

#include <cstdio>

std::string timeText(MachineTime time) {
  // The count is taken as unsigned, so time must not be negative. 1,500,000 ns gives 1.500000.
  auto nanoseconds = static_cast<unsigned long long>(time.count());
  char text[32];
  std::snprintf(text, sizeof text, "%llu.%06llu",
                static_cast<unsigned long long>(nanoseconds / 1'000'000),
                static_cast<unsigned long long>(nanoseconds % 1'000'000));
  return text;
}

std::optional<MachineTime> timeFromText(std::string_view word) {
  std::string_view whole = word, fraction;
  const size_t dot = word.find('.');
  if (dot != std::string_view::npos) {
    whole = word.substr(0, dot);
    fraction = word.substr(dot + 1);
    if (fraction.empty() || fraction.size() > 6) return std::nullopt;
  }
  // Four hours are 14,400,000 ms: eight digits.
  if (whole.empty() || whole.size() > 8) return std::nullopt;
  // Adds to value, which must start at 0; an empty text passes and leaves it so, as when there is
  // no fraction.
  auto digits = [](std::string_view text, int64_t& value) {
    for (char c : text) {
      if (c < '0' || c > '9') return false;
      value = value * 10 + (c - '0');
    }
    return true;
  };
  int64_t millis = 0, part = 0;
  if (!digits(whole, millis) || !digits(fraction, part)) return std::nullopt;
  // Scales the fraction to nanoseconds: in 12.5 the 5 becomes 500000.
  for (size_t i = fraction.size(); i < 6; ++i)
    part *= 10;
  const MachineTime time = std::chrono::milliseconds(millis) + MachineTime(part);
  if (time > std::chrono::hours(4)) return std::nullopt;
  return time;
}
