#include "host/desktop/window_icon.h"

#include "host/common/stone_icon.h"

std::vector<uint32_t> windowIconPixels() {
  return stoneIcon(WindowIconSize);
}
