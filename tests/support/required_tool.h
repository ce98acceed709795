#pragma once
// Tools that the scripts install (ImageMagick, Xvfb). On a developer's machine without one, a
// test that needs it is skipped; where the scripts ran, ZARN_REQUIRE_TOOLS=1 is set and a missing
// tool fails the test, so that it can never pass for a green run.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string_view>

inline bool toolsRequired() {
  const char* value = std::getenv("ZARN_REQUIRE_TOOLS");
  return value != nullptr && std::string_view(value) != "" && std::string_view(value) != "0";
}

// Ends the test: a failure when the tools are required, else a skip.
#define ZARN_MISSING_TOOL(message)                                            \
  do {                                                                        \
    if (toolsRequired()) FAIL() << message << " (ZARN_REQUIRE_TOOLS is set)"; \
    GTEST_SKIP() << message;                                                  \
  } while (0)
