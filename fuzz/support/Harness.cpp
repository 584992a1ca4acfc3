// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/Harness.h"

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace vorlix::fuzz {

namespace fs = std::filesystem;

void broken(std::string_view what) {
  // The view need not end in a NUL, so its length goes along as the precision of %.*s, which
  // printf takes as an int.
  std::fprintf(stderr, "\nINVARIANT BROKEN: %.*s\n", static_cast<int>(what.size()), what.data());
  std::abort();
}

void checkScreen(const ScreenModel& screen) {
  require(screen.cursorRow() >= 1 && screen.cursorRow() <= ScreenModel::Rows,
          "cursor row outside 1-25: " + std::to_string(screen.cursorRow()));
  require(screen.cursorColumn() >= 1 && screen.cursorColumn() <= ScreenModel::Columns,
          "cursor column outside 1-80: " + std::to_string(screen.cursorColumn()));
  require(screen.foreground() >= 0 && screen.foreground() <= 15 && screen.background() >= 0 &&
              screen.background() <= 7,
          "colours in force outside the DOS palette");
}

void checkCells(const ScreenModel& screen) {
  checkScreen(screen);
  // Rows and columns count from 1, as the cursor does, so both loops include their upper limit.
  for (int row = 1; row <= ScreenModel::Rows; ++row)
    for (int column = 1; column <= ScreenModel::Columns; ++column) {
      const Cell& cell = screen.cell(row, column);
      require(cell.fg <= 15 && cell.bg <= 7, "a cell coloured outside the DOS palette");
    }
}

std::string InputBytes::text(std::size_t length) {
  // Cut to what is left: asking for 8 bytes with 5 remaining gives 5. The subtraction cannot wrap,
  // since neither byte() nor text() moves pos_ past size_.
  const std::size_t n = std::min(length, size_ - pos_);
  std::string out(reinterpret_cast<const char*>(data_ + pos_), n);
  pos_ += n;
  return out;
}

Workspace& Workspace::get() {
  // Made at the first call and removed at a normal exit. The abort in broken() runs no
  // destructors, so that directory stays until a later run's constructor sweeps it.
  static Workspace workspace;
  return workspace;
}

Workspace::Workspace() {
  std::error_code ec;
  fs::path root =
      fs::is_directory("/dev/shm", ec) ? fs::path("/dev/shm") : fs::temp_directory_path();
  // A run that crashed or was stopped leaves its directory behind: removed once its process
  // is gone.
  const std::string prefix = "vorlix-fuzz-";
  for (const auto& entry : fs::directory_iterator(root, ec)) {
    const std::string name = entry.path().filename().string();
    if (name.rfind(prefix, 0) != 0) continue;
    // strtol stops at the dash after the number: "vorlix-fuzz-4321-AbCdEf" gives 4321, and a name
    // without digits gives 0.
    const long pid = std::strtol(name.c_str() + prefix.size(), nullptr, 10);
    // Signal 0 delivers nothing and only asks whether the process exists. Just ESRCH counts as
    // gone, because EPERM means a live process of another user. A pid of 0 must not get here, as
    // kill would take it for this process's own group.
    if (pid > 0 && ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH)
      fs::remove_all(entry.path(), ec);
  }
  std::string pattern = (root / (prefix + std::to_string(::getpid()) + "-XXXXXX")).string();
  // mkdtemp writes the chosen name over the X's in place, so base_ may be set only after this
  // call.
  if (!::mkdtemp(pattern.data())) throw std::runtime_error("cannot make a fuzz directory");
  base_ = pattern;
  // One level below base_, so that a write through ".." lands where checkNothingOutside looks.
  dir_ = base_ / "cwd";
  fs::create_directory(dir_);
}

Workspace::~Workspace() {
  std::error_code ec;
  fs::remove_all(base_, ec);
}

void Workspace::clear() {
  // Checked before anything is removed, so a stray entry is reported with the current directory
  // still as the run left it.
  checkNothingOutside();
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(dir_)) fs::remove_all(entry.path(), ec);
}

void Workspace::write(const std::string& name, std::string_view bytes) const {
  std::ofstream out(dir_ / name, std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  require(static_cast<bool>(out), "cannot write a fuzz file");
}

std::map<std::string, std::string> Workspace::entries() const {
  std::map<std::string, std::string> found;
  for (const auto& entry : fs::directory_iterator(dir_)) {
    const std::string name = entry.path().filename().string();
    std::error_code ec;
    // The link test comes first because is_regular_file follows links; without it the bytes of a
    // link's target would pass for a file of this directory.
    if (entry.is_symlink(ec) || !entry.is_regular_file(ec)) {
      found[name] = entry.is_directory(ec) ? "<dir>" : "<other>";
      continue;
    }
    std::ifstream in(entry.path(), std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    found[name] = bytes.str();
  }
  return found;
}

void Workspace::checkNothingOutside() const {
  for (const auto& entry : fs::directory_iterator(base_))
    require(entry.path() == dir_,
            "written outside the current directory: " + entry.path().filename().string());
}

}  // namespace vorlix::fuzz
