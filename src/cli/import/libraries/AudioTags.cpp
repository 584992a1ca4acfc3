// SPDX-License-Identifier: GPL-3.0-or-later
// Audio files through TagLib: the length, and the tags a label can use.
#include <fcntl.h>
#include <sys/stat.h>
#include <taglib/audioproperties.h>
#include <taglib/fileref.h>
#include <taglib/tag.h>
#include <taglib/tdebuglistener.h>
#include <taglib/tiostream.h>
#include <taglib/tpropertymap.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <string>
#include <string_view>

#include "cli/import/libraries/LinkedLibraries.h"
#include "text/AsciiCase.h"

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

// What the first bytes of an audio file of a kind TagLib reads begin with.
bool startsAsAudio(std::string_view head) {
  const auto at = [&](std::size_t offset, std::string_view magic) {
    return head.size() >= offset + magic.size() && head.substr(offset, magic.size()) == magic;
  };
  for (std::string_view magic : {"ID3", "fLaC", "OggS", "FORM", "MAC ", "wvpk", "MPCK", "MP+",
                                 "DSD ", "TTA1", ".snd", "\x30\x26\xB2\x75\x8E\x66\xCF\x11"})
    if (at(0, magic)) return true;
  if (at(0, "RIFF") && (at(8, "WAVE") || at(8, "AVI "))) return true;
  if (at(4, "ftyp")) return true;
  // An MPEG audio frame (MP3, or AAC in ADTS) with no tag before it.
  return head.size() >= 2 && static_cast<unsigned char>(head[0]) == 0xFF &&
         (static_cast<unsigned char>(head[1]) & 0xE0) == 0xE0;
}

// An open file as TagLib reads it: from its descriptor, read-only, and no more than
// ReadBudget bytes of it in all, so a large file that only begins like audio costs little.
class DescriptorStream : public TagLib::IOStream {
 public:
  static constexpr long ReadBudget = 16L << 20;

  DescriptorStream(int fd, std::string name) : fd_(fd), name_(std::move(name)) {
    struct stat info {};
    regular_ = ::fstat(fd_, &info) == 0 && S_ISREG(info.st_mode);
    size_ = regular_ ? static_cast<long>(info.st_size) : 0;
  }
  ~DescriptorStream() override { ::close(fd_); }
  DescriptorStream(const DescriptorStream&) = delete;
  DescriptorStream& operator=(const DescriptorStream&) = delete;

  bool isRegularFile() const { return regular_; }
  std::string firstBytes() {
    std::array<char, 16> head{};
    const ssize_t n = ::pread(fd_, head.data(), head.size(), 0);
    return n > 0 ? std::string(head.data(), static_cast<std::size_t>(n)) : std::string();
  }

  TagLib::FileName name() const override { return name_.c_str(); }
  TagLib::ByteVector readBlock(unsigned long length) override {
    const long wanted = std::min<long>(static_cast<long>(length), ReadBudget - read_);
    if (wanted <= 0 || position_ >= size_) return TagLib::ByteVector();
    TagLib::ByteVector block(static_cast<unsigned int>(std::min(wanted, size_ - position_)), 0);
    ssize_t n = -1;
    do n = ::pread(fd_, block.data(), block.size(), position_);
    while (n < 0 && errno == EINTR);
    if (n <= 0) return TagLib::ByteVector();
    block.resize(static_cast<unsigned int>(n));
    position_ += n;
    read_ += n;
    return block;
  }
  void writeBlock(const TagLib::ByteVector&) override {}
  void insert(const TagLib::ByteVector&, unsigned long, unsigned long) override {}
  void removeBlock(unsigned long, unsigned long) override {}
  bool readOnly() const override { return true; }
  bool isOpen() const override { return regular_; }
  void seek(long offset, Position p) override {
    const long from = p == Beginning ? 0 : p == Current ? position_ : size_;
    position_ = std::clamp(from + offset, 0L, size_);
  }
  long tell() const override { return position_; }
  long length() override { return size_; }
  void truncate(long) override {}

 private:
  int fd_;
  std::string name_;
  bool regular_ = false;
  long size_ = 0;
  long position_ = 0;
  long read_ = 0;
};

}  // namespace

std::optional<AudioFile> LinkedLibraries::audioFile(const std::string& path) {
  // Opened before anything else, read-only and without waiting, and what was opened is what is
  // read: a name swapped for a pipe or a device after a look at it is never waited on.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return std::nullopt;
  DescriptorStream stream(fd, path);
  if (!stream.isRegularFile() || !startsAsAudio(stream.firstBytes())) return std::nullopt;
  keepQuiet();
  const TagLib::FileRef file(&stream, true, TagLib::AudioProperties::Average);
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
      extensions_->push_back(lowerAscii(utf8(extension)));
  }
  const auto dot = fileName.rfind('.');
  if (dot == std::string_view::npos || dot == 0) return false;
  const std::string extension = lowerAscii(fileName.substr(dot + 1));
  return std::find(extensions_->begin(), extensions_->end(), extension) != extensions_->end();
}

ImportLibraries& linkedImportLibraries() {
  static LinkedLibraries libraries;
  return libraries;
}

}  // namespace vorlix
