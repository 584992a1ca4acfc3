// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/Doubles.h"

#include <algorithm>

namespace vorlix::test {

// Stands in for the keyboard and the printer, playing a script and recording what the program
// does. Keystrokes wait in one queue, each marked as typed ahead or not, and poll() and wait()
// both take from its front. A send keeps the program waiting first, then fails or hands its bytes
// to take(), which adds them to the full record and to the open job.
void ScriptedKeyboard::push(std::string_view keys, bool ahead) {
  for (std::size_t i = 0; i < keys.size(); ++i) {
    if (keys[i] == '\0' && i + 1 < keys.size()) {
      keys_.push_back({std::string(keys.substr(i, 2)), ahead});
      ++i;
    } else {
      keys_.push_back({std::string(1, keys[i]), ahead});
    }
  }
}

void ScriptedKeyboard::typeNext(std::string_view keys) {
  ScriptedKeyboard next;
  next.type(keys);
  // Queued as a block: pushing key by key at the front would reverse them.
  keys_.insert(keys_.begin(), next.keys_.begin(), next.keys_.end());
}

std::string ScriptedKeyboard::poll() {
  // An ordinary key at the front hides typed-ahead keys behind it until wait() takes it.
  if (keys_.empty() || !keys_.front().ahead) return "";
  std::string key = keys_.front().key;
  keys_.pop_front();
  return key;
}

std::string ScriptedKeyboard::wait() {
  if (keys_.empty()) throw KeysRanOut{};
  std::string key = keys_.front().key;
  keys_.pop_front();
  return key;
}

void RecordingPrinter::take(std::string_view data) {
  bytes += data;
  job += data;
}

void RecordingPrinter::keepWaiting(int moments, PrinterWait what) {
  for (int i = 0; i < moments; ++i) {
    if (onWait) onWait();
    waiting(what);
  }
}

void RecordingPrinter::send(std::string_view data) {
  ++sends;
  keepWaiting(waitsPerSend, PrinterWait::Room);
  if (offLine || failuresLeft > 0) {
    if (failuresLeft > 0) --failuresLeft;
    if (onFailure) onFailure();
    throw PrinterFailure("printer off line", 0, detail);
  }
  if (sends == failSend) {
    const std::size_t wanted = takeHalf ? data.size() / 2 : takeBefore;
    // Leaves at least one byte untaken: of 10 bytes, a takeBefore of 10 is cut to 9.
    const std::size_t taken = std::min(wanted, data.empty() ? 0 : data.size() - 1);
    take(data.substr(0, taken));
    if (onFailure) onFailure();
    throw PrinterFailure("printer off line", taken, detail);
  }
  take(data);
}

void RecordingPrinter::endJob() {
  if (!job.empty()) keepWaiting(waitsPerJobEnd, PrinterWait::Finishing);
  if (endJobFailuresLeft > 0) {
    --endJobFailuresLeft;
    if (onFailure) onFailure();
    // The job stays open with its bytes, so a later endJob() can still record it.
    throw PrinterFailure("print job refused", 0, detail);
  }
  ++jobsEnded;
  jobs.push_back(job);
  job.clear();
}

void RecordingPrinter::abandonJob() noexcept {
  ++jobsAbandoned;
  job.clear();
}

}  // namespace vorlix::test
