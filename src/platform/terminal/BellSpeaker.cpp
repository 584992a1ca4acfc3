// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/terminal/BellSpeaker.h"

#include <ncurses.h>

namespace vorlix {

void BellSpeaker::tone(int /*frequency*/, int ticks) {
  if (ticks <= 0) return;
  beep();
  // ticks * 1000 / 18.2 ms to the nearest, in whole numbers (no half can arise): the program
  // then needs no maths library, which would cost it memory for one rounding.
  clock_.sleepFor(std::chrono::milliseconds((ticks * 10000 + 91) / 182));
}

}  // namespace vorlix
