// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace vorlix {

// A file replaced whole or not at all, as the disk saves a label and the virtual printer its
// PDF: the bytes go to a new file beside it (".NAME.vorlix-tmp-PID-XXXXXX"), which is synced
// to the disk and renamed over the old name, and then the directory is synced, so that the old
// file stays whole until the new one is, and the new one stays after a power cut. The new file
// has the mode of the regular file it replaces (as root, its owner and group too), or that of
// any new file. A symbolic or hard link at the name is replaced by the new file, never written
// through: what it pointed to or shared stays as it was. Until it is in place, the temporary
// file is removed when the replacement is given up, by a signal that ends the program, and,
// after a run that was killed, by the next start (removeStaleTemporaryFiles).
class AtomicFile {
 public:
  enum class Step { Create, Write, Sync, Rename };

  // Why a replacement failed: the step and the errno of the call that failed.
  class Failure : public std::runtime_error {
   public:
    Failure(Step step, int error, const std::string& what);
    Step step() const { return step_; }
    int error() const { return error_; }

   private:
    Step step_;
    int error_;
  };

  // Begins replacing the file at `target`. Throws Failure (Create).
  explicit AtomicFile(std::filesystem::path target);
  ~AtomicFile();
  AtomicFile(const AtomicFile&) = delete;
  AtomicFile& operator=(const AtomicFile&) = delete;

  // Throws Failure (Write).
  void write(std::string_view bytes);
  // Puts the bytes on the disk for good and closes the file. Throws Failure (Sync).
  void sync();
  // Renames the file (synced first, if it is not yet) over the target. Throws Failure (Rename).
  void commit();
  // As commit, but to `name` (in the same directory), and only if no entry has that name yet:
  // false, with nothing changed, when one has.
  bool commitIfAbsent(const std::filesystem::path& name);

  const std::filesystem::path& target() const { return target_; }
  const std::filesystem::path& temporaryPath() const { return temporary_; }

 private:
  void syncDirectory();

  std::filesystem::path target_;
  std::filesystem::path temporary_;
  int fd_ = -1;
  bool placed_ = false;
};

// For a handler of a signal that ends the program: removes the temporary file of a replacement
// under way, if there is one. Async-signal-safe.
void removeTemporaryFileInProgress() noexcept;

// The run that made a temporary file of this name (as AtomicFile names them), if it is one.
std::optional<pid_t> temporaryFileOwner(const std::string& name);

}  // namespace vorlix
