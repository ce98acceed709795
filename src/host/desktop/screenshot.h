#pragma once
// F12: the picture as the card shows it, saved as a PNG in the current folder.
#include <string>

// The first of zarn0001.png, zarn0002.png ... that is not there yet; empty when all are.
std::string nextScreenshotName();
