// SPDX-License-Identifier: GPL-3.0-or-later
#include "label/LabelFile.h"

#include "console/Disk.h"

namespace vorlix {

namespace {

// Reading and writing a label file both walk one table of pointers to the record's fields, so the
// two directions cannot differ in line order. Reading fills the fields one by one and collects the
// lines it had to cut; a failure carries the number of its line. The remaining functions turn
// those cuts and failures into messages. This template builds the table for const and non-const
// records alike.
template <class Record, class Field>
std::array<Field*, LabelFileLines> fieldsOf(Record& record) {
  std::array<Field*, LabelFileLines> fields{};
  std::size_t line = 0;
  fields[line++] = &record.side1Artist;
  fields[line++] = &record.side2Artist;
  for (int side = 1; side <= 2; ++side)
    for (int slot = 1; slot <= LabelRecord::Slots; ++slot)
      fields[line++] = &record.titles(side)[static_cast<std::size_t>(slot)];
  // Two artists and 2 x 17 slots have filled indexes 0 to 35, so the tape title takes 36 and 37,
  // the last of the 38.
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

std::size_t labelFieldLimit(int line) {
  return line >= LabelFileLines - 1 ? TapeTitleLength : NameLength;
}

std::vector<CutLine> readLabelFile(Disk& disk, LabelRecord& record) {
  std::vector<CutLine> cut;
  bool lonelyCr = false;
  int line = 0;
  for (std::string* field : labelFileFields(record)) {
    ++line;
    std::string read;
    try {
      read = disk.readLine();
    } catch (const DeviceFailure& failure) {
      if (failure.kind() != FailureKind::ReadPastEnd || !lonelyCr)
        throw DamagedLabelFile(failure, line);
      FailureDetail detail = failure.found();
      detail.crOnly = true;
      // The 0 is only a placeholder, as DamagedLabelFile puts in `line`.
      throw DamagedLabelFile(DeviceFailure(failure.kind(), failure.what(), 0, detail), line);
    }
    lonelyCr = lonelyCr || read.find('\r') != std::string::npos;
    const std::size_t limit = labelFieldLimit(line);
    if (read.size() > limit) {
      // The full length is noted before the resize loses it.
      cut.push_back({line, read.size(), limit});
      read.resize(limit);
    }
    *field = std::move(read);
  }
  return cut;
}

std::string cutLinesNote(std::string_view fileName, const std::vector<CutLine>& cut,
                         std::size_t width) {
  if (cut.empty()) return "";
  std::string lines;
  for (std::size_t i = 0; i < cut.size(); ++i) {
    if (i > 0) lines += i + 1 == cut.size() ? " and " : ", ";
    lines += std::to_string(cut[i].line);
  }
  const bool one = cut.size() == 1;
  const std::string tail = "; the file is unchanged";
  std::string limits;
  for (const CutLine& c : cut)
    if (limits.find(std::to_string(c.limit)) == std::string::npos)
      limits += (limits.empty() ? "" : " or ") + std::to_string(c.limit);
  std::string note = std::string(fileName) + (one ? ": line " : ": lines ") + lines +
                     (one ? " was" : " were") + " cut to " + limits + " characters" + tail;
  // Too long for the row, the list of lines gives way to their count; what is still too long is
  // cut at `width`.
  if (note.size() > width)
    note = std::string(fileName) + ": " + std::to_string(cut.size()) +
           " lines were cut to fit the label" + tail;
  if (note.size() > width) note.resize(width);
  return note;
}

std::string cutLineWarning(const CutLine& cut) {
  return "line " + std::to_string(cut.line) + " is " + countInWords(cut.length) +
         " characters long: only its first " + std::to_string(cut.limit) + " are used";
}

std::string damagedLabelFile(std::string_view shownName) {
  return std::string(shownName) + " is damaged";
}

std::string whyLabelFileNotOpened(const DeviceFailure& failure) {
  return whyNotOpened(failure, "a label file");
}

std::string labelFileDamage(const DamagedLabelFile& damage) {
  const int line = damage.line();
  if (line == 0) {
    if (damage.kind() == FailureKind::NotAFile && !damage.found().standing.empty())
      return "it " + whyLabelFileNotOpened(damage);
    return std::string("it cannot be opened (") + describe(damage.kind()) + ")";
  }
  if (damage.kind() == FailureKind::ReadPastEnd) {
    if (line == 1) return "the file is empty";
    if (damage.found().crOnly) return "its line ends are CR only; a label's lines end in CR LF";
    return "it ends after line " + std::to_string(line - 1) + "; a label has " +
           std::to_string(LabelFileLines) + " lines";
  }
  return whyLineNotRead(damage, line);
}

}  // namespace vorlix
