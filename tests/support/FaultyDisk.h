// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/Disk.h"
#include "platform/PosixDisk.h"
#include "support/failing_calls.h"

namespace vorlix::test {

// The operations of the disk a test can make fail. Create, Write, Sync and Rename are the
// system calls of a replacement (the new file beside the old one, written, synced, renamed
// into place): the real disk meets them as the system's own failures.
enum class DiskOp { Open, Read, Create, Write, Sync, Rename, List, FreeSpace };

// The real disk of a directory, with failures on purpose: the `skip`+1-th call of an operation
// from now fails with the kind of failure given. Also tells whether a file is open, and can
// say the disk has a chosen free space.
class FaultyDisk : public Disk {
 public:
  explicit FaultyDisk(const std::filesystem::path& directory);
  ~FaultyDisk() override;
  FaultyDisk(const FaultyDisk&) = delete;
  FaultyDisk& operator=(const FaultyDisk&) = delete;

  // A replacement's step fails with the system error that means `kind`: only kinds a write
  // can fail with (not found, not a file, bad name, full, not writable, I/O error).
  void failOn(DiskOp op, FailureKind kind, int skip = 0);
  void setFreeBytes(std::optional<std::uint64_t> bytes) { freeBytes_ = bytes; }
  // Runs once a replacement's temporary file holds all its bytes, before it is renamed.
  void beforeRename(std::function<void()> hook);
  // The directory's file system has no rename that refuses a taken name (as NFS) and, with
  // `noLinks`, no hard links either (as FAT).
  void withoutNoReplaceRename(bool noLinks) { failing_calls_without_noreplace(watch_, noLinks); }
  bool isOpen() const { return open_; }

  void openForReading(std::string_view name) override;
  std::string readLine(std::size_t limit = 64 * 1024) override;
  void close() override;
  void replace(std::string_view name, std::string_view bytes) override;
  void replaceExactly(std::string_view name, std::string_view bytes) override;
  bool createNew(std::string_view name, std::string_view bytes) override {
    return disk_.createNew(name, bytes);
  }
  std::vector<DirEntry> list(std::string_view pattern) override;
  std::optional<std::uint64_t> freeBytes() override;
  std::string directoryName() const override { return disk_.directoryName(); }
  bool holds(std::string_view name) const override { return disk_.holds(name); }

  PosixDisk& real() { return disk_; }

 private:
  struct Fault {
    DiskOp op;
    FailureKind kind;
    int skip;
  };
  void check(DiskOp op);

  PosixDisk disk_;
  int watch_;  // of the system calls on the directory's files
  std::vector<Fault> faults_;
  std::optional<std::uint64_t> freeBytes_;
  std::function<void()> beforeRename_;
  bool open_ = false;
};

}  // namespace vorlix::test
