// SPDX-License-Identifier: GPL-3.0-or-later
// XML documents through expat, read as a stream: only the elements kept are ever held, so a
// document of many small elements costs what is kept of it, not what it is.
// Debian builds expat with its DTD support, and the limits on entity expansion with it.
#define XML_DTD
#include <expat.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "cli/import/Playlist.h"
#include "cli/import/libraries/LinkedLibraries.h"

namespace vorlix {

namespace {

constexpr std::size_t DeepestXml = 64;
// The most elements held at once: far more than a playlist's tracks take, few enough that a
// document of small ones made to fill the caps stays within the import's memory.
constexpr std::size_t XmlElementsKept = 250000;
// What expat is handed at a time.
constexpr std::size_t XmlChunk = 64 * 1024;

// A character reference to U+0000 ("&#0;", "&#x00;"), which would end the text it is in: the
// offset of the first, or npos.
std::size_t nulReference(std::string_view text) {
  for (std::size_t at = text.find("&#"); at != std::string_view::npos;
       at = text.find("&#", at + 2)) {
    std::size_t i = at + 2;
    const bool hex = i < text.size() && (text[i] == 'x' || text[i] == 'X');
    if (hex) ++i;
    const std::size_t digits = i;
    while (i < text.size() && text[i] == '0') ++i;
    if (i > digits && i < text.size() && text[i] == ';') return at;
  }
  return std::string_view::npos;
}

int lineOf(std::string_view text, std::size_t offset) {
  return 1 + static_cast<int>(std::count(text.begin(),
                                         text.begin() + static_cast<std::ptrdiff_t>(offset), '\n'));
}

bool blank(std::string_view text) {
  return text.find_first_not_of(" \t\r\n") == std::string_view::npos;
}

std::string_view trimmed(std::string_view text) {
  const std::size_t from = text.find_first_not_of(" \t\r\n");
  if (from == std::string_view::npos) return {};
  return text.substr(from, text.find_last_not_of(" \t\r\n") - from + 1);
}

// The tree as the parser's events build it. Character data between two pieces of markup that
// is only white space is layout, not text, and is left out.
class TreeBuilder {
 public:
  TreeBuilder(XML_Parser parser, std::string_view text, std::size_t childrenKept,
              const XmlDictEntriesKept* dictKept)
      : parser_(parser), text_(text), childrenKept_(childrenKept), dictKept_(dictKept) {}

  XmlElement root;
  // Set when an event refused the document; the parser is stopped then.
  std::optional<PlaylistError> refusal;

  // The document declares entities of its own, which expat would expand in an attribute.
  bool declaresEntities = false;

  void start(const XML_Char* name, const XML_Char** attributes) {
    flush();
    if (declaresEntities && refersToEntity()) {
      const int line = static_cast<int>(XML_GetCurrentLineNumber(parser_));
      refuse(PlaylistError(line, "line " + std::to_string(line) +
                                     ": an attribute refers to an entity the document declares, "
                                     "which the import never expands; write its text instead"));
      return;
    }
    if (skipping_ > 0) {
      ++skipping_;
      return;
    }
    XmlElement* element = nullptr;
    bool filtered = false;
    if (open_.empty()) {
      if (rooted_) return;  // expat refuses a second root itself
      rooted_ = true;
      element = &root;
    } else {
      Open& parent = open_.back();
      if (parent.filtered) {
        // Only the keys asked for, each with its value.
        const bool key = std::string_view(name) == "key";
        if (!key && !parent.valueDue) {
          skipping_ = 1;
          return;
        }
        parent.valueDue = false;
      } else {
        // A plist's dict holds a library's every track, which its playlists name.
        const std::size_t most = parent.element->name == "dict" ? std::size_t(-1) : childrenKept_;
        if (++parent.elements > most) {
          ++root.notKept;
          skipping_ = 1;
          return;
        }
      }
      if (++kept_ > XmlElementsKept) {
        const int line = static_cast<int>(XML_GetCurrentLineNumber(parser_));
        refuse(PlaylistError(line, "line " + std::to_string(line) + ": the XML holds more than " +
                                       std::to_string(XmlElementsKept) +
                                       " elements to read, more than any playlist holds; "
                                       "export the playlist on its own"));
        return;
      }
      if (open_.size() == DeepestXml) {
        const int line = parent.element->line;
        refuse(PlaylistError(line, "line " + std::to_string(line) +
                                       ": the XML is nested deeper than " +
                                       std::to_string(DeepestXml) + " elements"));
        return;
      }
      filtered = dictKept_ && open_.size() == 2 && parent.element->name == "dict" &&
                 std::string_view(name) == "dict" && !parent.element->children.empty() &&
                 parent.element->children.back().name == "key" &&
                 trimmed(parent.element->children.back().text) == dictKept_->key;
      // Grown no further than the elements left to hold.
      std::vector<XmlElement>& children = parent.element->children;
      if (children.size() == children.capacity())
        children.reserve(std::min(std::max<std::size_t>(2 * children.size(), 4),
                                  children.size() + XmlElementsKept - kept_ + 1));
      element = &children.emplace_back();
    }
    element->name = name;
    element->line = static_cast<int>(XML_GetCurrentLineNumber(parser_));
    // Only the attributes written: a DTD's defaults are not the document's.
    const int specified = XML_GetSpecifiedAttributeCount(parser_);
    for (int i = 0; i + 1 < specified; i += 2)
      element->attributes.emplace_back(attributes[i], attributes[i + 1]);
    open_.push_back({element, 0, filtered, false});
  }

  void end() {
    flush();
    if (skipping_ > 0) {
      --skipping_;
      return;
    }
    if (open_.empty()) return;
    XmlElement& element = *open_.back().element;
    // A plist keeps every one of its dicts: what they grew by is given back.
    element.children.shrink_to_fit();
    open_.pop_back();
    if (!open_.empty() && open_.back().filtered && element.name == "key") {
      open_.back().valueDue =
          dictKept_->entries.find(trimmed(element.text)) != dictKept_->entries.end();
      if (!open_.back().valueDue) {
        open_.back().element->children.pop_back();
        --kept_;
      }
    }
  }

  void characters(std::string_view data) {
    if (skipping_ == 0 && !open_.empty()) (cdata_ ? cdataText_ : pending_).append(data);
  }

  void cdata(bool starts) {
    if (starts) {
      flush();
      cdata_ = true;
    } else {
      cdata_ = false;
      if (skipping_ == 0 && !open_.empty()) open_.back().element->text += cdataText_;
      cdataText_.clear();
    }
  }

  // Markup that holds no text (a comment, a processing instruction) still ends a run of it.
  void markup() { flush(); }

 private:
  struct Open {
    XmlElement* element;
    std::size_t elements;
    bool filtered;  // the dict whose entries dictKept_ chooses
    bool valueDue;  // its last key one asked for, and so the value after it kept
  };

  // Whether the start tag being read has a reference to an entity beyond XML's own five.
  bool refersToEntity() const {
    const auto at =
        static_cast<std::size_t>(std::max<XML_Index>(XML_GetCurrentByteIndex(parser_), 0));
    char quote = 0;
    for (std::size_t i = at; i < text_.size(); ++i) {
      const char c = text_[i];
      if (quote == 0 && c == '>') return false;
      if (c == '"' || c == '\'') {
        if (quote == 0)
          quote = c;
        else if (quote == c)
          quote = 0;
      } else if (quote != 0 && c == '&' && i + 1 < text_.size() && text_[i + 1] != '#') {
        const std::string_view rest = text_.substr(i + 1);
        const std::string_view ref = rest.substr(0, rest.find(';'));
        if (ref != "amp" && ref != "lt" && ref != "gt" && ref != "quot" && ref != "apos")
          return true;
      }
    }
    return false;
  }

  void flush() {
    if (!pending_.empty() && !open_.empty() && !blank(pending_))
      open_.back().element->text += pending_;
    pending_.clear();
  }

  void refuse(PlaylistError error) {
    refusal.emplace(std::move(error));
    XML_StopParser(parser_, XML_FALSE);
  }

  XML_Parser parser_;
  std::string_view text_;
  std::size_t childrenKept_;
  const XmlDictEntriesKept* dictKept_;
  std::vector<Open> open_;
  std::size_t kept_ = 0;      // the elements held, past the root
  std::size_t skipping_ = 0;  // the depth inside an element left out
  bool rooted_ = false;
  bool cdata_ = false;
  std::string pending_;
  std::string cdataText_;
};

TreeBuilder& builder(void* data) {
  return *static_cast<TreeBuilder*>(data);
}

}  // namespace

XmlElement LinkedLibraries::xml(std::string_view text, std::size_t childrenKept,
                                const XmlDictEntriesKept* dictKept) {
  if (const std::size_t nul = nulReference(text); nul != std::string_view::npos) {
    const int line = lineOf(text, nul);
    throw PlaylistError(line, "line " + std::to_string(line) +
                                  ": a character reference to U+0000 (&#0;), a control character "
                                  "no text of a playlist holds; mend the line");
  }
  // The text is UTF-8 by now, whatever its declaration says.
  const std::unique_ptr<XML_ParserStruct, decltype(&XML_ParserFree)> parser(
      XML_ParserCreate("UTF-8"), &XML_ParserFree);
  if (!parser) throw std::bad_alloc();
  TreeBuilder tree(parser.get(), text, childrenKept, dictKept);
  XML_SetUserData(parser.get(), &tree);
  XML_SetElementHandler(
      parser.get(),
      [](void* data, const XML_Char* name, const XML_Char** attributes) {
        builder(data).start(name, attributes);
      },
      [](void* data, const XML_Char*) { builder(data).end(); });
  XML_SetCharacterDataHandler(parser.get(), [](void* data, const XML_Char* s, int length) {
    builder(data).characters(std::string_view(s, static_cast<std::size_t>(length)));
  });
  XML_SetCdataSectionHandler(
      parser.get(), [](void* data) { builder(data).cdata(true); },
      [](void* data) { builder(data).cdata(false); });
  XML_SetCommentHandler(parser.get(), [](void* data, const XML_Char*) { builder(data).markup(); });
  XML_SetProcessingInstructionHandler(
      parser.get(), [](void* data, const XML_Char*, const XML_Char*) { builder(data).markup(); });
  // With a default handler (not the expanding one) a DTD's entities are never expanded: a
  // reference to one reaches it as written, and stays in the text so. No external DTD or
  // parameter entity is ever read.
  XML_SetDefaultHandler(parser.get(), [](void* data, const XML_Char* s, int length) {
    const std::string_view written(s, static_cast<std::size_t>(length));
    if (written.size() > 1 && written.front() == '&' && written.back() == ';')
      builder(data).characters(written);
  });
  XML_SetParamEntityParsing(parser.get(), XML_PARAM_ENTITY_PARSING_NEVER);
  XML_SetEntityDeclHandler(
      parser.get(),
      [](void* data, const XML_Char*, int, const XML_Char*, int, const XML_Char*, const XML_Char*,
         const XML_Char*, const XML_Char*) { builder(data).declaresEntities = true; });
  // An attribute's references are expanded before the tag reaches us, to be refused then: what
  // they may add past the document itself is kept small.
  XML_SetBillionLaughsAttackProtectionActivationThreshold(parser.get(), 1024 * 1024);
  XML_SetBillionLaughsAttackProtectionMaximumAmplification(parser.get(), 2.0F);

  for (std::size_t at = 0;;) {
    const std::size_t size = std::min(XmlChunk, text.size() - at);
    const bool last = at + size == text.size();
    const XML_Status status =
        XML_Parse(parser.get(), text.data() + at, static_cast<int>(size), last ? 1 : 0);
    if (tree.refusal) throw *tree.refusal;
    if (status != XML_STATUS_OK) {
      const XML_Error error = XML_GetErrorCode(parser.get());
      const int line = static_cast<int>(XML_GetCurrentLineNumber(parser.get()));
      throw PlaylistError(line, "line " + std::to_string(line) + ": the XML is not well formed (" +
                                    XML_ErrorString(error) + ")");
    }
    at += size;
    if (last) break;
  }
  return std::move(tree.root);
}

}  // namespace vorlix
