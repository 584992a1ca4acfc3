// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdio>
#include <streambuf>

namespace vorlix {

// A C stream (standard output or error) as a C++ stream buffer, made only when the command line
// runs: the C++ library's own standard streams would set up all of its locale machinery at
// every start, before the first screen too.
class FileBuffer : public std::streambuf {
 public:
  explicit FileBuffer(std::FILE* file) : file_(file) {}

 protected:
  int_type overflow(int_type ch) override;
  std::streamsize xsputn(const char* text, std::streamsize n) override;
  int sync() override;

 private:
  std::FILE* file_;
};

}  // namespace vorlix
