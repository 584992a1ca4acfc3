// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/UniqueFd.h"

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
//
// The new file is put in place in one of two ways. commit replaces whatever stands at the name.
// commitIfAbsent never replaces anything, in one step with no look beforehand: the rename
// itself refuses a taken name (RENAME_NOREPLACE); where the file system has no such rename, a
// new hard link, which is refused a taken name too, takes the name; where it has no links
// either (FAT), the name is claimed by creating it exclusively and the new file is renamed over
// that claim. Of two runs that put a file at the same free name at once, exactly one does.
//
// An output (Mode::Output) may name a stream instead: a character device, a named pipe or a
// socket, a symbolic link that leads to one (/dev/stdout, /proc/self/fd/1), or any symbolic
// link that lies in /dev or /proc or points into them. The bytes then go straight to what the
// name leads to, appended, and nothing is renamed: such a link is never replaced. A directory,
// a block device, a pipe that no program reads and a link of /dev or /proc that leads to
// nothing (or to a directory) are refused (Step::Place).
class AtomicFile {
 public:
  enum class Step { Place, Create, Write, Sync, Rename };
  enum class Mode { Replace, Output };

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

  // Begins replacing the file at `target`, or, for an output that is a stream, opens it.
  // Throws Failure: Place, with the reason ("it is a directory") as its text, or Create (a
  // full store of temporary files too, ENFILE).
  explicit AtomicFile(std::filesystem::path target, Mode mode = Mode::Replace);
  ~AtomicFile();
  AtomicFile(const AtomicFile&) = delete;
  AtomicFile& operator=(const AtomicFile&) = delete;

  // Throws Failure (Write).
  void write(std::string_view bytes);
  // Puts the bytes on the disk for good and closes the file. Throws Failure (Sync).
  void sync();
  // Renames the file (synced first, if it is not yet) over the target; a stream is closed.
  // Throws Failure (Rename; Sync when a stream cannot take the last bytes).
  void commit();
  // As commit, but to `name` (in the same directory), and only if no entry has that name yet:
  // false, with nothing changed, when one has. Not for a stream.
  bool commitIfAbsent(const std::filesystem::path& name);
  bool commitIfAbsent() { return commitIfAbsent(target_); }

  // Whether the bytes go straight to a stream.
  bool streams() const { return stream_; }

  const std::filesystem::path& target() const { return target_; }
  const std::filesystem::path& temporaryPath() const { return temporary_; }

 private:
  void syncDirectory();

  std::filesystem::path target_;
  std::filesystem::path temporary_;
  void openStream();
  void removeTemporary();

  UniqueFd fd_;
  bool placed_ = false;
  bool stream_ = false;
  std::size_t slot_ = 0;  // of the temporary file in the store for signal handlers
};

// For a handler of a signal that ends the program: removes the temporary files of the
// replacements under way (at most four at a time: a fifth is refused). Async-signal-safe.
void removeTemporaryFileInProgress() noexcept;

// The run that made a temporary file of this name (as AtomicFile names them), if it is one.
std::optional<pid_t> temporaryFileOwner(const std::string& name);

}  // namespace vorlix
