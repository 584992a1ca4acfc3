#include "console/terminal/Terminal.h"

int main() {
  return vorlix::runOnTerminal();
}
