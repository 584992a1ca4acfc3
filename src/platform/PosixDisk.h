// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/Disk.h"
#include "platform/AtomicFile.h"

namespace vorlix {

// The disk of the current directory on a POSIX file system: names stored as the UTF-8 form of
// their code-page-437 text, replacements written to a temporary file, synced and renamed. Tests
// root it at a temporary directory.
class PosixDisk : public Disk {
 public:
  explicit PosixDisk(std::filesystem::path root = ".");
  ~PosixDisk() override;
  PosixDisk(const PosixDisk&) = delete;
  PosixDisk& operator=(const PosixDisk&) = delete;

  void openForReading(std::string_view name) override;
  // The next line without its line end (13 10 or a lone 10). Fails with ReadPastEnd at the
  // end of the file and with LineTooLong for a line longer than `limit`.
  std::string readLine(std::size_t limit = 64 * 1024) override;
  void close() override;

  // Replaces the file, or creates it, with exactly these bytes, as an AtomicFile: the old file
  // stays whole until the new one is complete, nothing is left behind on failure, the new file
  // has the old one's permissions, and a symbolic or hard link at the name is replaced, never
  // written through.
  void replace(std::string_view name, std::string_view bytes) override;
  // As replace, but the file ends up under exactly this name: once the new file is in place,
  // a copy whose name differs only in case is removed, so one file of that name remains.
  void replaceExactly(std::string_view name, std::string_view bytes) override;
  // As replaceExactly, only where nothing stands at the name: the new file is renamed to the
  // exact name by a rename that refuses a taken one (AtomicFile::commitIfAbsent).
  bool createNew(std::string_view name, std::string_view bytes) override;
  // Whether anything stands at this name (found without regard to case), a link that points
  // nowhere included.
  bool holds(std::string_view name) const override;

  // Regular files whose name is a valid 8.3 name matching a DOS wildcard pattern ("*.LBL"),
  // sorted by name.
  std::vector<DirEntry> list(std::string_view pattern) override;
  std::optional<std::uint64_t> freeBytes() override;
  // The current directory as a line of code page 437.
  std::string directoryName() const override;

  // Removes temporary files that runs of the program left in the directory when they were
  // ended in the middle of a save (by SIGKILL or a power cut). Those of a run still going stay.
  void removeStaleTemporaryFiles();

 private:
  std::filesystem::path pathOf(std::string_view name) const;
  // Writes the file and puts it in place: replacing what stands at the target, or, when
  // `onlyNew`, only if nothing does (false then).
  bool writeAtomically(std::string_view name, const std::filesystem::path& target,
                       std::string_view bytes, bool onlyNew = false);
  // The entry of the directory that the name finds: the exact name, else one that differs
  // only in the case of a-z.
  std::optional<std::filesystem::path> find(std::string_view name) const;

  std::filesystem::path root_;
  std::FILE* file_ = nullptr;
};

}  // namespace vorlix
