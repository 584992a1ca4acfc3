// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/PdfModuleLoader.h"

#include <dlfcn.h>

#include <stdexcept>
#include <string>
#include <string_view>

#include "escp/pdf/module/PdfModule.h"
#include "platform/ProgramModules.h"

namespace vorlix {

namespace {

// The renderer's functions, typed from their declarations in the module's header so that the two
// cannot drift apart. A null `create` marks a load that failed, and `problem` then says why.
struct Module {
  decltype(&vorlix_pdf_new) create = nullptr;
  decltype(&vorlix_pdf_add) add = nullptr;
  decltype(&vorlix_pdf_write) write = nullptr;
  decltype(&vorlix_pdf_delete) destroy = nullptr;
  decltype(&vorlix_system_paper) paper = nullptr;
  std::string problem;  // why it could not be loaded
};

template <typename Function>
void find(void* handle, const char* name, Function& function) {
  function = reinterpret_cast<Function>(::dlsym(handle, name));
}

Module load() {
  Module module;
  void* handle = nullptr;
  try {
    handle = openProgramModule(escp::PdfModuleFile, "the PDF renderer");
  } catch (const std::runtime_error& missing) {
    module.problem = missing.what();
    return module;
  }
  find(handle, "vorlix_pdf_new", module.create);
  find(handle, "vorlix_pdf_add", module.add);
  find(handle, "vorlix_pdf_write", module.write);
  find(handle, "vorlix_pdf_delete", module.destroy);
  find(handle, "vorlix_system_paper", module.paper);
  if (!module.create || !module.add || !module.write || !module.destroy || !module.paper) {
    module.problem = std::string(escp::PdfModuleFile) + " is not this program's PDF renderer";
    // module() looks at `create` alone, so clearing it makes a module that lacks any one of the
    // functions count as not loaded.
    module.create = nullptr;
  }
  return module;
}

// Loads on the first call and keeps the result, good or bad: after a failure each call throws the
// same reason without another try.
const Module& module() {
  static const Module loaded = load();
  if (!loaded.create) throw escp::RenderFailure(loaded.problem);
  return loaded;
}

// Carries a C++ sink through the module's C callback. The sense turns round on the way: a sink's
// true (go on) becomes 0, its false becomes 1.
struct Sink {
  const escp::ByteSink& sink;
  static int take(void* closure, const char* bytes, std::size_t size) {
    return static_cast<Sink*>(closure)->sink(std::string_view(bytes, size)) ? 0 : 1;
  }
};

}  // namespace

PdfDocument::PdfDocument(const escp::Paper& paper) {
  char error[256] = "";
  document_ = module().create(&paper, error, sizeof error);
  // Throwing from the constructor means the destructor does not run, so it never sees a null
  // document.
  if (!document_) throw escp::RenderFailure(error);
}

PdfDocument::~PdfDocument() {
  // This cannot throw for want of the module: the constructor got through module() already, and
  // the result is kept.
  module().destroy(document_);
}

void PdfDocument::add(const std::vector<escp::Page>& pages, bool replaceLast) {
  std::vector<VorlixPdfPage> plain;
  plain.reserve(pages.size());
  // Only pointers and counts are passed, not copies of the glyphs, so `pages` has to stay
  // unchanged until the module's add returns.
  for (const escp::Page& page : pages) plain.push_back({page.glyphs.data(), page.glyphs.size()});
  char error[256] = "";
  if (module().add(document_, plain.data(), plain.size(), replaceLast ? 1 : 0, error,
                   sizeof error) != 0)
    throw escp::RenderFailure(error);
}

void PdfDocument::write(const escp::ByteSink& sink) {
  // Lives on this stack frame and refers to the caller's sink, so it is good only during the call
  // below.
  Sink closure{sink};
  char error[256] = "";
  if (module().write(document_, &Sink::take, &closure, error, sizeof error) != 0)
    throw escp::RenderFailure(error);
}

escp::Paper systemPaperThroughModule() {
  escp::Paper paper;
  // Throws escp::RenderFailure when the module cannot be loaded, so a caller needs to be ready for
  // that even when it only asks for the paper.
  module().paper(&paper);
  return paper;
}

}  // namespace vorlix
