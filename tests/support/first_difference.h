#pragma once
// Where two logs of a run part: a test of two runs that must agree line for line says the
// first line that differs, not a wall of text.
#include <sstream>
#include <string>

// Empty when the two are the same, else "WHAT N: a | b" for the first line N where they part
// ("(nothing)" standing for the end of the shorter).
inline std::string firstDifference(const std::string& a, const std::string& b,
                                   const std::string& what = "line") {
  std::istringstream left(a), right(b);
  for (int line = 1;; ++line) {
    std::string x = "(nothing)", y = "(nothing)";
    bool more = static_cast<bool>(std::getline(left, x));
    more = static_cast<bool>(std::getline(right, y)) || more;
    if (!more) return {};
    if (x != y) return what + " " + std::to_string(line) + ": " + x + " | " + y;
  }
}
