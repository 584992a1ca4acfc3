// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>

#include "console/ScreenModel.h"

namespace vorlix::screenshots {

// Draws the 80x25 cells as the text screen shows them: the sixteen DOS colours, every CP437
// character in DejaVu Sans Mono, the cursor as an underline. Writes a PNG; throws
// std::runtime_error when the font or the file cannot be had.
void writeScreenPicture(const ScreenModel& screen, const std::filesystem::path& png);

}  // namespace vorlix::screenshots
