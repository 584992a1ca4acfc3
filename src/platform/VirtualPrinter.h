// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <ctime>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/Backends.h"
#include "escp/Interpreter.h"
#include "escp/Page.h"

namespace vorlix {

class PdfDocument;

// How the virtual printer starts: its switches (the card's mode, or a printer as it leaves the
// factory); the jobs of a run, or bytes captured without them (`render`); the paper, or none for
// the system's (libpaper's), looked up with the first byte.
struct VirtualPrinterSetup {
  escp::Settings switches = escp::CardSettings;
  escp::Layout layout = escp::Layout::Jobs;
  std::optional<escp::Paper> paper;
};

// The built-in printer: it reads the bytes as a dot-matrix printer would and draws the paper it
// would have printed as a PDF at its real size. A PDF that cannot be made or written is the
// printer not being ready: send or endJob throws PrinterFailure, keeps what it was given, and
// makes and writes it when called again.
class VirtualPrinter : public Printer {
 public:
  using WallClock = std::function<std::time_t()>;

  using Setup = VirtualPrinterSetup;

  // One PDF for the run in `directory`, named by the date and time of its first card
  // (vorlix-2026-12-24-0812.pdf); a name already taken gets a number (-2, -3, ...), so no
  // earlier file is ever replaced.
  static std::unique_ptr<VirtualPrinter> intoNewFile(std::string directory, Setup setup = {},
                                                     WallClock now = nullptr);
  // One PDF for the run at `path`: a file there is replaced, and so is a symbolic link (the
  // file it points to stays as it was); anything else there is refused.
  static std::unique_ptr<VirtualPrinter> intoFile(std::string path, Setup setup = {});
  // Each job its own PDF, handed to `command` as one job of its own.
  static std::unique_ptr<VirtualPrinter> throughCommand(std::unique_ptr<Printer> command,
                                                        Setup setup = {});
  // Each job's PDF a job of its own on the CUPS queue (none: the default destination), made on
  // the queue's default paper (the PAPERSIZE paper when that is set, sent as the job's paper),
  // the card inside what the queue can print, printed unscaled. A queue that is stopped, takes
  // no jobs or is not there is not ready, with the queue's reason; no job is left queued then.
  static std::unique_ptr<VirtualPrinter> throughQueue(std::string queue, Setup setup = {});
  ~VirtualPrinter() override;

  void send(std::string_view bytes) override;
  // Draws the sheets the job printed on, each job's once (the sheet the head is on again when
  // the next job adds to it), and writes the run's whole PDF again: a temporary file beside it,
  // renamed over it. A run that has printed nothing visible writes none. In a capture, the end
  // of the job is the end of the paper.
  void endJob() override;
  // The run's PDF is written with the open job, as endJob writes it. Through a command, a job
  // that has not gone through is dropped, never sent again, and the command is left to end
  // as an abandoned command's job ends.
  void abandonJob() noexcept override;
  void watchWaits(WaitWatcher watcher) override;
  // What a command said of the jobs it took, the number a queue gave each job, and a papersize
  // file passed over.
  std::vector<std::string> takeNotes() override;
  // Titles the jobs that go to a queue.
  void nameJob(std::string_view title) override { title_ = title; }

  // The PDF this run has written, if any.
  std::optional<std::string> writtenPdf() const { return written_; }
  std::optional<std::string> writtenFile() const override { return written_; }
  std::size_t charactersLeftOut() const override { return lostCharacters() + lostToSheetLimit(); }
  // Characters left out past the most a run prints (see escp::Interpreter): past the glyph
  // limit, and on sheets past the sheet limit.
  std::size_t lostCharacters() const;
  std::size_t lostToSheetLimit() const;
  // The printer commands met that it does not carry out.
  std::vector<escp::SkippedCommand> skippedCommands() const;

 private:
  enum class Target { NewFile, File, Command, Queue };
  VirtualPrinter(Target target, std::string place, Setup setup);

  escp::Interpreter& interpreter();
  PdfDocument& document();
  void draw(std::vector<escp::Page> finished, bool withOpenSheet);
  void writeRunPdf();
  void deliverJobs();
  std::string nameForRun() const;
  escp::Paper queuePaper();

  Target target_;
  std::string place_;  // the directory of a new file, or the file
  Setup setup_;
  std::optional<escp::Paper> paper_;
  std::optional<escp::Interpreter> interpreter_;
  std::unique_ptr<PdfDocument> document_;
  WallClock now_;
  std::unique_ptr<Printer> command_;

  bool jobOpen_ = false;
  std::vector<escp::Page> undrawn_;  // finished sheets not yet in the document
  bool openSheetDrawn_ = false;      // the document's last page is the head's sheet
  std::size_t glyphsDrawn_ = 0;
  bool unwritten_ = false;  // the PDF on disk lacks something drawn
  std::optional<std::string> written_;
  std::vector<std::string> notes_;
  std::string title_ = "cassette card";
  std::string queueName_;  // the queue's own name, once found
  std::string media_;      // the paper asked of the queue, when PAPERSIZE names one

  // The jobs still to go to the command, and how much of the first one's PDF it has taken.
  struct Outgoing {
    std::vector<escp::Page> pages;
    std::string pdf;  // made when first sent
    std::string title;
  };
  std::deque<Outgoing> toCommand_;
  std::size_t sentOfFirst_ = 0;
  bool firstSent_ = false;
};

}  // namespace vorlix
