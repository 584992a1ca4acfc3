// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "escp/Page.h"

namespace vorlix::escp {

// The paper the user's system is set for, the way Debian's programs find it (libpaper): the
// PAPERSIZE variable; else the paper of the locale (LC_PAPER, from LC_ALL, LC_PAPER or LANG),
// where one is set that is not the plain C or POSIX locale; else the system's papersize file
// (/etc/papersize, or the file PAPERCONF names; only a small regular file, anything else is
// passed over with a warning); else US Letter. A name libpaper does not know, or only blanks,
// counts as none; blanks around a name do not count. Names and sizes are libpaper's; a locale's
// paper is the one libpaper knows of the same size in whole millimetres, or that size as it is.
Paper systemPaper();

}  // namespace vorlix::escp
