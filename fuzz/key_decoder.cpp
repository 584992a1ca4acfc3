// SPDX-License-Identifier: GPL-3.0-or-later
// The key decoder on any bytes at any times: the keys do not depend on how the bytes of one
// moment are cut into reads, every key is a DOS keystroke (one code page 437 byte, or 0 and a
// scan code), it never holds back more than the longest sequence, nothing stays held past the
// escape delay, and a printable character typed after the delay is that character.
//
// The input: reads, each a gap in milliseconds since the one before, a length, a cut point and
// the bytes; then the printable byte typed last.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "console/KeyDecoder.h"
#include "support/Harness.h"

namespace vorlix::fuzz {
namespace {

using Time = KeyDecoder::Time;

struct Read {
  Time at;
  std::string bytes;
  std::size_t cut;  // where the second decoder splits it in two
};

void checkKey(const std::string& key) {
  if (key.size() == 1) {
    require(key[0] != '\0', "a lone 0 as a key");
    return;
  }
  require(key.size() == 2 && key[0] == '\0' && key[1] != '\0',
          "a key that is neither one byte nor 0 and a scan code");
}

// Takes the decoded keys, checking each and what is held.
void drain(KeyDecoder& decoder, std::vector<std::string>& keys) {
  require(decoder.heldBytes() <= KeyDecoder::MaxSequence, "more held back than any sequence");
  while (auto key = decoder.next()) {
    checkKey(*key);
    keys.push_back(std::move(*key));
  }
}

// How one decoder is fed each read: whole, in two at the cut, or a byte at a time.
enum class Cutting { Whole, InTwo, Bytes };

std::vector<std::string> decode(const std::vector<Read>& reads, Cutting cutting, Time end) {
  KeyDecoder decoder;
  std::vector<std::string> keys;
  for (const Read& read : reads) {
    // What a waiting loop does: wake at the deadline if it comes before the next byte.
    if (const auto deadline = decoder.deadline(); deadline && *deadline <= read.at) {
      decoder.expire(*deadline);
      drain(decoder, keys);
    }
    const std::string_view bytes = read.bytes;
    switch (cutting) {
      case Cutting::Whole:
        decoder.feed(bytes, read.at);
        break;
      case Cutting::InTwo:
        decoder.feed(bytes.substr(0, read.cut), read.at);
        drain(decoder, keys);
        decoder.feed(bytes.substr(read.cut), read.at);
        break;
      case Cutting::Bytes:
        for (std::size_t i = 0; i < bytes.size(); ++i) {
          decoder.feed(bytes.substr(i, 1), read.at);
          drain(decoder, keys);
        }
        break;
    }
    drain(decoder, keys);
  }
  // Past the last deadline nothing is held.
  if (const auto deadline = decoder.deadline()) {
    require(*deadline <= end, "a deadline later than the escape delay");
    decoder.expire(end);
  }
  drain(decoder, keys);
  require(!decoder.deadline(), "bytes held past their deadline");
  return keys;
}

}  // namespace
}  // namespace vorlix::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace vorlix;
  using namespace vorlix::fuzz;
  InputBytes input(data, size);
  const std::uint8_t last = input.byte();
  std::vector<Read> reads;
  Time now{0};
  std::size_t total = 0;
  while (total < size) {
    now += Time{input.byte()};
    const std::size_t length = input.byte() % 33;
    const std::size_t cut = input.byte();
    std::string bytes = input.text(length);
    total += 3 + length;
    reads.push_back({now, bytes, bytes.empty() ? 0 : cut % (bytes.size() + 1)});
  }
  const Time end = now + KeyDecoder::EscapeDelay;

  const auto whole = decode(reads, Cutting::Whole, end);
  require(decode(reads, Cutting::InTwo, end) == whole, "a read cut in two decodes otherwise");
  require(decode(reads, Cutting::Bytes, end) == whole, "bytes fed one by one decode otherwise");

  // After the delay, a printable character is itself, whatever came before it.
  reads.push_back({end, std::string(1, static_cast<char>(32 + last % 95)), 0});
  const auto typed = decode(reads, Cutting::Whole, end + KeyDecoder::EscapeDelay);
  require(typed.size() == whole.size() + 1 &&
              std::equal(whole.begin(), whole.end(), typed.begin()) &&
              typed.back() == reads.back().bytes,
          "a printable character after the delay is not itself");
  return 0;
}
