#include "platform/PdfModuleLoader.h"

#include <dlfcn.h>

#include <filesystem>
#include <string>
#include <system_error>

#include "escp/pdf/PdfRenderer.h"
#include "escp/pdf/module/PdfModule.h"

namespace vorlix {

namespace {

namespace fs = std::filesystem;

struct Module {
  decltype(&vorlix_render_pdf) render = nullptr;
  decltype(&vorlix_free_pdf) release = nullptr;
  std::string problem;  // why it could not be loaded
};

// Beside the program (as built), else in its library folder (as installed). Found from the
// program's own file, never from anything the user sets.
Module load() {
  Module module;
  std::error_code error;
  const fs::path program = fs::read_symlink("/proc/self/exe", error);
  if (error) {
    module.problem = "cannot find the program's own file: " + error.message();
    return module;
  }
  const fs::path here = program.parent_path();
  for (const fs::path& path :
       {here / escp::PdfModuleFile, here / ".." / VORLIX_MODULE_DIR / escp::PdfModuleFile}) {
    if (!fs::exists(path, error)) continue;
    void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
      const char* why = ::dlerror();
      module.problem = "cannot load " + path.string() + ": " + (why ? why : "unknown reason");
      return module;
    }
    module.render = reinterpret_cast<decltype(module.render)>(::dlsym(handle, "vorlix_render_pdf"));
    module.release = reinterpret_cast<decltype(module.release)>(::dlsym(handle, "vorlix_free_pdf"));
    if (!module.render || !module.release) {
      module.problem = path.string() + " is not the PDF renderer";
      module.render = nullptr;
    }
    return module;
  }
  module.problem = std::string("the PDF renderer ") + escp::PdfModuleFile + " is not installed";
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
