// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <ostream>

namespace vorlix {

// The import's helper program's file name; it is found as the program's modules are.
inline constexpr const char* ImportHelperFile = "vorlix-import";

// Runs `vorlix import` in its helper: the program becomes the helper, given the same command
// line. Returns only when that fails, with a message on `err` and the exit status.
int execImportHelper(char** argv, std::ostream& err);

}  // namespace vorlix
