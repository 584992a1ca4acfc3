#include "platform/PdfModuleLoader.h"

#include <dlfcn.h>

#include <string>

#include "escp/pdf/PdfRenderer.h"
#include "escp/pdf/module/PdfModule.h"
#include "platform/ProgramModules.h"

namespace vorlix {

namespace {

struct Module {
  decltype(&vorlix_render_pdf) render = nullptr;
  decltype(&vorlix_free_pdf) release = nullptr;
  std::string problem;  // why it could not be loaded
};

Module load() {
  Module module;
  void* handle = openProgramModule(escp::PdfModuleFile, "the PDF renderer", module.problem);
  if (!handle) return module;
  module.render = reinterpret_cast<decltype(module.render)>(::dlsym(handle, "vorlix_render_pdf"));
  module.release = reinterpret_cast<decltype(module.release)>(::dlsym(handle, "vorlix_free_pdf"));
  if (!module.render || !module.release) {
    module.problem = std::string(escp::PdfModuleFile) + " is not the PDF renderer";
    module.render = nullptr;
  }
  return module;
}

}  // namespace

std::string renderPdfThroughModule(const std::vector<escp::Page>& pages, const escp::Paper& paper) {
  static const Module module = load();
  if (!module.render) throw escp::RenderFailure(module.problem);
  std::vector<VorlixPdfPage> plain;
  plain.reserve(pages.size());
  for (const escp::Page& page : pages) plain.push_back({page.glyphs.data(), page.glyphs.size()});
  char* pdf = nullptr;
  std::size_t size = 0;
  char error[256] = "";
  if (module.render(plain.data(), plain.size(), paper.name, paper.width, paper.height, &pdf, &size,
                    error, sizeof error) != 0)
    throw escp::RenderFailure(error);
  std::string bytes(pdf, size);
  module.release(pdf);
  return bytes;
}

}  // namespace vorlix
