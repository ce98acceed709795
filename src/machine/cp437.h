#pragma once
// The PC's character set, code page 437, and UTF-8.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

extern const char32_t Cp437ToUnicode[256];
// The code of a character, or -1 when code page 437 has none.
int unicodeToCp437(char32_t c);
// One character as UTF-8; code 0 shows as a blank.
std::string cp437ToUtf8(uint8_t code);
std::vector<char32_t> decodeUtf8(std::string_view text);
