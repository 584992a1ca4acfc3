// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

namespace vorlix {

// The ways the program breaks a text at its blanks (spaces) to fit a width, one byte a column.

// A text in rows of at most `width`, broken at blanks: a run of blanks is one break or one
// blank, and none is left at the end of a row. A word longer than a row is broken where the
// row ends. At most `rows` of them: a text cut short ends its last row with "...", taken from
// the end of the row, back to a blank where there is one.
std::vector<std::string> wrappedAtWords(std::string_view text, std::size_t width,
                                        std::size_t rows = std::numeric_limits<std::size_t>::max());

// The text's first row alone, for a field that holds one: cut to `limit` at a blank where one
// falls within the last third (the text whole when it fits), and never with a blank, or a
// separator left hanging (a comma, a semicolon, a dash), at its end. Blanks within it stay as
// they are.
std::string cutAtWord(const std::string& text, std::size_t limit);

}  // namespace vorlix
