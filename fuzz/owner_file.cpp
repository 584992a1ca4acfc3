// SPDX-License-Identifier: GPL-3.0-or-later
// The owner file's field reading on any line: the field is a part of the line, unquoted or cut
// at the first comma as the format says, held to the longest name the dialogs take; every name
// the program can save reads back as itself, and any name read prints a card of 39 lines.

#include <cstddef>
#include <cstdint>
#include <string>

#include "console/Console.h"
#include "owner/Owner.h"
#include "platform/PosixDisk.h"
#include "program/Program.h"
#include "support/Harness.h"
#include "support/LabelChecks.h"

namespace vorlix::fuzz {
namespace {

bool blank(char c) {
  return c == ' ' || c == '\t';
}

// The field as the format defines it, worked out here independently of fieldOf.
std::string expectedField(const std::string& line) {
  std::size_t first = 0;
  while (first < line.size() && blank(line[first])) ++first;
  if (first < line.size() && line[first] == '"') {
    const std::size_t close = line.find('"', first + 1);
    if (close == std::string::npos) {
      // No closing quote: the rest of the line, trailing blanks trimmed.
      std::size_t end = line.size();
      while (end > first + 1 && blank(line[end - 1])) --end;
      return line.substr(first + 1, end - first - 1);
    }
    return line.substr(first + 1, close - first - 1);
  }
  std::size_t end = line.find(',', first);
  if (end == std::string::npos) end = line.size();
  while (end > first && blank(line[end - 1])) --end;
  return line.substr(first, end - first);
}

}  // namespace
}  // namespace vorlix::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace vorlix;
  using namespace vorlix::fuzz;
  const std::string line(reinterpret_cast<const char*>(data), size);
  require(fieldOf(line) == expectedField(line), "fieldOf disagrees with the format");

  // The file as the program reads it at start-up: its first line, through the disk.
  Workspace& ws = Workspace::get();
  ws.clear();
  ws.write(OwnerFile, line);
  PosixDisk disk(ws.dir());
  disk.openForReading(OwnerFile);
  std::string first;
  try {
    first = disk.readLine();
    require(first.find('\n') == std::string::npos, "a line holding its line end");
    require(line.compare(0, first.size(), first) == 0, "the first line is not the file's start");
    std::string note;
    const std::string field = fieldOf(first);
    const std::string owner = ownerNameRead(field, note);
    require(owner == field.substr(0, OwnerNameLength), "the name read is not the field held");
    require(note.empty() == (field.size() <= OwnerNameLength),
            "a cut name not said, or the reverse");
    checkCard(LabelRecord{}, owner);
  } catch (const DeviceFailure& failure) {
    require(
        failure.kind() == FailureKind::ReadPastEnd || failure.kind() == FailureKind::LineTooLong,
        std::string("an unexpected failure reading the owner file: ") + failure.what());
    require(failure.kind() != FailureKind::ReadPastEnd || line.empty(),
            "a file with bytes read as empty");
  }
  disk.close();

  // A name without double quotes (the only ones the dialogs take) reads back as itself.
  std::string name;
  for (char c : line)
    if (c != '"' && c != '\r' && c != '\n') name += c;
  if (name.size() > 255) name.resize(255);
  ws.clear();
  disk.replace(OwnerFile, ownerFileLine(name));
  disk.openForReading(OwnerFile);
  require(fieldOf(disk.readLine()) == name, "a saved owner's name does not read back");
  disk.close();
  return 0;
}
