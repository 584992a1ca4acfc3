// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <thread>

#include "console/Backends.h"

namespace vorlix {

// Real time: pauses and tone lengths are slept.
class SystemClock : public Clock {
 public:
  void sleepFor(std::chrono::milliseconds duration) override {
    std::this_thread::sleep_for(duration);
  }
  std::chrono::milliseconds now() override {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now().time_since_epoch());
  }
};

}  // namespace vorlix
