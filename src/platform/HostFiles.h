#pragma once

#include <cstddef>
#include <string>

namespace vorlix {

// Files named on the command line, by their path as given (not label names of the current
// directory, which go through the disk).

// The whole regular file, or standard input for "-"; throws std::runtime_error with a one-line
// reason ("cannot read 'x.m3u': No such file or directory") when it cannot be read or is larger
// than `limit`.
std::string readHostFile(const std::string& path, std::size_t limit = 16 * 1024 * 1024);

}  // namespace vorlix
