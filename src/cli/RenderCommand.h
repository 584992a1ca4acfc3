// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "cli/CommandLine.h"

namespace vorlix {

// `vorlix render IN [-o OUT.pdf]`: printer bytes through the virtual printer into a PDF.
Command renderCommand();

}  // namespace vorlix
