/*
 * Resets the shared graphics state, refilling the row table putPixel needs.
 */
#include "graphics/graphics_state.h"

#include "graphics/display.h"

GraphicsState graphics;

void resetGraphicsState() {
  graphics = GraphicsState{};
  initRowOffsets();
}
