// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "cli/CommandLine.h"

namespace vorlix {

// Files named on the command line, by their path as given (not label names of the current
// directory, which go through the disk).

// What stands at a name that is not a regular file, for a message: "a directory", "a named
// pipe", "a device", "a socket"; empty for a regular file or what has no name here.
std::string whatStands(mode_t mode);

// The most Vorlix reads of a file named on the command line.
inline constexpr std::size_t HostFileLimit = 16 * 1024 * 1024;

// The whole regular file, or standard input for "-"; throws std::runtime_error with a one-line
// reason ("cannot read 'x.m3u': No such file or directory") when it cannot be read, is not a
// regular file (a pipe, a device or a directory is refused at once, never waited on) or is
// larger than `limit`.
std::string readHostFile(const std::string& path, std::size_t limit = HostFileLimit);

// The names of the regular files in a directory (links to them included) and of its
// sub-directories, each with a '/' after it, or nothing when the path is not a directory; throws
// std::runtime_error when the directory cannot be read.
std::optional<std::vector<std::string>> hostFolderFiles(const std::string& path);

// The command line's files on the real system: readHostFile and hostFolderFiles.
class HostCommandFiles final : public CommandFiles {
 public:
  std::string read(const std::string& path) override;
  std::optional<std::vector<std::string>> folder(const std::string& path) override;
};

}  // namespace vorlix
