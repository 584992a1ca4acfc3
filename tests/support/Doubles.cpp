#include "support/Doubles.h"

namespace vorlix::test {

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

std::string ScriptedKeyboard::poll() {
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

void RecordingPrinter::send(std::string_view data) {
  if (offLine || failuresLeft > 0) {
    if (failuresLeft > 0) --failuresLeft;
    throw DeviceFailure(FailureKind::PrinterNotReady, "printer off line");
  }
  bytes += data;
}

}  // namespace vorlix::test
