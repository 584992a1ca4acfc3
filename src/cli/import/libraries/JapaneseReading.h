// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace MeCab {
class Model;
class Tagger;
class Lattice;
}  // namespace MeCab

namespace vorlix {

// Japanese text read through MeCab and its dictionary (Debian's IPA dictionary), each word by
// its pronunciation, and spelled by Hepburn in Latin letters: 椎名林檎 is "Shiina Ringo",
// 君の名は "Kimi no Na wa". The dictionary is loaded on first use; without it the kana are
// spelled one by one and Han characters are left for the general transform.
class JapaneseReading {
 public:
  JapaneseReading();
  ~JapaneseReading();
  JapaneseReading(const JapaneseReading&) = delete;
  JapaneseReading& operator=(const JapaneseReading&) = delete;

  std::string romanised(std::string_view utf8);

 private:
  bool load();
  bool tried_ = false;
  std::unique_ptr<MeCab::Model> model_;
  std::unique_ptr<MeCab::Tagger> tagger_;
  std::unique_ptr<MeCab::Lattice> lattice_;
};

}  // namespace vorlix
