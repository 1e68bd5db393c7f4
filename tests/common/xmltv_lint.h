// XmltvLint: checks a written document against the XMLTV DTD with xmllint.
//
// The check runs `xmllint --noout --dtdvalid /usr/share/xmltv/xmltv.dtd FILE` as a child process
// (no shell), bounded by a time limit, and hands back its exit status with everything it printed.
// Any test that writes a document runs it: a golden text can be wrong in ways a byte comparison
// with itself never shows.
#pragma once

#include <string>

namespace quibrel::testing {

struct LintResult {
  int status = -1;     // xmllint's exit status; -1 when it did not finish normally
  std::string output;  // what it printed on standard output and standard error
  bool Valid() const { return status == 0; }
};

inline constexpr const char* kXmltvDtd = "/usr/share/xmltv/xmltv.dtd";

LintResult LintXmltv(const std::string& file);

}  // namespace quibrel::testing
