/*
 * Clicks and window shots go through command-line tools run on the given display, and pictures
 * come back through PNG files. The waiting functions repeat a shot or a read until the result is
 * steady or complete.
 */
#include "support/window_pictures.h"

#include <thread>

#include "support/program_window.h"
#include "support/wait_for.h"

using namespace std::chrono_literals;

void clickPicturePixel(const std::string& display, const std::string& window, int px, int py) {
  // The added 1 lands inside the pixel's area: row 3 covers 7.2 to 9.6 and gives 36 / 5 + 1 = 8.
  // Multiplying before the integer division keeps the 2.4 scale.
  toolAnswer(onDisplay(
      display, "xdotool mousemove --window " + window + " " + std::to_string(px * 2 + 1) + " " +
                   std::to_string(py * 12 / 5 + 1) + " click --window " + window + " 1"));
}

std::optional<PngPicture> windowShot(const std::string& display, const std::string& window,
                                     const std::filesystem::path& path) {
  toolAnswer(
      onDisplay(display, "import -window " + window + " png:" + path.string() + " 2>/dev/null"));
  PngPicture picture = readPng(path);
  std::filesystem::remove(path);
  if (!picture.ok()) return std::nullopt;
  return picture;
}

std::optional<PngPicture> settledShot(std::chrono::seconds within,
                                      const std::function<std::optional<PngPicture>()>& shot) {
  std::optional<PngPicture> previous, settled;
  waitFor(within, [&] {
    std::this_thread::sleep_for(300ms);
    auto current = shot();
    bool same = current && previous && current->pixels == previous->pixels;
    // A failed shot is stored too, so the two equal shots must directly follow each other.
    previous = current;
    if (same) settled = current;
    return same;
  });
  return settled;
}

PngPicture savedPicture(const std::filesystem::path& file, std::chrono::seconds within) {
  PngPicture saved;
  waitFor(within, [&] {
    // A file still being written is simply read again on the next try.
    saved = readPng(file);
    return saved.ok();
  });
  return saved;
}
