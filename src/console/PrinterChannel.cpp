// SPDX-License-Identifier: GPL-3.0-or-later
#include "console/PrinterChannel.h"

#include <algorithm>

#include "console/DeviceFailure.h"

namespace vorlix {

// Sends each piece of text as one step and tracks the column and the bytes already taken. After a
// PrinterFailure the same call must be repeated, because taken_ is an offset into its bytes.
// column_ moves only on success, so tabTo rebuilds them identically.
void PrinterChannel::step(std::string_view bytes, int columnAfter) {
  const std::string_view rest = bytes.substr(std::min(taken_, bytes.size()));
  jobOpen_ = true;
  try {
    printer_.send(rest);
  } catch (const PrinterFailure& failure) {
    // Adds up over retries: of 10 bytes, 4 taken and then 3 leave taken_ at 7.
    taken_ += std::min(failure.accepted(), rest.size());
    throw;
  }
  taken_ = 0;
  column_ = columnAfter;
}

void PrinterChannel::text(std::string_view text) {
  step(text, column_ + static_cast<int>(text.size()));
}

void PrinterChannel::line(std::string_view text) {
  std::string bytes(text);
  bytes += "\r\n";
  step(bytes, 1);
}

void PrinterChannel::tabTo(int column, std::string_view text, bool endLine) {
  column = std::max(column, 1);
  std::string bytes;
  int at = column_;
  if (at > column) {
    bytes += "\r\n";
    at = 1;
  }
  // From column 5 to 9, 4 blanks; from 12, a line end and 8.
  bytes.append(static_cast<std::size_t>(column - at), ' ');
  bytes += text;
  if (endLine) bytes += "\r\n";
  step(bytes, endLine ? 1 : column + static_cast<int>(text.size()));
}

void PrinterChannel::endJob() {
  if (!jobOpen_) return;
  printer_.endJob();
  jobOpen_ = false;
}

void PrinterChannel::abandonJob() noexcept {
  printer_.abandonJob();
  jobOpen_ = false;
  taken_ = 0;
}

}  // namespace vorlix
