/*
 * Turns the callbacks of the import module into ordinary C++ values and exceptions. Each call
 * passes the module a sink on its own stack and a function without captures that finds the sink
 * through a void pointer and copies the data in. Exceptions raised in a callback wait in the sink
 * until the module has returned and are thrown again before its status is looked at. The XML
 * reader builds a tree in the same way from start, text and end events, with a stack of the open
 * elements. The list of audio extensions is fetched at first use and kept in extensions_.
 */
#include "cli/ImportLibraries.h"

#include <algorithm>
#include <cctype>
#include <exception>

#include "cli/Playlist.h"
#include "cli/libraries/ImportModule.h"

namespace vorlix {

namespace {

// The most elements that may be open at once, the root included: the 64th level is still taken,
// the 65th makes the document refused.
constexpr int DeepestXml = 64;

// Goes through unsigned char because std::tolower is undefined for negative values, which the
// bytes of UTF-8 letters are where char is signed.
std::string lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// Copies by size, so the data needs no closing null, and the copy can be kept after the callback
// has ended.
std::string text(VorlixText t) {
  return std::string(t.data, t.size);
}

// The module's callbacks must never throw through it: what goes wrong here is kept and
// thrown once the module has returned.
template <typename Sink, typename Work>
void guarded(Sink& sink, Work work) noexcept {
  // Only the first failure is kept. Later callbacks return at once, so they neither overwrite it
  // nor add to a half-filled result while the module runs on.
  if (sink.failure) return;
  try {
    work();
  } catch (...) {
    sink.failure = std::current_exception();
  }
}

// The state of one xml() call. While open is not empty, its first entry is the root and each later
// one the last child of the entry before it. A new child can therefore move only closed siblings
// in memory, and the pointers held here stay good.
struct XmlBuilder {
  std::string_view document;
  XmlElement root;
  std::vector<XmlElement*> open;
  bool rootSeen = false;
  bool tooDeep = false;
  int deepLine = 0;
  std::size_t counted = 0;  // the bytes whose line ends were counted
  int line = 1;
  std::exception_ptr failure;

  // Counts only the line ends since the last offset, so a whole document costs one pass rather
  // than one per element. In "<a>\n<b/>" the offset of b is 4, one line end lies before it, and
  // the result is 2; the next call counts on from byte 4.
  int lineAt(std::size_t offset) {
    offset = std::min(offset, document.size());
    if (offset < counted) {  // offsets come in document order; this is only a safeguard
      counted = 0;
      line = 1;
    }
    line +=
        static_cast<int>(std::count(document.begin() + static_cast<std::ptrdiff_t>(counted),
                                    document.begin() + static_cast<std::ptrdiff_t>(offset), '\n'));
    counted = offset;
    return line;
  }
};

}  // namespace

// Drops the namespace prefix and the case: "dc:Title" gives "title".
std::string XmlElement::localName() const {
  const auto colon = name.find(':');
  return lower(colon == std::string::npos ? name : name.substr(colon + 1));
}

// Looks at direct children only and returns the first match, or null. The pointer leads into this
// element's own children, so it is good only while they are unchanged.
const XmlElement* XmlElement::child(std::string_view wanted) const {
  for (const XmlElement& c : children)
    if (c.localName() == lower(wanted)) return &c;
  return nullptr;
}

// Ignores case but, unlike child(), compares the whole name with its prefix. An absent attribute
// and an empty one both give an empty string.
std::string XmlElement::attribute(std::string_view wanted) const {
  for (const auto& [key, value] : attributes)
    if (lower(key) == lower(wanted)) return value;
  return "";
}

std::optional<AudioFile> CalledLibraries::audioFile(const std::string& path) {
  struct Sink {
    AudioFile file;
    std::exception_ptr failure;
  } sink;
  const int read = points_.readAudio(path.c_str(), &sink, [](void* to, const VorlixAudio* a) {
    auto& s = *static_cast<Sink*>(to);
    guarded(s, [&] {
      // A negative length means unknown and leaves the field as it was made.
      if (a->milliseconds >= 0) s.file.milliseconds = a->milliseconds;
      s.file.track = a->track;
      s.file.disc = a->disc;
      s.file.title = text(a->title);
      s.file.artist = text(a->artist);
      s.file.album = text(a->album);
      s.file.albumArtist = text(a->albumArtist);
    });
  });
  // The failure comes before the result: a callback that threw part of the way leaves the file
  // half filled, whatever the module returned.
  if (sink.failure) std::rethrow_exception(sink.failure);
  if (!read) return std::nullopt;
  return sink.file;
}

bool CalledLibraries::isAudioFileName(std::string_view fileName) {
  if (!extensions_) {
    struct Sink {
      std::vector<std::string> list;
      std::exception_ptr failure;
    } sink;
    points_.audioExtensions(&sink, [](void* to, VorlixText e) {
      auto& s = *static_cast<Sink*>(to);
      guarded(s, [&] { s.list.push_back(text(e)); });
    });
    if (sink.failure) std::rethrow_exception(sink.failure);
    // Stored only once the whole list has arrived; after a failure extensions_ stays unset and the
    // next call asks again.
    extensions_ = std::move(sink.list);
  }
  const auto dot = fileName.rfind('.');
  // A name that only starts with a dot, such as ".mp3", counts as having no extension.
  if (dot == std::string_view::npos || dot == 0) return false;
  const std::string extension = lower(fileName.substr(dot + 1));
  return std::find(extensions_->begin(), extensions_->end(), extension) != extensions_->end();
}

std::string CalledLibraries::transliterate(std::string_view utf8, bool toAscii) {
  struct Sink {
    std::string out;
    std::exception_ptr failure;
  } sink;
  const int status = points_.transliterate({utf8.data(), utf8.size()}, toAscii ? 1 : 0, &sink,
                                           [](void* to, VorlixText t) {
                                             auto& s = *static_cast<Sink*>(to);
                                             guarded(s, [&] { s.out = text(t); });
                                           });
  if (sink.failure) std::rethrow_exception(sink.failure);
  // A status other than 0 gives the text back as it came, so a caller can't tell a refusal from a
  // text that needed no change.
  return status == 0 ? sink.out : std::string(utf8);
}

std::string CalledLibraries::latin(std::string_view utf8) {
  return transliterate(utf8, false);
}

std::string CalledLibraries::ascii(std::string_view utf8) {
  return transliterate(utf8, true);
}

XmlElement CalledLibraries::xml(std::string_view document) {
  XmlBuilder builder;
  builder.document = document;
  VorlixXmlEvents events{};
  events.to = &builder;
  events.start = [](void* to, VorlixText name, const VorlixText* attributes, std::size_t count,
                    std::size_t offset) {
    auto& b = *static_cast<XmlBuilder*>(to);
    guarded(b, [&] {
      if (b.tooDeep) return;
      if (b.open.size() >= DeepestXml) {
        b.tooDeep = true;
        b.deepLine = b.lineAt(offset);
        return;
      }
      // The first element goes into the root, others into the children of the innermost open
      // element. Anything after the root has closed is passed over, and since it is never pushed,
      // its end event finds the stack empty and pops nothing.
      XmlElement* element = nullptr;
      if (b.open.empty()) {
        if (b.rootSeen) return;  // a document has one root
        b.rootSeen = true;
        element = &b.root;
      } else {
        element = &b.open.back()->children.emplace_back();
      }
      element->name = text(name);
      // The attributes lie flat in pairs, the name at 2i and the value at 2i + 1; count is the
      // number of pairs, not of texts.
      for (std::size_t i = 0; i < count; ++i)
        element->attributes.emplace_back(text(attributes[2 * i]), text(attributes[2 * i + 1]));
      element->line = b.lineAt(offset);
      b.open.push_back(element);
    });
  };
  events.text = [](void* to, VorlixText t) {
    auto& b = *static_cast<XmlBuilder*>(to);
    guarded(b, [&] {
      // Appends, since one element's text may come in several pieces, before and after its
      // children.
      if (!b.tooDeep && !b.open.empty()) b.open.back()->text += text(t);
    });
  };
  events.end = [](void* to) {
    auto& b = *static_cast<XmlBuilder*>(to);
    guarded(b, [&] {
      if (!b.tooDeep && !b.open.empty()) b.open.pop_back();
    });
  };
  char error[256] = "";
  std::size_t offset = 0;
  const int status =
      points_.readXml({document.data(), document.size()}, &events, error, sizeof error, &offset);
  // The order of these checks matters: a callback's own failure first, then bad XML, then depth,
  // then a missing root. The tree is complete only when all four have passed.
  if (builder.failure) std::rethrow_exception(builder.failure);
  if (status != 0) {
    // The offset of the error is reported apart from the events, so its line is counted again from
    // the top.
    builder.counted = 0;
    builder.line = 1;
    const int line = builder.lineAt(offset);
    throw PlaylistError(line, "line " + std::to_string(line) + ": the XML is not well formed (" +
                                  std::string(error) + ")");
  }
  if (builder.tooDeep)
    throw PlaylistError(builder.deepLine, "line " + std::to_string(builder.deepLine) +
                                              ": the XML is nested deeper than " +
                                              std::to_string(DeepestXml) + " elements");
  if (!builder.rootSeen) throw PlaylistError(0, "the XML document holds no element");
  // A member of a local is not moved by itself on return; without std::move the whole tree would
  // be copied.
  return std::move(builder.root);
}

std::vector<std::vector<std::string>> CalledLibraries::csv(std::string_view document,
                                                           char delimiter) {
  struct Sink {
    std::vector<std::vector<std::string>> records;
    std::vector<std::string> record;
    std::exception_ptr failure;
  } sink;
  char error[256] = "";
  const int status = points_.readCsv(
      {document.data(), document.size()}, delimiter, &sink,
      [](void* to, VorlixText f) {
        auto& s = *static_cast<Sink*>(to);
        guarded(s, [&] { s.record.push_back(text(f)); });
      },
      [](void* to) {
        auto& s = *static_cast<Sink*>(to);
        guarded(s, [&] {
          // A record's end moves the gathered fields out, and clear() brings the moved-from vector
          // back to a known empty state for the next record.
          s.records.push_back(std::move(s.record));
          s.record.clear();
        });
      },
      error, sizeof error);
  if (sink.failure) std::rethrow_exception(sink.failure);
  // The records read before the error are dropped with the sink; the caller gets the whole table
  // or an exception.
  if (status != 0) throw std::runtime_error(error);
  return std::move(sink.records);
}

}  // namespace vorlix
