/*
 * Chooses the opening window's size: a kept size is tried first, and failing that a whole scale is
 * counted down until the window and its frame fit the desktop.
 */
#include "host/desktop/start_size.h"

#include <algorithm>

#include "host/desktop/desktop_settings.h"
#include "host/desktop/window_settings.h"

namespace {
bool fits(WindowSize window, WindowSize usable, WindowFrame frame) {
  return window.width + frame.left + frame.right <= usable.width &&
         window.height + frame.top + frame.bottom <= usable.height;
}

WindowSize scaled(int scale) {
  return {SmallestWindowWidth * scale, SmallestWindowHeight * scale};
}
}  // namespace

int fittingScale(WindowSize usable, WindowFrame frame, std::optional<int> wanted) {
  // With nothing wanted the search starts at the largest scale, and a wanted 0 or less is raised
  // to 1.
  int scale = std::clamp(wanted.value_or(MaxWindowScale), 1, MaxWindowScale);
  // With a base of 320 x 240, a usable 1920 x 1080 refuses scale 5 (1600 x 1200) for its height
  // and takes 4 (1280 x 960) as long as the frame adds no more than 120 rows.
  while (scale > 1 && !fits(scaled(scale), usable, frame))
    --scale;
  return scale;
}

WindowSize startWindowSize(WindowSize usable, WindowFrame frame, std::optional<int> scale,
                           WindowSize kept) {
  // A kept size with either side at zero or below counts as none.
  if (kept.width > 0 && kept.height > 0) {
    WindowSize window{std::max(kept.width, SmallestWindowWidth),
                      std::max(kept.height, SmallestWindowHeight)};
    if (usable.width <= 0 || usable.height <= 0 || fits(window, usable, frame)) return window;
    // Never grown: a small kept window stays small, only one too large is brought in.
    const int keptScale = std::max(
        1, std::min(window.width / SmallestWindowWidth, window.height / SmallestWindowHeight));
    // The smaller of the two ratios sets the limit: a kept 1000 x 700 gives 3 across and 2 down,
    // so the search starts at 2.
    return scaled(fittingScale(usable, frame, keptScale));
  }
  // A desktop of unknown size takes the old default of three times.
  if (usable.width <= 0 || usable.height <= 0) return scaled(scale.value_or(3));
  return scaled(fittingScale(usable, frame, scale));
}
