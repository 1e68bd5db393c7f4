// Reading an XMLTV document back in a fuzz target: libxml2 parses the file, which must be
// well-formed and valid against the XMLTV DTD, and the helpers below find elements and texts
// in it and say what a text written into it reads back as.
//
// The DTD is parsed once per process, on first use, and kept until the process ends. A failed
// check stops the run through FUZZ_CHECK. The document returned belongs to the caller (a
// XmlDocument frees it). One thread.
#pragma once

#include <libxml/tree.h>

#include <memory>
#include <string>
#include <vector>

namespace quibrel::fuzz {

// The DTD the tests validate every written document against.
inline constexpr const char* kXmltvDtd = "/usr/share/xmltv/xmltv.dtd";

struct XmlDocFree {
  void operator()(xmlDoc* doc) const { xmlFreeDoc(doc); }
};
using XmlDocument = std::unique_ptr<xmlDoc, XmlDocFree>;

// Silences libxml2's own error output; the checks print what failed.
void QuietXmlErrors();

// Parses the file without the network and validates it against the DTD.
XmlDocument ReadValidDocument(const std::string& path);

// What an XML reader gives back for a text written as element content: the control bytes that
// XML forbids gone, then every line end (CR LF or a lone CR) read as a line feed, and the bytes
// taken as ISO-8859-1 (read back as UTF-8).
std::string AsReadBack(const std::string& latin1);

// The same for an attribute value of CDATA type: the element text reading, and then each tab
// and line feed read as a blank.
std::string AsAttributeReadBack(const std::string& latin1);

// The element children of node named name, in document order.
std::vector<const xmlNode*> Children(const xmlNode* node, const char* name);

// The text content of node and everything below it.
std::string TextOf(const xmlNode* node);

// The value of the attribute name of node; absent reads as "".
std::string AttributeOf(const xmlNode* node, const char* name);

}  // namespace quibrel::fuzz
