// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <string>
#include <string_view>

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
      : DeviceFailure(failure.kind(), failure.what(), line) {}
};

// Reads the 38 lines of the file open on the disk into the record, one field after the other;
// whatever follows line 38 is ignored. A failed line throws DamagedLabelFile and leaves the
// fields read before it with their new values and the rest as they were.
void readLabelFile(Disk& disk, LabelRecord& record);

}  // namespace vorlix
