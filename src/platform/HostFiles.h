#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace vorlix {

// Files named on the command line, by their path as given (not label names of the current
// directory, which go through the disk).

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

}  // namespace vorlix
