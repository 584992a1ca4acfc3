// XML documents through pugixml, handed on as events in document order.
#include <pugixml.hpp>
#include <string>
#include <vector>

#include "cli/libraries/LibraryCalls.h"

namespace vorlix {

namespace {

VorlixText view(const pugi::char_t* s) {
  return {s, std::char_traits<char>::length(s)};
}

}  // namespace

int readXmlDocument(VorlixText text, const VorlixXmlEvents* events, char* error,
                    std::size_t errorSize, std::size_t* errorOffset) {
  try {
    pugi::xml_document document;
    // Entities beyond the five of XML itself are never expanded, and a DTD is skipped.
    const pugi::xml_parse_result parsed =
        document.load_buffer(text.data, text.size, pugi::parse_default, pugi::encoding_utf8);
    if (!parsed) {
      tellError(error, errorSize, parsed.description());
      *errorOffset = static_cast<std::size_t>(parsed.offset);
      return 1;
    }
    // Walked without recursion, however deep the document is.
    std::vector<VorlixText> attributes;
    pugi::xml_node node = document.first_child();
    while (node) {
      bool descend = false;
      if (node.type() == pugi::node_element) {
        attributes.clear();
        for (const pugi::xml_attribute& a : node.attributes()) {
          attributes.push_back(view(a.name()));
          attributes.push_back(view(a.value()));
        }
        const std::ptrdiff_t offset = node.offset_debug();
        events->start(events->to, view(node.name()), attributes.data(), attributes.size() / 2,
                      offset < 0 ? 0 : static_cast<std::size_t>(offset));
        descend = true;
      } else if (node.type() == pugi::node_pcdata || node.type() == pugi::node_cdata) {
        events->text(events->to, view(node.value()));
      }
      if (descend && node.first_child()) {
        node = node.first_child();
        continue;
      }
      if (descend) events->end(events->to);
      // Up to the next sibling, ending each element left.
      while (node && !node.next_sibling()) {
        node = node.parent();
        if (node && node.type() == pugi::node_element) events->end(events->to);
      }
      if (node) node = node.next_sibling();
    }
    return 0;
  } catch (...) {
    tellError(error, errorSize, "out of memory");
    *errorOffset = 0;
    return 1;
  }
}

}  // namespace vorlix
