#pragma once
// The keys a script can press, as the keyboard interrupt puts them in the BIOS buffer.
#include <cstdint>
#include <optional>
#include <string_view>

struct KeyCode {
  uint8_t ascii = 0;  // 0 for an extended key (arrows, function keys)
  uint8_t scan = 0;   // the key's make code in scan code set 1
};

// A letter or digit as itself (an upper-case letter as the shifted key), or one of esc, enter,
// space, up, down, left, right, f1..f10 (names in any case). Nothing for any other name.
std::optional<KeyCode> keyNamed(std::string_view name);
