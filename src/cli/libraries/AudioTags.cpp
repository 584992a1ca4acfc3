// Audio files through TagLib: the length, and the tags a label can use.
#include <sys/stat.h>
#include <taglib/audioproperties.h>
#include <taglib/fileref.h>
#include <taglib/tag.h>
#include <taglib/tdebuglistener.h>
#include <taglib/tpropertymap.h>

#include <cctype>
#include <cstdlib>
#include <string>

#include "cli/libraries/LibraryCalls.h"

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

VorlixText view(const std::string& s) {
  return {s.data(), s.size()};
}

}  // namespace

int readAudioFile(const char* path, void* to, void (*got)(void*, const VorlixAudio*)) {
  try {
    // TagLib opens what it is given and would wait on a pipe or read a device for ever.
    struct stat info {};
    if (::stat(path, &info) != 0 || !S_ISREG(info.st_mode)) return 0;
    keepQuiet();
    const TagLib::FileRef file(path, true, TagLib::AudioProperties::Average);
    if (file.isNull() || !file.file()->isValid()) return 0;
    VorlixAudio audio{};
    audio.milliseconds = -1;
    // TagLib takes what it is given for the format its name says; a file with no sound in it
    // is none.
    const TagLib::AudioProperties* properties = file.audioProperties();
    if (!properties || (properties->sampleRate() <= 0 && properties->lengthInMilliseconds() <= 0))
      return 0;
    if (properties->lengthInMilliseconds() > 0)
      audio.milliseconds = properties->lengthInMilliseconds();
    std::string title, artist, album, albumArtist;
    if (const TagLib::Tag* tag = file.tag()) {
      title = utf8(tag->title());
      artist = utf8(tag->artist());
      album = utf8(tag->album());
      audio.track = tag->track() <= 9999 ? static_cast<int>(tag->track()) : 0;
    }
    const TagLib::PropertyMap tags = file.file()->properties();
    albumArtist = property(tags, "ALBUMARTIST");
    audio.disc = number(property(tags, "DISCNUMBER"));
    if (audio.track == 0) audio.track = number(property(tags, "TRACKNUMBER"));
    audio.title = view(title);
    audio.artist = view(artist);
    audio.album = view(album);
    audio.albumArtist = view(albumArtist);
    got(to, &audio);
    return 1;
  } catch (...) {
    return 0;
  }
}

void audioFileExtensions(void* to, void (*each)(void*, VorlixText)) {
  try {
    for (const TagLib::String& extension : TagLib::FileRef::defaultFileExtensions()) {
      std::string lower = utf8(extension);
      for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      each(to, view(lower));
    }
  } catch (...) {
  }
}

}  // namespace vorlix
