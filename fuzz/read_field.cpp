// SPDX-License-Identifier: GPL-3.0-or-later
// Line input on any keystrokes: readField and readLine give what the keys typed, edited by
// Backspace and Esc, bounded at 255 characters, trimmed and unquoted (readField), with "Redo
// from start" for a comma outside quotes; wherever the prompt stands, the echo keeps the
// screen model inside 25x80.
//
// The input: the prompt's row and column, a byte choosing readLine (odd) or readField, then
// the keystrokes ("\0" and a scan code is a key without a character).

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "console/Console.h"
#include "support/Doubles.h"
#include "support/Harness.h"

namespace vorlix::fuzz {
namespace {

using test::KeysRanOut;

class NoDisk : public Disk {
 public:
  void openForReading(std::string_view) override { broken("line input opened a file"); }
  std::string readLine(std::size_t) override { broken("line input read a file"); }
  void close() override {}
  void replace(std::string_view, std::string_view) override { broken("line input wrote"); }
  void replaceExactly(std::string_view, std::string_view) override { broken("line input wrote"); }
  bool createNew(std::string_view, std::string_view) override { broken("line input wrote"); }
  bool holds(std::string_view) const override { return false; }
  std::vector<DirEntry> list(std::string_view) override { return {}; }
  std::optional<std::uint64_t> freeBytes() override { return 0; }
  std::string directoryName() const override { return "/"; }
};

class NoPrinter : public Printer {
 public:
  void send(std::string_view) override { broken("line input printed"); }
  void endJob() override {}
};

class CheckingDisplay : public Display {
 public:
  void present(const ScreenModel& screen) override { checkScreen(screen); }
};

// The keystrokes as the keyboard delivers them.
std::vector<std::string> keystrokes(const std::string& typed) {
  std::vector<std::string> keys;
  for (std::size_t i = 0; i < typed.size(); ++i) {
    if (typed[i] == '\0' && i + 1 < typed.size()) {
      keys.push_back(typed.substr(i, 2));
      ++i;
    } else {
      keys.push_back(typed.substr(i, 1));
    }
  }
  return keys;
}

bool blank(char c) {
  return c == ' ' || c == '\t';
}

// A typed line as a field, nullopt for "Redo from start", worked out independently.
std::optional<std::string> fieldOfTyped(const std::string& line) {
  std::size_t first = 0, end = line.size();
  while (first < end && blank(line[first])) ++first;
  while (end > first && blank(line[end - 1])) --end;
  const std::string text = line.substr(first, end - first);
  if (!text.empty() && text[0] == '"') {
    const std::size_t close = text.find('"', 1);
    if (close == std::string::npos) return text.substr(1);
    if (text.find(',', close) != std::string::npos) return std::nullopt;
    return text.substr(1, close - 1);
  }
  if (text.find(',') != std::string::npos) return std::nullopt;
  return text;
}

}  // namespace
}  // namespace vorlix::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace vorlix;
  using namespace vorlix::fuzz;
  InputBytes in(data, size);
  const int row = in.byte() % 25 + 1;
  const int column = in.byte() % 80 + 1;
  const bool wholeLines = in.byte() & 1;
  const std::string typed = in.rest();

  // What the keys should give: the lines typed, each ended by Enter.
  std::vector<std::string> lines;
  bool broke = false;  // Ctrl+C
  {
    std::string line;
    for (const std::string& key : keystrokes(typed)) {
      if (key == key::CtrlC) {
        broke = true;
        break;
      }
      if (key == key::Enter) {
        lines.push_back(line);
        line.clear();
      } else if (key == key::Backspace) {
        if (!line.empty()) line.pop_back();
      } else if (key == key::Escape) {
        line.clear();
      } else if (key.size() == 1 && static_cast<unsigned char>(key[0]) >= 32 && key[0] != 127 &&
                 line.size() < Console::MaxLineLength) {
        line += key;
      }
    }
  }
  std::vector<std::string> expected;
  for (const std::string& line : lines) {
    if (wholeLines) {
      expected.push_back(line);
    } else if (auto field = fieldOfTyped(line)) {
      expected.push_back(*field);
    }
  }

  test::ScriptedKeyboard keyboard;
  keyboard.type(typed);
  CheckingDisplay display;
  test::RecordingSpeaker speaker;
  NoPrinter printer;
  NoDisk disk;
  test::NoSleepClock clock;
  Console console(display, keyboard, speaker, printer, disk, clock);
  console.moveTo(row, column);

  std::vector<std::string> got;
  bool ended = false;
  try {
    for (;;) {
      got.push_back(wholeLines ? console.readLine("? ") : console.readField("? "));
      checkScreen(console.screen());
    }
  } catch (const KeysRanOut&) {
  } catch (const ProgramExit& exit) {
    require(exit.code == 130, "line input ended the program other than by Ctrl+C");
    ended = true;
  }
  checkCells(console.screen());
  require(ended == broke, "Ctrl+C was not honoured, or honoured without being typed");
  require(got == expected, "the lines read differ from what was typed");
  for (const std::string& line : got)
    require(line.size() <= Console::MaxLineLength, "a line longer than 255 characters");
  return 0;
}
