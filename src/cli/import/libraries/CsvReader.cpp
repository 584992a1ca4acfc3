// CSV through libcsv.
#include <csv.h>

#include <stdexcept>
#include <string>

#include "cli/import/libraries/LinkedLibraries.h"

namespace vorlix {

namespace {

// libcsv calls these from C: nothing may be thrown through it.
struct Records {
  std::vector<std::vector<std::string>> records;
  std::vector<std::string> record;
  std::size_t kept = 0;  // the most records kept; the rest are counted
  std::size_t notKept = 0;
  bool outOfMemory = false;
};

void onField(void* data, std::size_t size, void* to) noexcept {
  auto* r = static_cast<Records*>(to);
  if (r->records.size() >= r->kept) return;
  try {
    r->record.emplace_back(data ? static_cast<const char*>(data) : "", data ? size : 0);
  } catch (...) {
    r->outOfMemory = true;
  }
}

void onRecord(int, void* to) noexcept {
  auto* r = static_cast<Records*>(to);
  if (r->records.size() >= r->kept) {
    ++r->notKept;
    return;
  }
  try {
    r->records.push_back(std::move(r->record));
    r->record.clear();
  } catch (...) {
    r->outOfMemory = true;
  }
}

}  // namespace

std::vector<std::vector<std::string>> LinkedLibraries::csv(std::string_view text, char delimiter,
                                                           std::size_t recordsKept,
                                                           std::size_t& notKept) {
  csv_parser parser{};
  // Strict: a quote inside an unquoted field, or one never closed, is an error.
  if (csv_init(&parser, CSV_STRICT | CSV_STRICT_FINI) != 0) throw std::bad_alloc();
  csv_set_delim(&parser, static_cast<unsigned char>(delimiter));
  Records records;
  records.kept = recordsKept;
  const bool read =
      csv_parse(&parser, text.data(), text.size(), onField, onRecord, &records) == text.size() &&
      csv_fini(&parser, onField, onRecord, &records) == 0;
  const std::string why = read ? "" : csv_strerror(csv_error(&parser));
  csv_free(&parser);
  if (records.outOfMemory) throw std::bad_alloc();
  if (!read) throw std::runtime_error(why);
  notKept = records.notKept;
  return std::move(records.records);
}

}  // namespace vorlix
