// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>

namespace vorlix::test {

// How long a test waits for the real program to show something or to end before it fails.
// A deadline, not a pause: a fast run never waits for it. Long enough for a two-core machine
// busy with other work, where a sanitizer build's start alone can take seconds.
constexpr std::chrono::seconds Patience{120};

}  // namespace vorlix::test
