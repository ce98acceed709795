/*
 * Makes a seat's token out of four random words and compares two tokens without stopping at the
 * first byte that differs.
 */
#include "host/server/seat_token.h"

#include <random>

std::string newSeatToken() {
  // std::random_device reads the kernel's random source (/dev/urandom, getrandom) on Linux.
  static thread_local std::random_device source;
  static const char Hex[] = "0123456789abcdef";
  std::string token;
  for (int word = 0; word < 4; ++word) {
    auto bits = static_cast<uint32_t>(source());
    // The lowest four bits come out first: a word of 0x1f gives "f1000000".
    for (int digit = 0; digit < 8; ++digit) {
      token += Hex[bits & 15];
      bits >>= 4;
    }
  }
  return token;
}

bool sameToken(std::string_view a, std::string_view b) {
  // Two empty strings do not match, so an empty token never passes.
  if (a.size() != b.size() || a.empty()) return false;
  unsigned char difference = 0;
  for (size_t i = 0; i < a.size(); ++i)
    difference |= static_cast<unsigned char>(a[i] ^ b[i]);
  return difference == 0;
}
