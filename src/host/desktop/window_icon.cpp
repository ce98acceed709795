/*
 * Gets the window's icon from the shared icon code, at one fixed size.
 */
#include "host/desktop/window_icon.h"

#include "host/common/icon_pixels.h"

std::vector<uint32_t> windowIconPixels() {
  return iconPixels(WindowIconSize);
}
