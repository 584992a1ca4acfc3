// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "console/Backends.h"

namespace vorlix {

// The terminal has no tone generator: each tone rings its bell once and then takes its time,
// 18.2 clock ticks to the second, so signals keep their rhythm and length.
class BellSpeaker : public Speaker {
 public:
  explicit BellSpeaker(Clock& clock) : clock_(clock) {}
  void tone(int frequency, int ticks) override;

 private:
  Clock& clock_;
};

}  // namespace vorlix
