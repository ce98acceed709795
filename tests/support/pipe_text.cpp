/*
 * Gathers a pipe's bytes piece by piece until its end or a read error, then closes the descriptor.
 */
#include "support/pipe_text.h"

#include <unistd.h>

std::string readToEnd(int descriptor) {
  std::string text;
  char buffer[4096];
  // The end comes only once every copy of the writing end is closed, this process's own included.
  for (ssize_t got; (got = read(descriptor, buffer, sizeof buffer)) > 0;)
    text.append(buffer, static_cast<size_t>(got));
  close(descriptor);
  return text;
}
