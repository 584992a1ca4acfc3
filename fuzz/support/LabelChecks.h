// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

#include "label/LabelRecord.h"

namespace vorlix::fuzz {

// The card of a label and an owner's name, centred and not: 39 lines, the fold lines on lines
// 22 and 26 and nothing else on them, whatever the fields hold.
void checkCard(const LabelRecord& label, const std::string& ownerName);

// The label on the screen of the review: no cell outside the fields' places (the artists'
// and song lines' columns, the tape title's rows) differs from the screen of an empty label.
void checkLabelView(const LabelRecord& label);

}  // namespace vorlix::fuzz
