// SPDX-License-Identifier: GPL-3.0-or-later
#include "escp/pdf/module/PdfModule.h"

#include <memory>
#include <new>
#include <string_view>
#include <vector>

#include "escp/pdf/PdfAssembly.h"
#include "escp/pdf/SystemPaper.h"
#include "text/FixedBuffer.h"

// Plain C functions wrap one PdfAssembly behind an opaque handle: a caller makes the document,
// adds pages, writes it out and deletes it. The first three run through guarded, so an exception
// ends as a message in the caller's buffer. The paper lookup takes no such buffer and falls back
// to US Letter.
#define VORLIX_EXPORT extern "C" __attribute__((visibility("default")))

struct VorlixPdfDocument {
  vorlix::escp::PdfAssembly assembly;
};

namespace {

// Runs `work`, turning whatever it throws into the message; 0 when it succeeds.
template <typename Work>
int guarded(char* error, std::size_t errorSize, Work work) {
  return vorlix::guardedCall(error, errorSize, "unexpected failure", work);
}

}  // namespace

VORLIX_EXPORT VorlixPdfDocument* vorlix_pdf_new(const vorlix::escp::Paper* paper, char* error,
                                                std::size_t errorSize) {
  // Stays null when the construction throws: null tells the caller to look in `error`.
  VorlixPdfDocument* made = nullptr;
  guarded(error, errorSize,
          [&] { made = new VorlixPdfDocument{vorlix::escp::PdfAssembly(*paper)}; });
  return made;
}

VORLIX_EXPORT int vorlix_pdf_add(VorlixPdfDocument* document, const VorlixPdfPage* pages,
                                 std::size_t count, int replaceLast, char* error,
                                 std::size_t errorSize) {
  return guarded(error, errorSize, [&] {
    // The glyphs are copied into pages owned here, so the caller's arrays need to last only for
    // this call.
    std::vector<vorlix::escp::Page> copied(count);
    for (std::size_t i = 0; i < count; ++i)
      copied[i].glyphs.assign(pages[i].glyphs, pages[i].glyphs + pages[i].count);
    document->assembly.add(copied, replaceLast != 0);
  });
}

VORLIX_EXPORT int vorlix_pdf_write(VorlixPdfDocument* document, VorlixPdfSink sink, void* closure,
                                   char* error, std::size_t errorSize) {
  return guarded(error, errorSize, [&] {
    // The two conventions are opposite: the C sink returns 0 to go on, a ByteSink returns true.
    document->assembly.write(
        [&](std::string_view bytes) { return sink(closure, bytes.data(), bytes.size()) == 0; });
  });
}

VORLIX_EXPORT void vorlix_pdf_delete(VorlixPdfDocument* document) {
  delete document;
}

VORLIX_EXPORT void vorlix_system_paper(vorlix::escp::Paper* paper) {
  try {
    *paper = vorlix::escp::systemPaper();
  } catch (...) {
    *paper = vorlix::escp::Letter;
  }
}
