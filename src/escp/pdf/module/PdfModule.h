// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The PDF renderer as a module of its own, loaded by the program on its first PDF: cairo,
// FreeType, qpdf, libpaper and the font cost start-up time and memory that a run printing no
// PDF never needs. The module has a C++ library of its own, so only plain data crosses: the
// glyphs as they are (a plain struct both sides compile alike), the PDF in pieces handed to a
// function of the program's, failures as a message in the program's buffer.
#include <cstddef>

#include "escp/Page.h"

extern "C" {

struct VorlixPdfPage {
  const vorlix::escp::Glyph* glyphs;
  std::size_t count;
};

// A PDF put together page by page (escp::PdfAssembly). Every call but the last returns 0 on
// success; otherwise why not is in `error` (cut to errorSize).
struct VorlixPdfDocument;
VorlixPdfDocument* vorlix_pdf_new(const vorlix::escp::Paper* paper, char* error,
                                  std::size_t errorSize);
int vorlix_pdf_add(VorlixPdfDocument* document, const VorlixPdfPage* pages, std::size_t count,
                   int replaceLast, char* error, std::size_t errorSize);
// Hands the whole PDF to `sink` in pieces; a sink that returns non-zero ends the writing.
using VorlixPdfSink = int (*)(void* closure, const char* bytes, std::size_t size);
int vorlix_pdf_write(VorlixPdfDocument* document, VorlixPdfSink sink, void* closure, char* error,
                     std::size_t errorSize);
void vorlix_pdf_delete(VorlixPdfDocument* document);

// The system's paper (escp::systemPaper).
void vorlix_system_paper(vorlix::escp::Paper* paper);
}

namespace vorlix::escp {
// The module's file name; the program looks for it beside itself, then in its library folder.
inline constexpr const char* PdfModuleFile = "vorlix-pdf.so";
}  // namespace vorlix::escp
