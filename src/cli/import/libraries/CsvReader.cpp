// SPDX-License-Identifier: GPL-3.0-or-later
// CSV through libcsv.
#include <csv.h>

#include <algorithm>
#include <stdexcept>
#include <string>

#include "cli/import/Playlist.h"
#include "cli/import/libraries/LinkedLibraries.h"

namespace vorlix {

namespace {

// libcsv calls these from C: nothing may be thrown through it.
struct Records {
  CsvRecords read;
  std::vector<std::string> record;
  int line = 1;          // the line being parsed
  int rowStart = 1;      // the line a record begun now begins on
  int recordLine = 0;    // the line the record being parsed began on
  std::size_t kept = 0;  // the most records kept; the rest are counted
  bool outOfMemory = false;
};

void onField(void* data, std::size_t size, void* to) noexcept {
  auto* r = static_cast<Records*>(to);
  if (r->read.records.size() >= r->kept) return;
  try {
    if (r->record.empty()) r->recordLine = r->rowStart;
    r->record.emplace_back(data ? static_cast<const char*>(data) : "", data ? size : 0);
  } catch (...) {
    r->outOfMemory = true;
  }
}

void onRecord(int, void* to) noexcept {
  auto* r = static_cast<Records*>(to);
  if (r->read.records.size() >= r->kept) {
    ++r->read.notKept;
    return;
  }
  try {
    r->read.records.push_back(std::move(r->record));
    r->read.lines.push_back(r->recordLine);
    r->record.clear();
  } catch (...) {
    r->outOfMemory = true;
  }
}

[[noreturn]] void notCsv(int line, const std::string& why) {
  throw PlaylistError(line, "line " + std::to_string(line) +
                                ": it is not CSV as the header row "
                                "begins it (" +
                                why + "); mend the line or export the playlist again");
}

}  // namespace

CsvRecords LinkedLibraries::csv(std::string_view text, char delimiter, std::size_t recordsKept) {
  csv_parser parser{};
  // Strict: a quote inside an unquoted field, or one never closed, is an error.
  if (csv_init(&parser, CSV_STRICT | CSV_STRICT_FINI) != 0) throw std::bad_alloc();
  csv_set_delim(&parser, static_cast<unsigned char>(delimiter));
  Records records;
  records.kept = recordsKept;
  // Line by line, so that each record's first line is known.
  std::size_t at = 0;
  bool read = true;
  while (read && at < text.size()) {
    std::size_t end = text.find('\n', at);
    end = end == std::string_view::npos ? text.size() : end + 1;
    // Between records the parser's state is 0 (libcsv's ROW_NOT_BEGUN): one begun in this line
    // begins on it, one that runs on from the last line began before.
    if (parser.pstate == 0) records.rowStart = records.line;
    read = csv_parse(&parser, text.data() + at, end - at, onField, onRecord, &records) == end - at;
    if (read) {
      at = end;
      ++records.line;
    }
  }
  const bool finished = read && csv_fini(&parser, onField, onRecord, &records) == 0;
  csv_free(&parser);
  if (records.outOfMemory) throw std::bad_alloc();
  if (!read)
    notCsv(records.line, "a quote inside a field that is not quoted, or after a quoted field");
  if (!finished)
    notCsv(records.record.empty() ? records.rowStart : records.recordLine,
           "a quoted field that is never closed");
  return std::move(records.read);
}

}  // namespace vorlix
