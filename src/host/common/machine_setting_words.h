#pragma once
// The words that name a PC's settings, the same in zarn-sim's options and in a script's lines
// (and so in a recording): the time of day at power-on, the sound card's port, the free memory.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

struct ClockReading {
  uint32_t seconds = 0;    // after midnight
  uint8_t hundredths = 0;  // 0..99
};

// "HH:MM:SS" or "HH:MM:SS.cc", 00:00:00 to 23:59:59.99; one or two digits for each field.
std::optional<ClockReading> clockNamed(std::string_view word);
// Always "HH:MM:SS.cc".
std::string clockWord(const ClockReading& clock);

// Hexadecimal ("1E", "0x1e"), at most mostDigits digits after an optional "0x".
std::optional<uint32_t> hexNamed(std::string_view word, size_t mostDigits);
// A card's base port in hexadecimal ("220", "0x220", "220h"), where a card can sit.
std::optional<uint16_t> soundPortNamed(std::string_view word);
// "220".
std::string soundPortWord(uint16_t port);

// Conventional memory is 640 KiB; DOS can have no more than that free.
constexpr uint32_t ConventionalMemoryBytes = 640 * 1024;
// Decimal bytes, 0 to ConventionalMemoryBytes.
std::optional<uint32_t> freeMemoryNamed(std::string_view word);
