// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "console/Backends.h"
#include "console/PrinterForms.h"

namespace vorlix {

// Files of the program's that no printer may write: in the current directory, the names given
// and any name with one of the extensions (in any case).
struct GuardedFiles {
  std::vector<std::string> names;
  std::vector<std::string> extensions;
};

// The printer a setting names; none (null or empty) is the virtual printer into a new PDF in
// the current directory. Throws std::invalid_argument, with a one-line message naming `source`
// (where the value came from), for a value of none of the forms, and for one that would write
// a guarded file (by its name, or by the file it is after following links).
std::unique_ptr<Printer> printerFor(const char* setting, Clock& clock,
                                    std::string_view source = "VORLIX_PRINTER",
                                    const GuardedFiles& guarded = {});

}  // namespace vorlix
