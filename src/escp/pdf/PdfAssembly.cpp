// SPDX-License-Identifier: GPL-3.0-or-later
#include "escp/pdf/PdfAssembly.h"

#include <exception>
#include <map>
#include <qpdf/Buffer.hh>
#include <qpdf/Pipeline.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFWriter.hh>
#include <string>
#include <string_view>
#include <utility>

namespace vorlix::escp {
namespace {

// What an object holds, read through every reference: objects with equal fingerprints draw the
// same, wherever they come from.
void fingerprint(QPDFObjectHandle object, std::string& out, int depth = 0) {
  if (depth > 32) throw RenderFailure("a font nested too deep to compare");
  if (object.isStream()) {
    out += "stream";
    fingerprint(object.getDict(), out, depth + 1);
    const std::shared_ptr<Buffer> data = object.getRawStreamData();
    out += std::to_string(data->getSize()) + ':';
    out.append(reinterpret_cast<const char*>(data->getBuffer()), data->getSize());
  } else if (object.isDictionary()) {
    out += "<<";
    for (const std::string& key : object.getKeys()) {
      out += key + ' ';
      fingerprint(object.getKey(key), out, depth + 1);
    }
    out += ">>";
  } else if (object.isArray()) {
    out += '[';
    for (QPDFObjectHandle& item : object.getArrayAsVector()) {
      fingerprint(item, out, depth + 1);
      out += ' ';
    }
    out += ']';
  } else {
    out += object.unparseResolved() + ' ';
  }
}

// Hands the file to the sink in pieces of a useful size: qpdf writes it a token at a time.
// Once the sink refuses, the rest is dropped: nothing is thrown through qpdf.
class SinkPipeline : public Pipeline {
 public:
  explicit SinkPipeline(const ByteSink& sink) : Pipeline("PDF", nullptr), sink_(sink) {}
  void write(unsigned char const* data, size_t length) override {
    if (refused_) return;
    buffer_.append(reinterpret_cast<const char*>(data), length);
    if (buffer_.size() >= 64 * 1024) flush();
  }
  void finish() override { flush(); }
  bool refused() const { return refused_; }

 private:
  void flush() {
    if (!refused_ && !buffer_.empty() && !sink_(buffer_)) refused_ = true;
    buffer_.clear();
  }
  const ByteSink& sink_;
  std::string buffer_;
  bool refused_ = false;
};

}  // namespace

struct PdfAssembly::Document {
  Paper paper;
  QPDF pdf;
  std::map<std::string, QPDFObjectHandle> fonts;  // the document's, by the fingerprint of a job's
  std::map<std::string, QPDFObjectHandle> sharedResources;  // by what they hold
  bool hasInfo = false;

  void addPage(QPDFPageObjectHelper source);
  void removeLastPage();
};

// Copies a page of a job's PDF in, leaving behind the fonts the document has already.
void PdfAssembly::Document::addPage(QPDFPageObjectHelper source) {
  QPDFObjectHandle page = source.getObjectHandle();
  std::map<std::string, QPDFObjectHandle> known;  // resource name -> the document's font
  std::map<std::string, std::string> unknown;     // resource name -> fingerprint
  QPDFObjectHandle resources = page.getKey("/Resources");
  if (resources.isDictionary() && resources.getKey("/Font").isDictionary()) {
    QPDFObjectHandle fontsOfPage = resources.getKey("/Font");
    QPDFObjectHandle left = fontsOfPage.shallowCopy();
    for (const std::string& name : fontsOfPage.getKeys()) {
      std::string print;
      fingerprint(fontsOfPage.getKey(name), print);
      const auto found = fonts.find(print);
      if (found != fonts.end()) {
        known.emplace(name, found->second);
        left.removeKey(name);
      } else {
        unknown.emplace(name, std::move(print));
      }
    }
    QPDFObjectHandle copied = resources.shallowCopy();
    copied.replaceKey("/Font", left);
    page.replaceKey("/Resources", copied);
  }
  QPDFPageDocumentHelper(pdf).addPage(source, false);

  QPDFObjectHandle added = pdf.getAllPages().back();
  QPDFObjectHandle own = added.getKey("/Resources");
  if (!own.isDictionary()) return;
  QPDFObjectHandle fontsOfPage = own.getKey("/Font");
  for (const auto& [name, font] : known) fontsOfPage.replaceKey(name, font);
  for (const auto& [name, print] : unknown) fonts.emplace(print, fontsOfPage.getKey(name));
  const std::string form = own.unparseResolved();
  const auto shared = sharedResources.find(form);
  if (shared != sharedResources.end()) {
    added.replaceKey("/Resources", shared->second);
  } else {
    QPDFObjectHandle indirect = own.isIndirect() ? own : pdf.makeIndirectObject(own);
    added.replaceKey("/Resources", indirect);
    sharedResources.emplace(form, indirect);
  }
}

// The page and its content go, not just out of the page tree.
void PdfAssembly::Document::removeLastPage() {
  if (pdf.getAllPages().empty()) return;
  QPDFObjectHandle last = pdf.getAllPages().back();
  QPDFPageDocumentHelper(pdf).removePage(QPDFPageObjectHelper(last));
  QPDFObjectHandle contents = last.getKey("/Contents");
  if (contents.isStream() && contents.isIndirect())
    pdf.replaceObject(contents.getObjGen(), QPDFObjectHandle::newNull());
  if (last.isIndirect()) pdf.replaceObject(last.getObjGen(), QPDFObjectHandle::newNull());
}

PdfAssembly::PdfAssembly(const Paper& paper) : document_(std::make_unique<Document>()) {
  document_->paper = paper;
  try {
    document_->pdf.emptyPDF();
    document_->pdf.getRoot().replaceKey("/ViewerPreferences",
                                        QPDFObjectHandle::parse("<< /PrintScaling /None >>"));
  } catch (const std::exception& failure) {
    throw RenderFailure(std::string("cannot start the PDF: ") + failure.what());
  }
}

PdfAssembly::~PdfAssembly() = default;

std::size_t PdfAssembly::pageCount() const {
  return document_->pdf.getAllPages().size();
}

void PdfAssembly::add(const std::vector<Page>& pages, bool replaceLast) {
  if (pages.empty()) return;
  const std::string drawn = renderPdf(pages, document_->paper, true);
  try {
    QPDF job;
    // Its stream data is copied as its pages are, so the job's PDF can go at once.
    job.setImmediateCopyFrom(true);
    job.setSuppressWarnings(true);
    job.processMemoryFile("job", drawn.data(), drawn.size());
    const std::vector<QPDFPageObjectHelper> drawnPages = QPDFPageDocumentHelper(job).getAllPages();
    if (drawnPages.size() != pages.size() + 1)
      throw RenderFailure("cairo drew " + std::to_string(drawnPages.size()) + " pages for " +
                          std::to_string(pages.size() + 1));
    QPDFObjectHandle info = job.getTrailer().getKey("/Info");
    if (!document_->hasInfo && info.isIndirect()) {
      document_->pdf.getTrailer().replaceKey("/Info", document_->pdf.copyForeignObject(info));
      document_->hasInfo = true;
    }
    if (replaceLast) document_->removeLastPage();
    // The first page drawn is the one that makes the fonts of every job alike.
    for (std::size_t i = 1; i < drawnPages.size(); ++i) document_->addPage(drawnPages[i]);
  } catch (const RenderFailure&) {
    throw;
  } catch (const std::exception& failure) {
    throw RenderFailure(std::string("cannot put the PDF together: ") + failure.what());
  }
}

void PdfAssembly::write(const ByteSink& sink) {
  SinkPipeline out(sink);
  try {
    QPDFWriter writer(document_->pdf);
    writer.setOutputPipeline(&out);
    // The pages' streams are written as cairo compressed them.
    writer.setCompressStreams(false);
    writer.setDecodeLevel(qpdf_dl_none);
    writer.setMinimumPDFVersion("1.6");
    writer.write();
  } catch (const std::exception& failure) {
    throw RenderFailure(std::string("cannot write the PDF: ") + failure.what());
  }
  if (out.refused()) throw RenderFailure("cannot write the PDF");
}

}  // namespace vorlix::escp
