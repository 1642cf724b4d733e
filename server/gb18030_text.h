#pragma once
// GB18030 (a superset of GBK) to UTF-16: through Qt's ICU codec on Linux,
// through the system's code page 54936 on Windows, where Qt is built without
// ICU.
#include <QChar>

#include <string_view>
#include <vector>

namespace tolvane::server {

// Decodes bytes that end where a character ends; a byte sequence that is
// not GB18030 becomes U+FFFD. Replaces the contents of out.
void DecodeGb18030(std::string_view bytes, std::vector<QChar>& out);

}  // namespace tolvane::server
