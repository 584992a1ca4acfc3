#pragma once

// The PDF renderer as a module of its own, loaded by the program on its first PDF: cairo,
// FreeType and the font cost start-up time and memory that a run printing no PDF never
// needs. The module has a C++ library of its own, so only plain data crosses: the glyphs as
// they are (a plain struct both sides compile alike), the PDF in a buffer the module frees.
#include <cstddef>

#include "escp/Page.h"

extern "C" {

struct VorlixPdfPage {
  const vorlix::escp::Glyph* glyphs;
  std::size_t count;
};

// Renders the pages onto sheets of the paper. 0 on success, with the PDF in *pdf (freed by
// vorlix_free_pdf) and its size in *size; otherwise why not, in `error` (cut to errorSize).
int vorlix_render_pdf(const VorlixPdfPage* pages, std::size_t pageCount, const char* paperName,
                      double paperWidth, double paperHeight, char** pdf, std::size_t* size,
                      char* error, std::size_t errorSize);
void vorlix_free_pdf(char* pdf);
}

namespace vorlix::escp {
// The module's file name; the program looks for it beside itself, then in its library folder.
inline constexpr const char* PdfModuleFile = "vorlix-pdf.so";
}  // namespace vorlix::escp
