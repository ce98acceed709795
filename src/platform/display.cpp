/*
 * Passes the drawing loops' progress call to the bound machine.
 */
#include "platform/display.h"

#include "machine/machine.h"
#include "platform/binding.h"

void showProgress() {
  boundMachine().showProgress();
}
