// SPDX-License-Identifier: GPL-3.0-or-later
// Planted by the layer test: the text layer calling the console above it.
#include "console/ScreenRoutines.h"

namespace vorlix {

void plantedUpwardCall(Console& console) {
  alertTones(console);
}

}  // namespace vorlix
