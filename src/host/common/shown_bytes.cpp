/*
 * Escapes bytes one by one after fixing how many to keep: with a limit of 10, twelve bytes keep
 * seven before the dots.
 */
#include "host/common/shown_bytes.h"

std::string shownBytes(std::string_view bytes, size_t limit) {
  static const char Hex[] = "0123456789ABCDEF";
  std::string out;
  // Cut where "..." still leaves the text at the limit.
  size_t kept = bytes.size() > limit ? (limit > 3 ? limit - 3 : 0) : bytes.size();
  for (size_t i = 0; i < kept; ++i) {
    // Unsigned, so that 0xE9 indexes Hex at 14 and 9, not below zero.
    auto c = static_cast<unsigned char>(bytes[i]);
    if (c >= 0x20 && c < 0x7F && c != '\\') {
      out += static_cast<char>(c);
    } else {
      out += "\\x";
      out += Hex[c >> 4];
      out += Hex[c & 15];
    }
  }
  if (kept < bytes.size()) out += "...";
  return out;
}
