// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "escp/Page.h"

namespace vorlix {

// A CUPS queue through the CUPS module (platform/cups), loaded on first use and kept. Each
// call runs on a thread of its own while `meanwhile` is called every tenth of a second; what
// `meanwhile` throws (Ctrl+C) ends the wait, the call left to end on its own. A queue that is
// not there or not ready, and a module that cannot be loaded, throw PrinterFailure.
struct CupsQueuePaper {
  std::string queue;  // the queue's own name (the default destination's, for none)
  std::string media;  // the paper to ask for, as the queue names it; empty for its default
  escp::Paper paper;  // its size, the head's start and the margins kept free: no less than the
                      // card's own, and no less than the queue's unprintable ones
};

// The queue's default paper, or its paper of the size of `media`.
CupsQueuePaper cupsQueuePaper(const std::string& queue, const escp::Paper* media,
                              const std::function<void()>& meanwhile);

// Sends one job's PDF titled `title` on `media` ("" the queue's default); returns the job's
// number.
int cupsPrint(const std::string& queue, const std::string& title, const std::string& media,
              std::string_view pdf, const std::function<void()>& meanwhile);

}  // namespace vorlix
