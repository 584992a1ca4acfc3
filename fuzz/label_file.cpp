// SPDX-License-Identifier: GPL-3.0-or-later
// The label-file reader on any file: read through the POSIX disk from a real file, it gives
// exactly the file's lines (13 10 or a lone 10 ending each), each held to its field's limit,
// and names the lines it cut, or says which line it could not read and why; a label it read
// whole is saved and read back unchanged, prints a card of 39 lines with its folds in place
// and shows on the screen without writing outside its fields.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "label/LabelFile.h"
#include "platform/PosixDisk.h"
#include "support/Harness.h"
#include "support/LabelChecks.h"

namespace vorlix::fuzz {
namespace {

constexpr std::size_t Limit = 64 * 1024;  // the disk's longest line

// The file's lines as the format defines them, split here independently of the reader.
std::vector<std::string> linesOf(const std::string& bytes) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < bytes.size()) {
    const std::size_t end = bytes.find('\n', start);
    std::string line =
        bytes.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return lines;
}

LabelRecord readBack(PosixDisk& disk) {
  LabelRecord record;
  disk.openForReading("fuzz.lbl");
  readLabelFile(disk, record);
  disk.close();
  return record;
}

}  // namespace
}  // namespace vorlix::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace vorlix;
  using namespace vorlix::fuzz;
  Workspace& ws = Workspace::get();
  ws.clear();
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  ws.write("FUZZ.LBL", bytes);
  const std::vector<std::string> lines = linesOf(bytes);

  PosixDisk disk(ws.dir());
  LabelRecord record;
  record.side1Artist = "untouched";
  const LabelRecord before = record;
  disk.openForReading("fuzz.lbl");
  int failedLine = 0;
  std::vector<CutLine> cut;
  try {
    cut = readLabelFile(disk, record);
  } catch (const DamagedLabelFile& damage) {
    failedLine = damage.line();
    require(failedLine >= 1 && failedLine <= LabelFileLines, "a damaged line outside 1-38");
    const std::size_t index = static_cast<std::size_t>(failedLine - 1);
    if (damage.kind() == FailureKind::ReadPastEnd)
      require(index == lines.size(), "read past the end before the file's last line");
    else if (damage.kind() == FailureKind::LineTooLong)
      require(index < lines.size() && lines[index].size() > Limit,
              "a line within the limit called too long");
    else
      broken(std::string("an unexpected failure reading a file: ") + damage.what());
  }
  disk.close();

  // The lines read are the file's lines; the fields after a failed line are as they were.
  const auto got = labelFileFields(record);
  const auto old = labelFileFields(before);
  const int read = failedLine == 0 ? LabelFileLines : failedLine - 1;
  std::vector<CutLine> longer;
  for (int i = 0; i < LabelFileLines; ++i) {
    const auto k = static_cast<std::size_t>(i);
    const std::size_t limit = i >= LabelFileLines - 2 ? TapeTitleLength : NameLength;
    if (i < read) {
      require(k < lines.size() && *got[k] == lines[k].substr(0, limit),
              "line " + std::to_string(i + 1) + " misread");
      if (lines[k].size() > limit) longer.push_back({i + 1, lines[k].size(), limit});
    } else {
      require(*got[k] == *old[k], "a field after the damage was changed");
    }
  }
  if (failedLine == 0) require(cut == longer, "the lines said to be cut are not the long ones");
  if (failedLine == 0) {
    require(lines.size() >= static_cast<std::size_t>(LabelFileLines), "a short file read whole");
    // Saved and read back, the label is the same.
    disk.replace("fuzz.lbl", labelFileBytes(record));
    require(readBack(disk) == record, "a label read whole does not survive a save");
    checkCard(record, " ");
    checkLabelView(record);
  }
  return 0;
}
