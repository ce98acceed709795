/*
 * MouseState is both request and reply: a call passes on what the last one left and overwrites all
 * four fields.
 */
#include "platform/mouse.h"

#include "platform/interrupts.h"

MouseRecord MouseState;

void mouseCall(uint8_t function) {
  MouseState.result = function;
  Registers r;
  r.ax = MouseState.result;
  r.bx = MouseState.buttons;
  r.cx = MouseState.x;
  r.dx = MouseState.y;
  interrupt(0x33, r);
  MouseState.result = r.ax;
  MouseState.buttons = r.bx;
  MouseState.x = r.cx;
  MouseState.y = r.dx;
}
