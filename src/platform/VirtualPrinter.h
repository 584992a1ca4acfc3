#pragma once

#include <ctime>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "console/Backends.h"
#include "escp/Interpreter.h"
#include "escp/Page.h"

namespace vorlix {

// The built-in printer: it reads the bytes as a dot-matrix printer would and draws the paper it
// would have printed as a PDF at its real size. A PDF that cannot be written is the printer not
// being ready: endJob throws PrinterFailure, keeps the job, and writes it when called again.
class VirtualPrinter : public Printer {
 public:
  using WallClock = std::function<std::time_t()>;

  // One PDF for the run in `directory`, named by the date and time of its first card
  // (vorlix-2026-12-24-0812.pdf); a name already taken gets a number (-2, -3, ...), so no
  // earlier file is ever replaced.
  static std::unique_ptr<VirtualPrinter> intoNewFile(std::string directory, escp::Paper paper,
                                                     WallClock now = nullptr);
  // One PDF for the run at `path`.
  static std::unique_ptr<VirtualPrinter> intoFile(std::string path, escp::Paper paper);
  // Each job its own PDF, handed to `command` as one job of its own.
  static std::unique_ptr<VirtualPrinter> throughCommand(std::unique_ptr<Printer> command,
                                                        escp::Paper paper);

  void send(std::string_view bytes) override;
  // Writes the run's PDF again, complete: a temporary file beside it, renamed over it. A run
  // that has printed nothing visible writes none.
  void endJob() override;
  // The run's PDF is written with the open job, as endJob writes it. Through a command, a job
  // that has not gone through is dropped, never sent again, and the command is left to end
  // as an abandoned command's job ends.
  void abandonJob() noexcept override;
  void watchWaits(WaitWatcher watcher) override;

  // The PDF this run has written, if any.
  std::optional<std::string> writtenPdf() const { return written_; }
  // Characters printed past the most a run keeps (see escp::Interpreter), which are not in it.
  std::size_t lostCharacters() const { return interpreter_.droppedGlyphs(); }

 private:
  enum class Target { NewFile, File, Command };
  VirtualPrinter(Target target, std::string place, escp::Paper paper);

  void writeRunPdf();
  void deliverJobs();
  std::string nameForRun() const;

  Target target_;
  std::string place_;  // the directory of a new file, or the file
  escp::Paper paper_;
  escp::Interpreter interpreter_;
  WallClock now_;
  std::unique_ptr<Printer> command_;

  bool jobOpen_ = false;
  std::size_t glyphsWritten_ = 0;
  bool unwritten_ = false;  // the PDF on disk lacks a job
  std::optional<std::string> written_;

  // The jobs still to go to the command, and how much of the first one's PDF it has taken.
  struct Outgoing {
    std::vector<escp::Page> pages;
    std::string pdf;  // made when first sent
  };
  std::deque<Outgoing> toCommand_;
  std::size_t sentOfFirst_ = 0;
  bool firstSent_ = false;
};

// The paper of the user's locale (LC_PAPER): A4 where it says A4, US Letter otherwise.
escp::Paper localePaper();

// The virtual printer for a VORLIX_PRINTER value: "" the new PDF of the run in the current
// directory, "pdf:PATH" that file, "pdf|COMMAND" each job's PDF piped to COMMAND. Throws
// std::invalid_argument for any other value.
std::unique_ptr<VirtualPrinter> virtualPrinterFor(std::string_view setting, Clock& clock);

}  // namespace vorlix
