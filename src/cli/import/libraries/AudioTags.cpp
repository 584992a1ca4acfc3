// SPDX-License-Identifier: GPL-3.0-or-later
// Audio files through TagLib: the length, and the tags a label can use.
#include <sys/stat.h>
#include <taglib/audioproperties.h>
#include <taglib/fileref.h>
#include <taglib/tag.h>
#include <taglib/tdebuglistener.h>
#include <taglib/tpropertymap.h>

#include <algorithm>
#include <cctype>
#include <string>

#include "cli/import/libraries/LinkedLibraries.h"

namespace vorlix {

namespace {

// TagLib tells of every damaged file on standard error; the import says itself what it could
// not read.
class Quiet : public TagLib::DebugListener {
 public:
  void printMessage(const TagLib::String&) override {}
};

void keepQuiet() {
  static Quiet quiet;
  static const bool set = (TagLib::setDebugListener(&quiet), true);
  (void)set;
}

std::string utf8(const TagLib::String& s) {
  return s.to8Bit(true);
}

// The first value of a property, such as ALBUMARTIST.
std::string property(const TagLib::PropertyMap& map, const char* key) {
  const auto it = map.find(key);
  if (it == map.end() || it->second.isEmpty()) return "";
  return utf8(it->second.front());
}

// "3" or "3/12" as 3.
int number(const std::string& text) {
  int n = 0;
  for (char c : text) {
    if (!std::isdigit(static_cast<unsigned char>(c))) break;
    if (n > 9999) return 0;
    n = n * 10 + (c - '0');
  }
  return n;
}

std::string lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

}  // namespace

std::optional<AudioFile> LinkedLibraries::audioFile(const std::string& path) {
  // TagLib opens what it is given and would wait on a pipe or read a device for ever.
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
  keepQuiet();
  const TagLib::FileRef file(path.c_str(), true, TagLib::AudioProperties::Average);
  if (file.isNull() || !file.file()->isValid()) return std::nullopt;
  // TagLib takes what it is given for the format its name says; a file with no sound in it is
  // none.
  const TagLib::AudioProperties* properties = file.audioProperties();
  if (!properties || (properties->sampleRate() <= 0 && properties->lengthInMilliseconds() <= 0))
    return std::nullopt;
  AudioFile audio;
  if (properties->lengthInMilliseconds() > 0)
    audio.milliseconds = properties->lengthInMilliseconds();
  if (const TagLib::Tag* tag = file.tag()) {
    audio.title = utf8(tag->title());
    audio.artist = utf8(tag->artist());
    audio.album = utf8(tag->album());
    audio.track = tag->track() <= 9999 ? static_cast<int>(tag->track()) : 0;
  }
  const TagLib::PropertyMap tags = file.file()->properties();
  audio.albumArtist = property(tags, "ALBUMARTIST");
  audio.disc = number(property(tags, "DISCNUMBER"));
  if (audio.track == 0) audio.track = number(property(tags, "TRACKNUMBER"));
  return audio;
}

bool LinkedLibraries::isAudioFileName(std::string_view fileName) {
  if (!extensions_) {
    extensions_.emplace();
    for (const TagLib::String& extension : TagLib::FileRef::defaultFileExtensions())
      extensions_->push_back(lower(utf8(extension)));
  }
  const auto dot = fileName.rfind('.');
  if (dot == std::string_view::npos || dot == 0) return false;
  const std::string extension = lower(std::string(fileName.substr(dot + 1)));
  return std::find(extensions_->begin(), extensions_->end(), extension) != extensions_->end();
}

ImportLibraries& linkedImportLibraries() {
  static LinkedLibraries libraries;
  return libraries;
}

}  // namespace vorlix
