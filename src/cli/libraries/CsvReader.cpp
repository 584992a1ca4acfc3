// CSV through libcsv.
#include <csv.h>

#include <string>

#include "cli/libraries/LibraryCalls.h"

namespace vorlix {

namespace {

struct Sink {
  void* to;
  void (*field)(void*, VorlixText);
  void (*endRecord)(void*);
};

// A null pointer from libcsv is handed on as an empty text, so the receiver never sees null.
void onField(void* data, std::size_t size, void* sink) {
  const auto* s = static_cast<Sink*>(sink);
  s->field(s->to, {data ? static_cast<const char*>(data) : "", data ? size : 0});
}

void onRecord(int, void* sink) {
  const auto* s = static_cast<Sink*>(sink);
  s->endRecord(s->to);
}

}  // namespace

int readCsvRecords(VorlixText text, char delimiter, void* to, void (*field)(void*, VorlixText),
                   void (*endRecord)(void*), char* error, std::size_t errorSize) {
  csv_parser parser{};
  // Strict: a quote inside an unquoted field, or one never closed, is an error.
  if (csv_init(&parser, CSV_STRICT | CSV_STRICT_FINI) != 0) {
    tellError(error, errorSize, "out of memory");
    return 1;
  }
  csv_set_delim(&parser, static_cast<unsigned char>(delimiter));
  Sink sink{to, field, endRecord};
  int status = 0;
  // csv_parse stops early on an error and so returns less than the size. Only when it took
  // everything does csv_fini run, which hands over a last record that no line end closed. Records
  // before a fault have already reached the caller by then.
  if (csv_parse(&parser, text.data, text.size, onField, onRecord, &sink) != text.size ||
      csv_fini(&parser, onField, onRecord, &sink) != 0) {
    tellError(error, errorSize, csv_strerror(csv_error(&parser)));
    status = 1;
  }
  csv_free(&parser);
  return status;
}

}  // namespace vorlix
