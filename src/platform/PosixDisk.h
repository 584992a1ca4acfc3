#pragma once

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/Disk.h"

namespace vorlix {

// Every disk operation, named so a test can make a chosen one fail.
enum class DiskOp { Open, Read, Create, Write, Sync, Rename, Delete, List, FreeSpace };

// The disk of the current directory on a POSIX file system: names stored as the UTF-8 form of
// their code-page-437 text, replacements written to a temporary file, synced and renamed. Tests
// root it at a temporary directory and inject failures.
class PosixDisk : public Disk {
 public:
  explicit PosixDisk(std::filesystem::path root = ".");
  ~PosixDisk() override;
  PosixDisk(const PosixDisk&) = delete;
  PosixDisk& operator=(const PosixDisk&) = delete;

  void openForReading(std::string_view name) override;
  bool isOpen() const override { return file_ != nullptr; }
  // The next line without its line end (13 10 or a lone 10). Fails with ReadPastEnd at the
  // end of the file and with LineTooLong for a line longer than `limit`.
  std::string readLine(std::size_t limit = 64 * 1024) override;
  void close() override;

  // Replaces the file, or creates it, with exactly these bytes. The bytes go to a temporary
  // file beside it (".NAME.vorlix-tmp-PID-XXXXXX"), are flushed to the disk and renamed over
  // the old file, so the old file stays whole until the new one is complete. Nothing is left
  // behind on failure. The new file has the old one's permissions (as root, its owner and group
  // too); a symbolic or hard link at the name is replaced, never written through.
  void replace(std::string_view name, std::string_view bytes) override;
  // As replace, but the file ends up under exactly this name: once the new file is in place,
  // a copy whose name differs only in case is removed, so one file of that name remains.
  void replaceExactly(std::string_view name, std::string_view bytes) override;
  // Deletes the file of exactly this name (found without regard to case).
  void remove(std::string_view name) override;
  // Whether anything stands at this name (found without regard to case), a link that points
  // nowhere included.
  bool holds(std::string_view name) const override;

  // Regular files whose name is a valid 8.3 name matching a DOS wildcard pattern ("*.LBL"),
  // sorted by name.
  std::vector<DirEntry> list(std::string_view pattern) override;
  std::optional<std::uint64_t> freeBytes() override;
  // The current directory as a line of code page 437.
  std::string directoryName() const override;
  const std::filesystem::path& root() const { return root_; }

  // Removes temporary files that runs of the program left in the directory when they were
  // ended in the middle of a save (by SIGKILL or a power cut). Those of a run still going stay.
  void removeStaleTemporaryFiles();

  // Test hooks: the `skip`+1-th call of `op` from now fails with `kind`. A failing Write
  // writes half of its bytes first.
  void failOn(DiskOp op, FailureKind kind, int skip = 0);
  void setFreeBytes(std::optional<std::uint64_t> bytes) { freeBytesOverride_ = bytes; }
  // Runs once a replacement's temporary file holds all its bytes, before it is renamed.
  void beforeRename(std::function<void()> hook) { beforeRename_ = std::move(hook); }

 private:
  struct Fault {
    DiskOp op;
    FailureKind kind;
    int skip;
  };
  bool injected(DiskOp op, FailureKind& kind);
  void check(DiskOp op);
  std::filesystem::path pathOf(std::string_view name) const;
  void writeAtomically(std::string_view name, const std::filesystem::path& target,
                       std::string_view bytes);
  // The entry of the directory that the name finds: the exact name, else one that differs
  // only in the case of a-z.
  std::optional<std::filesystem::path> find(std::string_view name) const;

  std::filesystem::path root_;
  std::FILE* file_ = nullptr;
  std::vector<Fault> faults_;
  std::optional<std::uint64_t> freeBytesOverride_;
  std::function<void()> beforeRename_;
};

// For a handler of a signal that ends the program: removes the temporary file of a replacement
// under way, if there is one. Async-signal-safe.
void removeTemporaryFileInProgress() noexcept;

// For other files written the same way (the virtual printer's PDF): the mkostemp template of a
// temporary file that is to replace `name`, in the program's own pattern, so that a start-up
// removes one that a killed run left.
std::string temporaryFileTemplate(const std::string& name);
// The temporary file under way, for removeTemporaryFileInProgress: recorded once it is made,
// forgotten once it is renamed into place or removed, both while EndingSignalsHeld, so that the
// record never lags behind the file. One file at a time.
void recordTemporaryFile(const std::string& path);
void forgetTemporaryFile();

// Holds back the signals that end the program while it lives.
class EndingSignalsHeld {
 public:
  EndingSignalsHeld();
  ~EndingSignalsHeld();
  EndingSignalsHeld(const EndingSignalsHeld&) = delete;
  EndingSignalsHeld& operator=(const EndingSignalsHeld&) = delete;

 private:
  sigset_t saved_;
};

}  // namespace vorlix
