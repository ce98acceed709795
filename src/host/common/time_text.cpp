#include "host/common/time_text.h"

#include <cstdio>

std::string timeText(MachineTime time) {
  auto nanoseconds = static_cast<unsigned long long>(time.count());
  char text[32];
  std::snprintf(text, sizeof text, "%llu.%06llu",
                static_cast<unsigned long long>(nanoseconds / 1'000'000),
                static_cast<unsigned long long>(nanoseconds % 1'000'000));
  return text;
}
