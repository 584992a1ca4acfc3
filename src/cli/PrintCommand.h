// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <iosfwd>
#include <string>

#include "cli/CommandLine.h"

namespace vorlix {

class Disk;
class Printer;

// `vorlix print NAME`: a saved label as one card, the same bytes the print dialog sends.
struct PrintRequest {
  std::string name;  // as typed: UTF-8, any case, with or without ".LBL"
  bool centred = false;
  bool setup = false;  // the setup string before the card and the reset after it
};

// Prints the label file NAME.LBL of the disk, with the owner's name of vorlix.usr. Returns the
// exit status: 0 when the printer took the whole card, 1 otherwise, with the reason on `err`;
// throws UsageError for a NAME that cannot be a label's name. A printer that fails is not
// tried again, so nothing reaches it twice; a print command slow to end is said to be
// finishing on `err`.
int printSavedLabel(const PrintRequest& request, Disk& disk, Printer& printer, std::ostream& err);

// The `print` entry of the command table.
Command printCommand();

}  // namespace vorlix
