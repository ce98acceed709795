#pragma once
// A zarn window on a test's X server, by its id: a click on a pixel of the game's picture, and
// the window's picture as the screen shows it.
#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "support/png_file.h"

// Picture pixel (px, py) in the 640 x 480 window: two window pixels across, 2.4 down.
void clickPicturePixel(const std::string& display, const std::string& window, int px, int py);
// The window's picture, taken through a file at path that is gone again afterwards.
std::optional<PngPicture> windowShot(const std::string& display, const std::string& window,
                                     const std::filesystem::path& path);
// The picture once shot gives the same twice running (a dissolve or a fade is over).
std::optional<PngPicture> settledShot(std::chrono::seconds within,
                                      const std::function<std::optional<PngPicture>()>& shot);
// The picture F12 saves to file, once it is all there; not ok when it is not there in time.
PngPicture savedPicture(const std::filesystem::path& file, std::chrono::seconds within);
