#pragma once
// What a child process wrote into a pipe: read to its end, for a test that waits on a child.
#include <string>

// Everything until the writing end closes; the reading end is closed after.
std::string readToEnd(int descriptor);
