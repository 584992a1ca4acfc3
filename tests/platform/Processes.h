// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <sys/types.h>

#include <filesystem>

namespace vorlix::test {

// Whether the file comes to hold something, waiting a generous while.
bool written(const std::filesystem::path& file);
// Whether the process ends (a kill is delivered in its own time), waiting a generous while.
bool processEnds(pid_t pid);
// Whether the process whose number the file holds ends; the file is waited for first.
bool processEnds(const std::filesystem::path& pidFile);

}  // namespace vorlix::test
