// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// How platform/ fails, one way throughout:
// - Work that fails throws. Through the console's interfaces that is DeviceFailure for the disk
//   and PrinterFailure for a printer; std::invalid_argument for a setting it cannot use
//   (VORLIX_PRINTER); std::runtime_error (std::system_error, StoreFull, AtomicFile::Failure)
//   for what a run or a command cannot start or read without (the terminal, the signal
//   handlers, a file of the program's, a file named on the command line).
// - A check whose answer is what is wrong, for a caller that words its own failure around it,
//   returns a Problem: none when all is well, else the reason in words. Never an empty string
//   for "all is well", never the reason through a reference parameter.
// - Code a signal handler runs throws nothing and returns nothing to look at: it does what it
//   can and goes on.
#include <optional>
#include <string>

namespace vorlix {

using Problem = std::optional<std::string>;

}  // namespace vorlix
