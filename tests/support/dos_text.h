#pragma once
// A file's bytes as the program reads them, through its DOS calls.
#include <string>

// "<none>" when the file does not open.
std::string dosText(const char* name);
