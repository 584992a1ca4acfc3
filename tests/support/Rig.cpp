// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/Rig.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace vorlix::test {

namespace fs = std::filesystem;

// Runs a whole program on the test doubles in a temporary directory, then reads back what it left
// on the screen and on disk. The directory is made first, since cwd and the disk are built from
// its path. run() drives the program until it ends or the key script is used up; the other helpers
// read the console's screen, the recorded frames or the files in cwd.
TempDir::TempDir() {
  std::string pattern = (fs::temp_directory_path() / "vorlix-test-XXXXXX").string();
  if (!::mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary directory");
  path_ = pattern;
}

TempDir::~TempDir() {
  std::error_code ec;
  // Without the owner's rights on the directory its entries could not be removed. Errors go to
  // `ec`, since an exception leaving a destructor would end the test run.
  fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ec);
  fs::remove_all(path_, ec);
}

Rig::Rig() : cwd(dir.path()) {}

Rig::Rig(const std::string& subdirectory) : cwd(dir.path() / subdirectory) {
  // The members, disk included, are already built from this path; the directory itself appears
  // only now.
  fs::create_directory(cwd);
}

Outcome Rig::run(Step first) {
  Outcome outcome;
  try {
    const ProgramExit exit = runProgram(program, first);
    outcome.ended = true;
    outcome.exitCode = exit.code;
    outcome.description = exit.description;
  } catch (const KeysRanOut&) {
    // Only this exception counts as a normal stop; others that leave runProgram() reach the test.
    outcome.keysRanOut = true;
  }
  return outcome;
}

std::string Rig::text(int row, int column, int length) const {
  std::string out;
  // Columns count from 1, and a span past the right edge is cut, so the result can be shorter than
  // `length`.
  for (int i = 0; i < length && column + i <= ScreenModel::Columns; ++i)
    out += static_cast<char>(console.screen().cell(row, column + i).ch);
  return out;
}

std::string Rig::trimmedRow(int r) const {
  std::string out = row(r);
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

bool Rig::coloured(int r, int column, int length, int fgWanted, int bgWanted) const {
  for (int i = 0; i < length; ++i) {
    // Unlike text(), nothing is cut here: the span must lie on the screen.
    const Cell& c = console.screen().cell(r, column + i);
    if (c.fg != fgWanted || c.bg != bgWanted) return false;
  }
  return true;
}

std::string Rig::dump() const {
  std::ostringstream out;
  for (int r = 1; r <= ScreenModel::Rows; ++r) {
    out << (r < 10 ? " " : "") << r << "|";
    for (char ch : trimmedRow(r)) {
      const auto u = static_cast<unsigned char>(ch);
      out << (u >= 32 && u < 127 ? ch : '#');
    }
    out << "\n";
  }
  return out.str();
}

bool Rig::wasShown(int row, int column, std::string_view text) const {
  // With keepFrames off there are no frames, so the answer is false. The text must stand whole
  // within one frame.
  for (const ScreenModel& s : display.frames) {
    bool here = true;
    for (std::size_t i = 0; here && i < text.size(); ++i)
      here = s.cell(row, column + static_cast<int>(i)).ch == static_cast<unsigned char>(text[i]);
    if (here) return true;
  }
  return false;
}

bool Rig::fileFailuresTrapped() {
  try {
    // The open is meant to fail: a handler shows itself as ContinueAt, its absence as ProgramExit.
    console.openForReading("NO SUCH FILE");
  } catch (const ContinueAt&) {
    return true;
  } catch (const ProgramExit&) {
    return false;
  }
  throw std::logic_error("a file of that name exists");
}

bool Rig::menuShown() const {
  // The band is 44 characters wide and is compared with its blanks, from column 18 to 61.
  return text(3, 18, 44) == OptionsBand;
}

void Rig::writeFile(const std::string& name, std::string_view bytes) const {
  std::ofstream out(cwd / name, std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string Rig::readFile(const std::string& name) const {
  std::ifstream in(cwd / name, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

bool Rig::fileExists(const std::string& name) const {
  return fs::exists(cwd / name);
}

std::vector<std::string> Rig::files() const {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(cwd))
    names.push_back(entry.path().filename().string());
  // Directory iteration has no set order; sorting lets tests compare whole lists.
  std::sort(names.begin(), names.end());
  return names;
}

std::string ownerFileBytes(std::string_view name) {
  return "\"" + std::string(name) + "\"\r\n";
}

}  // namespace vorlix::test
