// SPDX-License-Identifier: GPL-3.0-or-later
#include "label/LabelFile.h"

#include "console/Disk.h"

namespace vorlix {

namespace {

template <class Record, class Field>
std::array<Field*, LabelFileLines> fieldsOf(Record& record) {
  std::array<Field*, LabelFileLines> fields{};
  std::size_t line = 0;
  fields[line++] = &record.side1Artist;
  fields[line++] = &record.side2Artist;
  for (int side = 1; side <= 2; ++side)
    for (int slot = 1; slot <= LabelRecord::Slots; ++slot)
      fields[line++] = &record.titles(side)[static_cast<std::size_t>(slot)];
  fields[line++] = &record.titleLine1;
  fields[line++] = &record.titleLine2;
  return fields;
}

}  // namespace

std::array<std::string*, LabelFileLines> labelFileFields(LabelRecord& record) {
  return fieldsOf<LabelRecord, std::string>(record);
}

std::array<const std::string*, LabelFileLines> labelFileFields(const LabelRecord& record) {
  return fieldsOf<const LabelRecord, const std::string>(record);
}

std::string labelFileBytes(const LabelRecord& record) {
  std::string bytes;
  for (const std::string* field : labelFileFields(record)) {
    bytes += *field;
    bytes += "\r\n";
  }
  return bytes;
}

void readLabelFile(Disk& disk, LabelRecord& record) {
  int line = 0;
  for (std::string* field : labelFileFields(record)) {
    ++line;
    try {
      *field = disk.readLine();
    } catch (const DeviceFailure& failure) {
      throw DamagedLabelFile(failure, line);
    }
  }
}

}  // namespace vorlix
