// Helpers for the XMLTV writer tests: a writer whose primitives are reachable, the lines of a
// written document, and the tv start tag that AddTV writes for empty attribute values.
#pragma once

#include <string>
#include <vector>

#include "xmltv/UXMLTV.h"

namespace quibrel::testing {

// Exposes the primitives, so that the document layout can be tested without the element rules.
class PrimitiveXMLTV : public TXMLTV {
 public:
  using TXMLTV::CloseTag;
  using TXMLTV::EmptyTag;
  using TXMLTV::EmptyTagAttrs;
  using TXMLTV::OpenTag;
  using TXMLTV::OpenTagAttrs;
  using TXMLTV::TXMLTV;
  using TXMLTV::WriteText;
};

inline constexpr const char* kDeclaration = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>";

inline constexpr const char* kEmptyTvTag =
    "<tv date=\"\" source-info-url=\"\" source-info-name=\"\" generator-info-name=\"\" "
    "generator-info-url=\"\">";

// The document split at every line feed; a document ending in a line feed ends in "".
inline std::vector<std::string> Lines(const std::string& document) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (;;) {
    const size_t end = document.find('\n', start);
    lines.push_back(document.substr(start, end == std::string::npos ? end : end - start));
    if (end == std::string::npos) return lines;
    start = end + 1;
  }
}

inline void AddEmptyTV(TXMLTV& writer) {
  writer.AddTV("", "", "", "", "");
}

}  // namespace quibrel::testing
