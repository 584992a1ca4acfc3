// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "cli/CommandLine.h"

namespace vorlix {

// vorlix import PLAYLIST|FOLDER: a new label file made from a playlist or a folder of audio
// files. Its help and options; the command runs as the context's ImportRunner says (in the
// program, a helper of its own: cli/import/RunImport.h).
Command importCommand();

}  // namespace vorlix
