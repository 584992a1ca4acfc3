// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/DeviceFailure.h"

namespace vorlix {

// A file of the current directory as a listing shows it: 8.3 name parts in code page 437.
struct DirEntry {
  std::string name;       // 1-8 characters
  std::string extension;  // 0-3 characters, without the dot
};

// The current directory, as the program sees it: names in code page 437, found without regard
// to case (foldedName) as on a DOS disk, one file open for reading at a time. Every operation
// reports failure with a DeviceFailure.
class Disk {
 public:
  virtual ~Disk() = default;

  virtual void openForReading(std::string_view name) = 0;
  // The next line without its line end (13 10 or a lone 10). Fails with ReadPastEnd at the
  // end of the file and with LineTooLong for a line longer than `limit`.
  virtual std::string readLine(std::size_t limit = 64 * 1024) = 0;
  virtual void close() = 0;

  // Replaces the file, or creates it, with exactly these bytes; the old file stays whole until
  // the new one is complete, and nothing is left behind on failure.
  virtual void replace(std::string_view name, std::string_view bytes) = 0;
  // As replace, but the file ends up under exactly this name: a copy whose name differs only
  // in case is removed once the new file is in place.
  virtual void replaceExactly(std::string_view name, std::string_view bytes) = 0;
  // As replaceExactly, but only where nothing stands at the name (holds): false, with nothing
  // written, when something does. The exact name is taken in one step with the write, so of
  // two programs creating it at once exactly one does.
  virtual bool createNew(std::string_view name, std::string_view bytes) = 0;
  // Whether anything stands at this name (found without regard to case): a file, a
  // directory, a link that points nowhere.
  virtual bool holds(std::string_view name) const = 0;

  // Regular files whose name is a valid 8.3 name matching a DOS wildcard pattern ("*.LBL"),
  // sorted by name.
  virtual std::vector<DirEntry> list(std::string_view pattern) = 0;
  // The free space of the disk, or nothing when the disk cannot tell.
  virtual std::optional<std::uint64_t> freeBytes() = 0;
  // The current directory as a line of code page 437.
  virtual std::string directoryName() const = 0;
};

// Whether the character may stand in a DOS file name: letters, digits, code-page-437
// characters 128-255 and ! # $ % & ' ( ) - @ ^ _ ` { } ~.
bool isDosNameChar(unsigned char ch);
// A name as the disk tells names apart, without regard to case: a to z and the code page 437
// letters that have a capital there (é É, ü Ü, ä Ä, å Å, ç Ç, æ Æ, ö Ö, ñ Ñ) in upper case.
std::string foldedName(std::string_view name);

}  // namespace vorlix
