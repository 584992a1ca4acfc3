#include "escp/pdf/module/PdfModule.h"

#include <cstdlib>
#include <cstring>
#include <exception>
#include <string>
#include <vector>

#include "escp/pdf/PdfRenderer.h"

namespace {

void say(char* error, std::size_t size, const char* what) {
  if (size == 0) return;
  std::strncpy(error, what, size - 1);
  error[size - 1] = '\0';
}

}  // namespace

extern "C" __attribute__((visibility("default"))) int vorlix_render_pdf(
    const VorlixPdfPage* pages, std::size_t pageCount, const char* paperName, double paperWidth,
    double paperHeight, char** pdf, std::size_t* size, char* error, std::size_t errorSize) {
  try {
    std::vector<vorlix::escp::Page> copied(pageCount);
    for (std::size_t i = 0; i < pageCount; ++i)
      copied[i].glyphs.assign(pages[i].glyphs, pages[i].glyphs + pages[i].count);
    const std::string bytes =
        vorlix::escp::renderPdf(copied, vorlix::escp::Paper{paperName, paperWidth, paperHeight});
    *pdf = static_cast<char*>(std::malloc(bytes.empty() ? 1 : bytes.size()));
    if (!*pdf) {
      say(error, errorSize, "out of memory");
      return 1;
    }
    std::memcpy(*pdf, bytes.data(), bytes.size());
    *size = bytes.size();
    return 0;
  } catch (const std::exception& failure) {
    say(error, errorSize, failure.what());
  } catch (...) {
    say(error, errorSize, "unexpected failure");
  }
  return 1;
}

extern "C" __attribute__((visibility("default"))) void vorlix_free_pdf(char* pdf) {
  std::free(pdf);
}
