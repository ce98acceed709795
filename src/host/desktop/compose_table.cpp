/*
 * Points the X input method at an empty table; setenv's final 0 keeps a value already set.
 */
#include "host/desktop/compose_table.h"

#include <cstdlib>

void leaveComposeTableUnread() {
  setenv("XCOMPOSEFILE", "/dev/null", 0);
}
