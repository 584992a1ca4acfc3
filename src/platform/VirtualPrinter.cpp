// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/VirtualPrinter.h"

#include <strings.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <utility>

#include "console/DeviceFailure.h"
#include "escp/pdf/PdfRenderer.h"
#include "platform/AtomicFile.h"
#include "platform/CupsQueue.h"
#include "platform/PdfModuleLoader.h"
#include "text/Blanks.h"

namespace vorlix {
namespace {

namespace fs = std::filesystem;

// A capture is read in pieces, and the sheets it has finished are drawn every so many of them,
// so that what it holds does not grow with its size.
constexpr std::size_t CapturePiece = 64 * 1024;
// Drawing starts when more pages than this are held, so the 17th sets it off. The count is looked
// at once per piece, so a piece that finishes many sheets can go further past it.
constexpr std::size_t SheetsDrawnTogether = 16;

// The current directory adds no prefix, so the names shown to the user stay short: `x.pdf`, not
// `./x.pdf`.
std::string inDirectory(const std::string& directory, const std::string& name) {
  return directory == "." ? name : (fs::path(directory) / name).string();
}

std::string directoryOf(const fs::path& file) {
  return file.has_parent_path() ? "the directory " + file.parent_path().string()
                                : "the current directory";
}

// The printer is not ready; the message names the file or the directory, and why, once.
[[noreturn]] void notReady(const std::string& what) {
  throw PrinterFailure(what);
}

// The wording follows the step that failed, and only errors of creating the file are put down to
// its directory. Each call below throws, so no case runs into the next.
[[noreturn]] void notWritten(const fs::path& pdf, const AtomicFile::Failure& failure) {
  const std::string name = pdf.string();
  switch (failure.step()) {
    case AtomicFile::Step::Place:
      notReady("cannot write the PDF " + name + ": " + failure.what());
    case AtomicFile::Step::Create:
      switch (failure.error()) {
        case ENOENT:
        case ENOTDIR:
          notReady("cannot write the PDF " + name + ": " + directoryOf(pdf) + " does not exist");
        case EACCES:
        case EPERM:
          notReady("cannot write the PDF " + name + ": " + directoryOf(pdf) +
                   " may not be written in");
        case EROFS:
          notReady("cannot write the PDF " + name + ": " + directoryOf(pdf) +
                   " is on a read-only file system");
        default:
          notReady("cannot write the PDF " + name + " in " + directoryOf(pdf) + ": " +
                   failure.what());
      }
    case AtomicFile::Step::Write:
    case AtomicFile::Step::Sync:
      notReady("cannot write the PDF " + name + ": " + failure.what());
    case AtomicFile::Step::Rename:
      notReady("cannot put the PDF " + name + " in place: " + failure.what());
  }
  notReady("cannot write the PDF " + name);
}

[[noreturn]] void notMade(const escp::RenderFailure& failure) {
  notReady(std::string("cannot make the PDF: ") + failure.what());
}

}  // namespace

// Only records the choices; paper, interpreter and document are made when first needed. `place` is
// a directory for NewFile, a path for File and a queue's name for Queue; Command does not use it.
// Without a paper in the setup, interpreter() finds one.
VirtualPrinter::VirtualPrinter(Target target, std::string place, Setup setup)
    : target_(target), place_(std::move(place)), setup_(setup), paper_(setup.paper) {}

VirtualPrinter::~VirtualPrinter() = default;

std::unique_ptr<VirtualPrinter> VirtualPrinter::intoNewFile(std::string directory, Setup setup,
                                                            WallClock now) {
  std::unique_ptr<VirtualPrinter> printer(
      new VirtualPrinter(Target::NewFile, std::move(directory), setup));
  // nameForRun calls now_ without a check. That holds because a name is made up only for the
  // NewFile target, which is built here alone.
  printer->now_ = now ? std::move(now) : [] { return std::time(nullptr); };
  return printer;
}

std::unique_ptr<VirtualPrinter> VirtualPrinter::intoFile(std::string path, Setup setup) {
  return std::unique_ptr<VirtualPrinter>(new VirtualPrinter(Target::File, std::move(path), setup));
}

std::unique_ptr<VirtualPrinter> VirtualPrinter::throughQueue(std::string queue, Setup setup) {
  return std::unique_ptr<VirtualPrinter>(
      new VirtualPrinter(Target::Queue, std::move(queue), setup));
}

// The queue's paper, or the one PAPERSIZE names when it names one libpaper knows: that one is
// asked of the queue for its margins, and sent with each job.
escp::Paper VirtualPrinter::queuePaper() {
  std::optional<escp::Paper> chosen;
  const char* variable = std::getenv("PAPERSIZE");
  const std::string wanted(trimBlanks(variable ? variable : ""));
  if (!wanted.empty()) {
    try {
      const escp::Paper system = systemPaperThroughModule();
      // A paper of another name means that the one PAPERSIZE asks for was not found, so the queue
      // is left to choose.
      if (::strcasecmp(system.name, wanted.c_str()) == 0) chosen = system;
    } catch (const escp::RenderFailure& failure) {
      notMade(failure);
    }
  }
  const CupsQueuePaper found =
      cupsQueuePaper(place_, chosen ? &*chosen : nullptr, [this] { waiting(PrinterWait::Room); });
  // The name the queue lookup answers with, not place_, is what deliverJobs prints to and shows in
  // its notes.
  queueName_ = found.queue;
  media_ = found.media;
  return found.paper;
}

std::unique_ptr<VirtualPrinter> VirtualPrinter::throughCommand(std::unique_ptr<Printer> command,
                                                               Setup setup) {
  std::unique_ptr<VirtualPrinter> printer(new VirtualPrinter(Target::Command, "", setup));
  printer->command_ = std::move(command);
  return printer;
}

// The paper is only needed once something is printed: the system's is found then, through
// the module that makes the PDFs, which a run that prints nothing never loads.
escp::Interpreter& VirtualPrinter::interpreter() {
  // Made once and kept, so the printer's state carries over from job to job. A failure on the way
  // leaves interpreter_ empty and the next send tries again; a paper already found is kept and not
  // looked up twice.
  if (!interpreter_) {
    if (!paper_ && target_ == Target::Queue) paper_ = queuePaper();
    if (!paper_) {
      try {
        paper_ = systemPaperThroughModule();
      } catch (const escp::RenderFailure& failure) {
        notMade(failure);
      }
      // The warning is a C string, and its first character tells whether there is one. The note
      // waits in notes_ until takeNotes hands it over.
      if (*paper_->warning) notes_.push_back(std::string("vorlix: ") + paper_->warning);
    }
    if (!escp::holdsTheCard(*paper_)) {
      const auto inches = [](double width, double height) {
        char size[48];
        std::snprintf(size, sizeof size, "%.2f x %.2f in", width, height);
        return std::string(size);
      };
      constexpr double PerInch = escp::UnitsPerInch;
      // The paper is measured in points, 72 to the inch, and the card in the interpreter's units,
      // so each is divided by its own scale: 612 by 792 points reads `8.50 x 11.00 in`. The margin
      // counts twice, once for each side.
      notReady("the paper " + std::string(paper_->name) + " (" +
               inches(paper_->width / 72, paper_->height / 72) + ") is smaller than the card (" +
               inches((escp::CardWidth + 2 * escp::Margin) / PerInch,
                      (escp::CardHeight + 2 * escp::Margin) / PerInch) +
               " with its margins)");
    }
    interpreter_.emplace(
        escp::printableHeight(*paper_),
        escp::Interpreter::Options{.powerOn = setup_.switches, .layout = setup_.layout});
  }
  return *interpreter_;
}

// Needs paper_, so interpreter() must have succeeded before. One document serves the whole run for
// the file targets; jobs for a command or a queue get documents of their own in deliverJobs.
PdfDocument& VirtualPrinter::document() {
  if (!document_) {
    try {
      document_ = std::make_unique<PdfDocument>(*paper_);
    } catch (const escp::RenderFailure& failure) {
      notMade(failure);
    }
  }
  return *document_;
}

// Before anything is sent there is no interpreter, and the answer is 0. Asking must not create
// one, since that would look for a paper and could fail.
std::size_t VirtualPrinter::lostCharacters() const {
  return interpreter_ ? interpreter_->droppedGlyphs() : 0;
}

std::size_t VirtualPrinter::lostToSheetLimit() const {
  return interpreter_ ? interpreter_->droppedPastSheetLimit() : 0;
}

std::vector<escp::SkippedCommand> VirtualPrinter::skippedCommands() const {
  return interpreter_ ? interpreter_->skippedCommands() : std::vector<escp::SkippedCommand>{};
}

void VirtualPrinter::send(std::string_view bytes) {
  // Comes before jobOpen_ is set: if no paper can be had, the send fails with no job open and none
  // of its bytes interpreted.
  escp::Interpreter& printer = interpreter();
  jobOpen_ = true;
  if (setup_.layout != escp::Layout::Capture) {
    printer.feed(bytes);
    return;
  }
  while (!bytes.empty()) {
    // substr stops at the end of the bytes, so the last piece is just shorter: 150,000 bytes go as
    // 65,536, 65,536 and 18,928.
    const std::string_view piece = bytes.substr(0, CapturePiece);
    printer.feed(piece);
    bytes.remove_prefix(piece.size());
    // The finished sheets are drawn and let go. Sheets that cannot be drawn now are kept, and
    // the failure is the end of the job's to report.
    if (printer.pages().size() > SheetsDrawnTogether) {
      try {
        // draw keeps the pages in undrawn_ when it fails, so nothing is lost by going on, and
        // endJob draws again when it finds undrawn_ not empty.
        draw(printer.takeFinishedPages(), false);
      } catch (const PrinterFailure&) {
      }
    }
  }
}

void VirtualPrinter::endJob() {
  if (!interpreter_) return;
  escp::Interpreter& printer = *interpreter_;
  if (jobOpen_) {
    // Cleared before anything below can fail. A repeated endJob then skips ending the job in the
    // interpreter and only takes up the drawing or delivery that is left.
    jobOpen_ = false;
    if (target_ == Target::Command || target_ == Target::Queue) {
      // Each job is printed on paper of its own.
      printer.newSheet();
      std::vector<escp::Page> pages = printer.takePages();
      // The empty second field marks the PDF as not made yet. A job that left no pages is not
      // queued, so no empty document is sent.
      if (!pages.empty()) toCommand_.push_back({std::move(pages), {}, title_});
    } else if (setup_.layout == escp::Layout::Capture) {
      printer.newSheet();
    } else {
      printer.endJob();
    }
  }
  if (target_ == Target::Command || target_ == Target::Queue) {
    deliverJobs();
    return;
  }
  // Only what changed is drawn: a job that printed nothing visible leaves the PDF as it is.
  const escp::Page* open = printer.openPage();
  // pages() counts the open sheet too. One page that is still open is therefore not a finished one
  // (1 > 1 fails), while two pages with one open are (2 > 1).
  const bool finished = printer.pages().size() > (open ? 1u : 0u);
  if (!undrawn_.empty() || finished || (open && printer.glyphsPrinted() != glyphsDrawn_))
    draw(printer.takeFinishedPages(), true);
  // Kept apart from drawing: when the drawing went well but the file could not be written, the
  // next endJob writes again without adding the sheets a second time.
  if (unwritten_) writeRunPdf();
}

// Puts the finished sheets into the document, and the head's sheet, which later jobs may add
// to, in place of what it was when last drawn.
void VirtualPrinter::draw(std::vector<escp::Page> finished, bool withOpenSheet) {
  // New sheets go behind those left from a failed drawing, which keeps them in printed order.
  for (escp::Page& page : finished) undrawn_.push_back(std::move(page));
  const escp::Page* open = withOpenSheet ? interpreter_->openPage() : nullptr;
  if (undrawn_.empty() && !open) return;
  std::vector<escp::Page> pages;
  pages.swap(undrawn_);
  // Copied, not moved, because the interpreter goes on printing on this sheet.
  if (open) pages.push_back(*open);
  try {
    // The flag says that the document's last sheet was an open one, to be replaced by these pages
    // instead of followed by them.
    document().add(pages, openSheetDrawn_);
  } catch (const escp::RenderFailure& failure) {
    // The copy of the open sheet is dropped, since the next drawing takes a newer one; the
    // finished sheets go back to undrawn_. Without this a retry would draw the open sheet twice.
    // The handler below does the same for a document that could not be created.
    if (open) pages.pop_back();
    undrawn_.swap(pages);
    notMade(failure);
  } catch (const PrinterFailure&) {
    if (open) pages.pop_back();
    undrawn_.swap(pages);
    throw;
  }
  openSheetDrawn_ = open != nullptr;
  glyphsDrawn_ = interpreter_->glyphsPrinted();
  unwritten_ = true;
}

void VirtualPrinter::abandonJob() noexcept {
  if (target_ != Target::Command && target_ != Target::Queue) {
    Printer::abandonJob();
    return;
  }
  // Jobs still waiting from earlier failures go too, not just the latest. The progress marks
  // describe the first of the queue, so they must be reset with it.
  toCommand_.clear();
  sentOfFirst_ = 0;
  firstSent_ = false;
  jobOpen_ = false;
  if (command_) command_->abandonJob();
}

std::vector<std::string> VirtualPrinter::takeNotes() {
  // The exchange empties notes_, so each note is handed out once.
  std::vector<std::string> notes = std::exchange(notes_, {});
  if (command_)
    for (std::string& note : command_->takeNotes()) notes.push_back(std::move(note));
  return notes;
}

void VirtualPrinter::watchWaits(WaitWatcher watcher) {
  // The command gets its copy first, because the line below moves the watcher away.
  if (command_) command_->watchWaits(watcher);
  Printer::watchWaits(std::move(watcher));
}

// The name goes down to the minute, so two runs within the same minute start from the same one;
// writeRunPdf then adds a number.
std::string VirtualPrinter::nameForRun() const {
  const std::time_t now = now_();
  std::tm local{};
  localtime_r(&now, &local);
  char name[64];
  std::strftime(name, sizeof name, "vorlix-%Y-%m-%d-%H%M", &local);
  return name;
}

void VirtualPrinter::writeRunPdf() {
  // The first PDF of a new file takes a name no file has yet.
  const bool naming = target_ == Target::NewFile && !written_;
  const std::string base = naming ? nameForRun() : "";
  // Once a PDF has been written, written_ names it, and later jobs of the run replace that same
  // file. Before that, a new file has only its first candidate, which also serves for the
  // messages.
  const fs::path pdf = target_ == Target::File ? fs::path(place_)
                       : written_              ? fs::path(*written_)
                                               : fs::path(inDirectory(place_, base + ".pdf"));
  try {
    // A PDF replaces a file or a symbolic link, or goes straight to a stream.
    AtomicFile file(pdf, naming ? AtomicFile::Mode::Replace : AtomicFile::Mode::Output);
    // Holds the disk's failure while the renderer is being left: the callback answers false
    // instead of throwing through it. If a RenderFailure follows, this one is thrown in its place,
    // and the outer handler words it as a failure to write.
    std::optional<AtomicFile::Failure> refused;
    try {
      document().write([&](std::string_view bytes) {
        try {
          file.write(bytes);
          return true;
        } catch (const AtomicFile::Failure& failure) {
          refused = failure;
          return false;
        }
      });
    } catch (const escp::RenderFailure& failure) {
      if (refused) throw *refused;
      notMade(failure);
    }
    if (!naming) {
      file.commit();
      written_ = pdf.string();
    } else {
      // Tries `base.pdf`, then `base-2.pdf`, `base-3.pdf` and so on. The file is put in place only
      // where the name is absent, so a name taken meanwhile by another run is passed over, not
      // replaced. The limit is looked at after the attempt, so 9999 is still tried.
      for (int number = 1;; ++number) {
        const std::string candidate =
            inDirectory(place_, base + (number == 1 ? "" : "-" + std::to_string(number)) + ".pdf");
        if (file.commitIfAbsent(candidate)) {
          written_ = candidate;
          break;
        }
        if (number >= 9999) notReady("cannot write the PDF " + candidate + ": every name is taken");
      }
    }
  } catch (const AtomicFile::Failure& failure) {
    notWritten(pdf, failure);
  }
  // Reached only when the file is in place; after a failure the mark stays and the next endJob
  // writes again.
  unwritten_ = false;
}

// Delivers the oldest job first and removes it only when it has gone through. A failure leaves it
// at the front with its PDF and its progress, and the next endJob resumes there; later jobs wait
// behind it.
void VirtualPrinter::deliverJobs() {
  while (!toCommand_.empty()) {
    Outgoing& job = toCommand_.front();
    if (job.pdf.empty()) {
      try {
        PdfDocument own(*paper_);
        own.add(job.pages);
        std::string pdf;
        own.write([&pdf](std::string_view bytes) {
          pdf.append(bytes);
          return true;
        });
        // Stored only when complete, so a PDF that broke off halfway is made anew, while a
        // finished one is reused by each retry.
        job.pdf = std::move(pdf);
      } catch (const escp::RenderFailure& failure) {
        notMade(failure);
      }
    }
    if (target_ == Target::Queue) {
      const int id =
          cupsPrint(queueName_, job.title, media_, job.pdf, [this] { waiting(PrinterWait::Room); });
      notes_.push_back("Sent to " + queueName_ + " as job " + std::to_string(id));
      toCommand_.pop_front();
      continue;
    }
    // Sending and ending are retried apart: if all bytes were taken and only endJob failed, the
    // next attempt calls endJob alone and does not send the PDF twice.
    if (!firstSent_) {
      try {
        command_->send(std::string_view(job.pdf).substr(sentOfFirst_));
      } catch (const PrinterFailure& failure) {
        // The next attempt starts after the bytes already taken: with 4,000 of 10,000 accepted it
        // sends from offset 4,000. A printer that reports 0, as CommandPrinter does, gets the same
        // bytes again.
        sentOfFirst_ += failure.accepted();
        // The count is of PDF bytes, which mean nothing to a caller that sent printer data, so 0
        // is passed on.
        throw PrinterFailure(failure.what(), 0, failure.detail());
      } catch (const DeviceFailure& failure) {
        throw PrinterFailure(failure.what());
      }
      firstSent_ = true;
    }
    try {
      command_->endJob();
    } catch (const PrinterFailure&) {
      throw;
    } catch (const DeviceFailure& failure) {
      throw PrinterFailure(failure.what());
    }
    toCommand_.pop_front();
    sentOfFirst_ = 0;
    firstSent_ = false;
  }
}

}  // namespace vorlix
