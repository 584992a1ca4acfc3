#include "platform/terminal/BellSpeaker.h"

#include <ncurses.h>

#include <cmath>

namespace vorlix {

void BellSpeaker::tone(int /*frequency*/, int ticks) {
  if (ticks <= 0) return;
  beep();
  clock_.sleepFor(std::chrono::milliseconds(std::lround(ticks * 1000.0 / 18.2)));
}

}  // namespace vorlix
