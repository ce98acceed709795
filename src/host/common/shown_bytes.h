#pragma once
// Bytes from a file or the command line as they may be shown in a message on a terminal: a
// control byte would move the cursor or change the colours, a byte of a broken UTF-8 sequence
// would garble the line, so every byte but printable ASCII is written as \xNN (and '\' too, so
// that the text reads back unambiguously). Longer than limit bytes: cut, with "..." after.
#include <cstddef>
#include <string>
#include <string_view>

std::string shownBytes(std::string_view bytes, size_t limit);
