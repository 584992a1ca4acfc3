#pragma once

// What the import's tests share: audio files made by sox, label files built line by line, the
// tracks of a playlist in brief.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "cli/import/Playlist.h"

namespace vorlix::test {

// The bytes of a label file, built line by line: the song lines given, the rest of slots
// 1-16 blank, slot 17 empty.
inline std::string labelBytes(const std::string& artist1, const std::string& artist2,
                              const std::vector<std::string>& side1,
                              const std::vector<std::string>& side2,
                              const std::string& title1 = " ", const std::string& title2 = " ") {
  std::string bytes = artist1 + "\r\n" + artist2 + "\r\n";
  for (const auto* side : {&side1, &side2}) {
    for (std::size_t slot = 0; slot < 16; ++slot)
      bytes += (slot < side->size() ? (*side)[slot] : " ") + "\r\n";
    bytes += "\r\n";
  }
  return bytes + title1 + "\r\n" + title2 + "\r\n";
}

// What a test compares of a track.
struct Brief {
  std::string artist;
  std::string title;
  std::optional<std::int64_t> milliseconds;
  int line;
  bool operator==(const Brief&) const = default;
};
inline std::ostream& operator<<(std::ostream& out, const Brief& b) {
  return out << "{" << b.artist << " | " << b.title << " | "
             << (b.milliseconds ? std::to_string(*b.milliseconds) : "?") << " | " << b.line << "}";
}
inline std::vector<Brief> briefly(const Playlist& p) {
  std::vector<Brief> out;
  for (const Track& t : p.tracks) out.push_back({t.artist, t.title, t.milliseconds, t.line});
  return out;
}

// A short audio file made by sox: a tone of `seconds`, with these tags ("TITLE=...").
inline void makeAudio(const std::filesystem::path& path, double seconds,
                      const std::vector<std::string>& tags = {}) {
  std::string command = VORLIX_SOX " -q -n -r 8000 -c 1";
  for (const std::string& tag : tags) command += " --comment '" + tag + "'";
  command += " '" + path.string() + "' synth " + std::to_string(seconds) + " sine 440";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
}

}  // namespace vorlix::test
