#pragma once

#include <string>
#include <string_view>

#include "cli/CommandLine.h"

namespace vorlix {

// vorlix import PLAYLIST: a new label file made from a playlist.
Command importCommand();

// The label name for a name given on the command line or a playlist's file name: blanks
// around it trimmed and a ".LBL" the user typed dropped, then, as the save dialog makes it,
// cut to 8 characters and upper-cased. Only the characters of a DOS file name are allowed, in
// the whole name as given, so it never names a path. Throws UsageError.
std::string labelNameFor(std::string_view given, std::string_view from);

}  // namespace vorlix
