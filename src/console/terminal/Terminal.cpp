/*
 * Reports on stderr that the terminal backend is being built, returning 2.
 */
#include "console/terminal/Terminal.h"

#include <cstdio>

namespace vorlix {

int runOnTerminal() {
  std::fputs("vorlix: the terminal backend is being built\n", stderr);
  return 2;
}

}  // namespace vorlix
