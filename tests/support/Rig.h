// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "console/Console.h"
#include "console/ScreenRoutines.h"
#include "program/Program.h"
#include "shell/Shell.h"
#include "support/Doubles.h"
#include "support/FaultyDisk.h"
#include "support/Keys.h"

namespace vorlix::test {

using namespace std::string_literals;

// A temporary directory that is removed with everything in it.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// How a run of the program ended.
struct Outcome {
  bool keysRanOut = false;  // stopped waiting for a key the script did not have
  bool ended = false;       // the program ended by itself
  int exitCode = 0;
  std::string description;
};

// A whole program on test doubles: queue keystrokes, run until they run out, then look at
// what the user would see and get.
class Rig {
 public:
  Rig();
  // A rig whose current directory is this directory inside the temporary one, so that a test
  // can see whether anything was written beside it.
  explicit Rig(const std::string& subdirectory);

  ScriptedKeyboard keys;
  RecordingSpeaker speaker;
  RecordingPrinter printer;
  CountingDisplay display;
  NoSleepClock clock;
  TempDir dir;
  std::filesystem::path cwd;  // the program's current directory
  FaultyDisk disk{cwd};
  Console console{display, keys, speaker, printer, disk, clock};
  Program program{console};

  // Types keys for the program to read when it waits.
  Rig& type(std::string_view keystrokes) {
    keys.type(keystrokes);
    return *this;
  }
  // Runs from `first` (start-up by default) until the keys run out or the program ends.
  Outcome run(Step first = startUp);

  // The screen.
  std::string text(int row, int column, int length) const;
  std::string row(int row) const { return text(row, 1, 80); }
  // The row with trailing blanks dropped.
  std::string trimmedRow(int row) const;
  int fg(int row, int column) const { return console.screen().cell(row, column).fg; }
  int bg(int row, int column) const { return console.screen().cell(row, column).bg; }
  int cursorRow() const { return console.screen().cursorRow(); }
  int cursorColumn() const { return console.screen().cursorColumn(); }
  // Whether every cell of the span has these colours.
  bool coloured(int row, int column, int length, int fg, int bg) const;
  // The screen as text, one line per row (for failure messages).
  std::string dump() const;
  // Whether some screen shown to the user (display.keepFrames) had this text at this place.
  bool wasShown(int row, int column, std::string_view text) const;
  // Whether the options menu stands on the screen.
  bool menuShown() const;
  // Whether a file failure now would go to a handler, rather than end the program.
  bool fileFailuresTrapped();

  // Files of the current directory (`cwd`), byte for byte.
  void writeFile(const std::string& name, std::string_view bytes) const;
  std::string readFile(const std::string& name) const;
  bool fileExists(const std::string& name) const;
  std::vector<std::string> files() const;
};

// The two signals of the speaker.
inline const std::vector<Tone> AlertTones = {{1760, 1}, {1397, 1}};
inline const std::vector<Tone> FailureTones = {{440, 4}, {311, 7}};
// The menu's heading band.
inline const std::string OptionsBand = "               O p t i o n s                ";

// The owner file holding this name, as the program writes it.
std::string ownerFileBytes(std::string_view name);

}  // namespace vorlix::test
