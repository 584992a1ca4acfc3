#pragma once

#include <string>

namespace vorlix::test {

// What the program sends the printer, written out by hand for the virtual printer's tests: the
// setup of menu choice 4, one 71-column, 39-line card, and the reset at the end of the run.
std::string setupBytes();
std::string cardBytes();
std::string resetBytes();

}  // namespace vorlix::test
