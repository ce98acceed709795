#pragma once
// A script or a recording read from a file a piece at a time. Only a regular file is read: a
// FIFO, a device or a folder is named and refused, never waited on nor read for ever. The lines
// are checked as they come (see ScriptReader), so that a huge file that is no script is refused
// at its first line without being read whole.
#include <filesystem>
#include <string>
#include <string_view>

#include "host/common/script.h"

// The script in file. problem is set, and the script empty, when the file cannot be read: what
// names it in the message ("script", "the recording"). A file that is read but is no script
// gives the parser's message in the script's error, as parseScript does.
Script readScriptFile(const std::filesystem::path& file, std::string_view what,
                      std::string& problem);
