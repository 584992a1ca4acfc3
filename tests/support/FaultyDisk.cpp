// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/FaultyDisk.h"

#include <cerrno>
#include <stdexcept>

#include "support/failing_calls.h"

namespace vorlix::test {

namespace {

// The system error a failing write gives for each kind of failure (see PosixDisk).
int errorOf(FailureKind kind) {
  switch (kind) {
    case FailureKind::FileNotFound:
      return ENOENT;
    case FailureKind::NotAFile:
      return EISDIR;
    case FailureKind::BadFileName:
      return ENAMETOOLONG;
    case FailureKind::DiskFull:
      return ENOSPC;
    case FailureKind::DiskUnwritable:
      return EACCES;
    case FailureKind::DiskError:
      return EIO;
    default:
      // failOn() calls this before it registers anything, so an unsuitable kind leaves no failure
      // behind.
      throw std::invalid_argument("no write fails with that kind of failure");
  }
}

failing_call callOf(DiskOp op) {
  switch (op) {
    case DiskOp::Create:
      return FAIL_CREATE;
    case DiskOp::Write:
      return FAIL_WRITE;
    case DiskOp::Sync:
      return FAIL_SYNC;
    default:
      return FAIL_RENAME;
  }
}

}  // namespace

FaultyDisk::FaultyDisk(const std::filesystem::path& directory)
    : disk_(directory), watch_(failing_calls_watch(directory.c_str())) {}

FaultyDisk::~FaultyDisk() {
  // Gives the slot back to the fixed table of watches, and stops the hook, whose context is this
  // object.
  failing_calls_unwatch(watch_);
}

void FaultyDisk::failOn(DiskOp op, FailureKind kind, int skip) {
  switch (op) {
    case DiskOp::Create:
    case DiskOp::Write:
    case DiskOp::Sync:
    case DiskOp::Rename:
      // These steps fail inside the system calls, so the real disk's own error handling runs; the
      // other operations fail in check() instead.
      failing_calls_add(watch_, callOf(op), errorOf(kind), skip);
      break;
    default:
      faults_.push_back({op, kind, skip});
  }
}

void FaultyDisk::beforeRename(std::function<void()> hook) {
  beforeRename_ = std::move(hook);
  failing_calls_when_written(
      watch_, [](void* self) { static_cast<FaultyDisk*>(self)->beforeRename_(); }, this);
}

void FaultyDisk::check(DiskOp op) {
  // Only the first fault of an operation counts per call. With skips 1 and 0 queued, the first
  // call passes and lowers the 1 to 0, the second fails by that fault, the third by the other.
  for (auto it = faults_.begin(); it != faults_.end(); ++it) {
    if (it->op != op) continue;
    if (it->skip > 0) {
      --it->skip;
      return;
    }
    // Copied first, because erase() invalidates the iterator.
    const FailureKind kind = it->kind;
    faults_.erase(it);
    throw DeviceFailure(kind, "injected");
  }
}

void FaultyDisk::openForReading(std::string_view name) {
  // The old file is closed before the fault is checked, so a failed open leaves isOpen() false.
  close();
  check(DiskOp::Open);
  disk_.openForReading(name);
  open_ = true;
}

std::string FaultyDisk::readLine(std::size_t limit) {
  // A read with no file open uses up no fault and goes straight to the real disk.
  if (open_) check(DiskOp::Read);
  return disk_.readLine(limit);
}

void FaultyDisk::close() {
  disk_.close();
  open_ = false;
}

void FaultyDisk::replace(std::string_view name, std::string_view bytes) {
  disk_.replace(name, bytes);
}

void FaultyDisk::replaceExactly(std::string_view name, std::string_view bytes) {
  disk_.replaceExactly(name, bytes);
}

std::vector<DirEntry> FaultyDisk::list(std::string_view pattern) {
  check(DiskOp::List);
  return disk_.list(pattern);
}

std::optional<std::uint64_t> FaultyDisk::freeBytes() {
  check(DiskOp::FreeSpace);
  // A chosen size replaces the real one, but an injected failure comes before either.
  if (freeBytes_) return freeBytes_;
  return disk_.freeBytes();
}

}  // namespace vorlix::test
