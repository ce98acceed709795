#pragma once
// A player's seat's secret, to take the seat back after a dropped connection: 128 bits from the
// system's random source as 32 hexadecimal digits, compared in constant time so that the time
// of a refusal tells nothing about how much of a guess was right.
#include <string>
#include <string_view>

std::string newSeatToken();
bool sameToken(std::string_view a, std::string_view b);
