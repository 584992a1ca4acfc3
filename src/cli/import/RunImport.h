// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>

#include "cli/CommandLine.h"

namespace vorlix {

class ImportLibraries;

// The import itself: the playlist or folder read, the label made and written, the report.
// The program runs it in its helper (src/main_import.cpp), the tests in themselves.
int runImport(const Arguments& args, CommandContext& context);

// The import run in the program that asks for it: the helper's and the tests'.
class InProcessImport final : public ImportRunner {
 public:
  int runImport(const Arguments& args, CommandContext& context) override {
    return vorlix::runImport(args, context);
  }
};

// The label name for a name given on the command line: blanks around it trimmed and a ".LBL"
// the user typed dropped, then, as the save dialog makes it, cut to 8 characters and
// upper-cased. Only the characters of a DOS file name are allowed, in the whole name as given,
// so it never names a path, and it never starts with "-", so it is never taken for an option.
// Throws UsageError.
std::string labelNameFor(std::string_view given, std::string_view from);

// A label name made from a playlist's or a folder's name (UTF-8, without its extension):
// another script spelled in Latin letters with the import's libraries (in `language`, as
// nearestCp437 does), what a label name cannot hold (blanks, dots, other characters, a "-"
// at its start) dropped, then cut to 8 and upper-cased: "Summer Mix 2024" is SUMMERMI,
// "Кино" KINO; empty when nothing is left.
std::string labelNameFromName(std::string_view name, ImportLibraries* libraries = nullptr,
                              std::string_view language = {});

}  // namespace vorlix
