// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

namespace vorlix::test {

// What the program sends the printer, written out by hand for the virtual printer's tests: the
// setup of menu choice 4, one 71-column, 39-line card, and the reset at the end of the run.
std::string setupBytes();
std::string cardBytes();
std::string resetBytes();

// The card the program itself prints for a label of `songs` titles a side (the other slots
// blank), a tape title of one or two lines, not centred: blank fields print as blanks.
std::string programCardBytes(int songs, bool twoLineTitle = false);

}  // namespace vorlix::test
