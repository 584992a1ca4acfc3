// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "console/DeviceFailure.h"
#include "label/LabelName.h"
#include "label/LabelRecord.h"

namespace vorlix {

class Disk;

// A label file: 38 lines, each one field of the record exactly as it holds it, ended by 13 10.
// Lines 1-2 are the artists, 3-19 and 20-36 the 17 slots of each side, 37-38 the tape title.
inline constexpr int LabelFileLines = 38;

// The fields of the record in the order of the file's lines.
std::array<std::string*, LabelFileLines> labelFileFields(LabelRecord& record);
std::array<const std::string*, LabelFileLines> labelFileFields(const LabelRecord& record);

// The file's bytes for the record.
std::string labelFileBytes(const LabelRecord& record);

// A label file that could not be read to its 38th line: line() is the line that could not be
// read, 1-38, or 0 when the file could not be opened.
class DamagedLabelFile : public DeviceFailure {
 public:
  DamagedLabelFile(const DeviceFailure& failure, int line)
      : DeviceFailure(failure.kind(), failure.what(), line, failure.found()) {}
};

// The most the field of a line of the file (1-38) holds: 30, or 64 for the tape title.
std::size_t labelFieldLimit(int line);

// A line of a label file longer than its field holds (written by hand or by another program),
// read as its first `limit` characters.
struct CutLine {
  int line;            // 1-38
  std::size_t length;  // as the file holds it
  std::size_t limit;
  bool operator==(const CutLine&) const = default;
};

// Reads the 38 lines of the file open on the disk into the record, one field after the other,
// each cut to its field's limit; whatever follows line 38 is ignored. Returns the lines that
// were cut. A failed line throws DamagedLabelFile and leaves the fields read before it with
// their new values and the rest as they were.
std::vector<CutLine> readLabelFile(Disk& disk, LabelRecord& record);

// The cut lines in one line of at most `width` characters for the message row of a screen:
// "MIX.LBL: line 4 was cut to 30 characters; the file is unchanged".
std::string cutLinesNote(std::string_view fileName, const std::vector<CutLine>& cut,
                         std::size_t width);
// One cut line as the command line warns of it: "line 4 is 300 characters long: only its
// first 30 are used".
std::string cutLineWarning(const CutLine& cut);

// What is wrong with a label file that could not be read to its end, in a few words: "the file
// is empty", "it ends after line 12; a label has 38 lines", "line 2 is 1,048,576 characters
// long", "its line ends are CR only; a label's lines end in CR LF", "it is a named pipe, not a
// label file".
std::string labelFileDamage(const DamagedLabelFile& damage);
// A label file that could not be read whole, named as a message shows its name (quoted or
// not): "MIX.LBL is damaged".
std::string damagedLabelFile(std::string_view shownName);
// Why a label file could not be opened, as a message says it after the file's name: "not
// found", "may not be read", "is a named pipe, not a label file".
std::string whyLabelFileNotOpened(const DeviceFailure& failure);

}  // namespace vorlix
