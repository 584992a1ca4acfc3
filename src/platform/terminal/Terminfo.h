// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>

namespace vorlix {

// The terminal's string capability of this terminfo name, or null when it has none.
const char* capability(const char* name);

// A terminfo string without its padding ("$<5>", "$<2*/>"): a delay for terminals of long
// ago, which the bytes go without.
std::string withoutPadding(std::string_view text);

}  // namespace vorlix
