// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "console/Backends.h"

namespace vorlix {

// The printer as the program writes to it: steps of text, each one send, with the printer's
// own column counter for tabTo. A step that fails is run again from its beginning, but the
// bytes of it that the printer already took are not sent again, so nothing reaches the paper
// twice. The channel also knows whether a print job is open, so the console can end it when
// the program waits for a key.
class PrinterChannel {
 public:
  explicit PrinterChannel(Printer& printer) : printer_(printer) {}

  // writeText: the text as it stands.
  void text(std::string_view text);
  // writeLine: the text, then 13 10.
  void line(std::string_view text = {});
  // tabTo with the text that follows it: blanks up to the column (a column below 1 counts as
  // 1; a line already past it is ended first), then the text, then 13 10 with `endLine`.
  void tabTo(int column, std::string_view text = {}, bool endLine = false);

  // Ends the open job, if any; a job that fails as it ends stays open, for the retry.
  void endJob();
  // The run ends abruptly: the printer keeps what it took, and a failed step is not retried.
  void abandonJob() noexcept;

  bool jobOpen() const { return jobOpen_; }
  // What the printer has to say of the jobs ended (Printer::takeNotes).
  std::vector<std::string> takeNotes() { return printer_.takeNotes(); }
  void nameJob(std::string_view title) { printer_.nameJob(title); }

 private:
  void step(std::string_view bytes, int columnAfter);

  Printer& printer_;
  int column_ = 1;
  // Bytes of the failing step that the printer has already taken.
  std::size_t taken_ = 0;
  bool jobOpen_ = false;
};

}  // namespace vorlix
