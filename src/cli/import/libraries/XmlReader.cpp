// SPDX-License-Identifier: GPL-3.0-or-later
// XML documents through pugixml.
#include <algorithm>
#include <pugixml.hpp>
#include <string>
#include <vector>

#include "cli/import/Playlist.h"
#include "cli/import/libraries/LinkedLibraries.h"

namespace vorlix {

namespace {

constexpr std::size_t DeepestXml = 64;

// The line of a byte offset, counted on from the last one asked (offsets come in document
// order).
class Lines {
 public:
  explicit Lines(std::string_view text) : text_(text) {}
  int at(std::ptrdiff_t offset) {
    const std::size_t to =
        std::min(text_.size(), static_cast<std::size_t>(std::max<std::ptrdiff_t>(offset, 0)));
    if (to < counted_) {
      counted_ = 0;
      line_ = 1;
    }
    line_ += static_cast<int>(std::count(text_.begin() + static_cast<std::ptrdiff_t>(counted_),
                                         text_.begin() + static_cast<std::ptrdiff_t>(to), '\n'));
    counted_ = to;
    return line_;
  }

 private:
  std::string_view text_;
  std::size_t counted_ = 0;
  int line_ = 1;
};

}  // namespace

namespace {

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

}  // namespace

XmlElement LinkedLibraries::xml(std::string_view text, std::size_t childrenKept) {
  if (const std::size_t nul = nulReference(text); nul != std::string_view::npos) {
    const int line = Lines(text).at(static_cast<std::ptrdiff_t>(nul));
    throw PlaylistError(line, "line " + std::to_string(line) +
                                  ": a character reference to U+0000 (&#0;), a control character "
                                  "no text of a playlist holds; mend the line");
  }
  pugi::xml_document document;
  // Entities beyond the five of XML itself are never expanded, and a DTD is skipped.
  const pugi::xml_parse_result parsed =
      document.load_buffer(text.data(), text.size(), pugi::parse_default, pugi::encoding_utf8);
  Lines lines(text);
  if (!parsed) {
    const int line = lines.at(parsed.offset);
    throw PlaylistError(line, "line " + std::to_string(line) + ": the XML is not well formed (" +
                                  parsed.description() + ")");
  }
  const pugi::xml_node first = document.document_element();
  if (!first) throw PlaylistError(0, "the XML document holds no element");
  // Walked without recursion, however deep the document is; a playlist nests a few levels.
  XmlElement root;
  struct Open {
    pugi::xml_node node;
    XmlElement* element;
    std::size_t depth;
  };
  std::vector<Open> open = {{first, &root, 1}};
  while (!open.empty()) {
    const auto [node, element, depth] = open.back();
    open.pop_back();
    element->name = node.name();
    element->line = lines.at(node.offset_debug());
    for (const pugi::xml_attribute& a : node.attributes())
      element->attributes.emplace_back(a.name(), a.value());
    // A plist's dict holds a library's every track, which its playlists name.
    const std::size_t most =
        std::string_view(node.name()) == "dict" ? std::size_t(-1) : childrenKept;
    std::size_t elements = 0;
    for (const pugi::xml_node& child : node.children()) {
      if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata) {
        element->text += child.value();
      } else if (child.type() == pugi::node_element) {
        if (++elements <= most)
          element->children.emplace_back();
        else
          ++root.notKept;
      }
    }
    if (!element->children.empty() && depth == DeepestXml)
      throw PlaylistError(element->line, "line " + std::to_string(element->line) +
                                             ": the XML is nested deeper than " +
                                             std::to_string(DeepestXml) + " elements");
    std::size_t n = element->children.size();
    // The children last first, so that the lines are counted in document order.
    std::size_t skip = elements - n;  // the last ones, left out
    for (pugi::xml_node child = node.last_child(); child; child = child.previous_sibling()) {
      if (child.type() != pugi::node_element) continue;
      if (skip > 0) {
        --skip;
        continue;
      }
      open.push_back({child, &element->children[--n], depth + 1});
    }
  }
  return root;
}

}  // namespace vorlix
