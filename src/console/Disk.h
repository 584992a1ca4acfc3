#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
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

// Every disk operation, named so a test can make a chosen one fail.
enum class DiskOp { Open, Read, Create, Write, Sync, Rename, Delete, List, FreeSpace };

// The current directory, as the program sees it: names in code page 437 (stored on disk as
// their UTF-8 form), found without regard to the case of a-z as on a DOS disk, one file open
// for reading at a time. Tests root it at a temporary directory and inject failures.
class Disk {
 public:
  explicit Disk(std::filesystem::path root = ".");
  ~Disk();
  Disk(const Disk&) = delete;
  Disk& operator=(const Disk&) = delete;

  void openForReading(std::string_view name);
  bool isOpen() const { return file_ != nullptr; }
  // The next line without its line end (13 10 or a lone 10). Fails with ReadPastEnd at the
  // end of the file and with LineTooLong for a line longer than `limit`.
  std::string readLine(std::size_t limit = 64 * 1024);
  void close();

  // Replaces the file, or creates it, with exactly these bytes. The bytes go to a temporary
  // file beside it, are flushed to the disk and renamed over the old file, so the old file
  // stays whole until the new one is complete. Nothing is left behind on failure.
  void replace(std::string_view name, std::string_view bytes);
  // As replace, but the file ends up under exactly this name: once the new file is in place,
  // a copy whose name differs only in case is removed, so one file of that name remains.
  void replaceExactly(std::string_view name, std::string_view bytes);
  // Deletes the file of exactly this name (found without regard to case).
  void remove(std::string_view name);
  bool exists(std::string_view name) const;

  // Regular files whose name is a valid 8.3 name matching a DOS wildcard pattern ("*.LBL"),
  // sorted by name.
  std::vector<DirEntry> list(std::string_view pattern);
  std::uint64_t freeBytes();
  // The current directory as a line of code page 437.
  std::string directoryName() const;
  const std::filesystem::path& root() const { return root_; }

  // Test hooks: the `skip`+1-th call of `op` from now fails with `kind`. A failing Write
  // writes half of its bytes first.
  void failOn(DiskOp op, FailureKind kind, int skip = 0);
  void clearFaults() { faults_.clear(); }
  void setFreeBytes(std::optional<std::uint64_t> bytes) { freeBytesOverride_ = bytes; }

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
};

// Whether the character may stand in a DOS file name: letters, digits, code-page-437
// characters 128-255 and ! # $ % & ' ( ) - @ ^ _ ` { } ~.
bool isDosNameChar(unsigned char ch);
// Upper-cases a to z only; every other character is kept.
std::string upperCaseAscii(std::string_view text);

}  // namespace vorlix
