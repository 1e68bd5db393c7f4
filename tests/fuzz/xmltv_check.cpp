/*
 * Parses a written file with libxml2, validates it against one cached DTD and hands the tree to
 * the caller, whose nodes the lookup functions then search. The expected texts are computed
 * separately, by applying to the ISO-8859-1 bytes the losses that writing and parsing cause, so
 * that a plain string comparison decides. Nodes that are found point into the document and are
 * valid only while it lives.
 */
#include "xmltv_check.h"

#include <libxml/parser.h>
#include <libxml/valid.h>

#include <cstdarg>
#include <cstdio>

#include "fuzz_support.h"

namespace quibrel::fuzz {
namespace {

void IgnoreXmlError(void*, const char*, ...) {}

// Collects the validator's messages into the std::string that userData points to.
void CollectValidityError(void* userData, const char* format, ...) {
  // A message longer than 511 bytes is cut to fit; each call appends, so several messages end up
  // in one text.
  char text[512];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  static_cast<std::string*>(userData)->append(text);
}

xmlDtd* XmltvDtd() {
  static xmlDtd* dtd = [] {  // kept for the life of the process
    xmlDtd* parsed = xmlParseDTD(nullptr, BAD_CAST kXmltvDtd);
    FUZZ_CHECK(parsed != nullptr, std::string("cannot read the DTD ") + kXmltvDtd);
    return parsed;
  }();
  return dtd;
}

// Tab, line feed and carriage return are the only characters below 0x20 that XML 1.0 admits.
bool IsForbidden(unsigned char c) {
  return c < 0x20 && c != 0x09 && c != 0x0A && c != 0x0D;
}

}  // namespace

void QuietXmlErrors() {
  xmlSetGenericErrorFunc(nullptr, IgnoreXmlError);
  // Parsing the DTD here lets an unreadable one stop the run at start-up instead of at the first
  // document.
  XmltvDtd();
}

XmlDocument ReadValidDocument(const std::string& path) {
  XmlDocument doc(xmlReadFile(path.c_str(), nullptr, XML_PARSE_NONET));
  if (!doc) {
    const xmlError* error = xmlGetLastError();
    FUZZ_CHECK(false, std::string("not well-formed: ") + (error ? error->message : "?"));
  }
  std::string messages;
  xmlValidCtxt* context = xmlNewValidCtxt();
  FUZZ_CHECK(context != nullptr, "xmlNewValidCtxt");
  context->userData = &messages;
  context->error = CollectValidityError;
  context->warning = CollectValidityError;
  const int valid = xmlValidateDtd(context, doc.get(), XmltvDtd());
  xmlFreeValidCtxt(context);
  FUZZ_CHECK(valid == 1, "not valid against the DTD: " + messages);
  return doc;
}

std::string AsReadBack(const std::string& latin1) {
  // The writer drops the forbidden bytes, so a CR and a LF that stood apart around one of them
  // meet in the file and read back as a single line end.
  std::string kept;
  for (char c : latin1) {
    if (!IsForbidden(static_cast<unsigned char>(c))) kept += c;
  }
  // For the bytes 41 0D 01 0A, the 01 is already gone, so the CR and LF are now neighbours and
  // give one line feed after the A.
  std::string text;
  for (size_t i = 0; i < kept.size(); ++i) {
    const auto c = static_cast<unsigned char>(kept[i]);
    if (c == 0x0D) {
      text += '\n';
      if (i + 1 < kept.size() && kept[i + 1] == '\n') ++i;
    } else if (c < 0x80) {
      text += static_cast<char>(c);
    } else {
      // A byte from 0x80 up becomes two UTF-8 bytes: E9 gives C0 | 03 = C3, then 80 | 29 = A9.
      text += static_cast<char>(0xC0 | (c >> 6));
      text += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return text;
}

std::string AsAttributeReadBack(const std::string& latin1) {
  std::string text = AsReadBack(latin1);
  // Line ends are already folded at this point, so a CR LF pair becomes one blank, not two.
  for (char& c : text) {
    if (c == '\t' || c == '\n') c = ' ';
  }
  return text;
}

std::vector<const xmlNode*> Children(const xmlNode* node, const char* name) {
  std::vector<const xmlNode*> found;
  // A null node, such as the root of an empty document, gives an empty list.
  for (const xmlNode* child = node ? node->children : nullptr; child; child = child->next) {
    if (child->type == XML_ELEMENT_NODE && xmlStrEqual(child->name, BAD_CAST name)) {
      found.push_back(child);
    }
  }
  return found;
}

std::string TextOf(const xmlNode* node) {
  // libxml2 allocates this text for the caller, so it is copied and then freed.
  xmlChar* content = xmlNodeGetContent(node);
  std::string text(content ? reinterpret_cast<const char*>(content) : "");
  xmlFree(content);
  return text;
}

std::string AttributeOf(const xmlNode* node, const char* name) {
  xmlChar* value = xmlGetProp(node, BAD_CAST name);
  std::string text(value ? reinterpret_cast<const char*>(value) : "");
  xmlFree(value);
  return text;
}

}  // namespace quibrel::fuzz
