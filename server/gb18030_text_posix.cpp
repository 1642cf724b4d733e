#include "gb18030_text.h"

#include <QStringDecoder>

namespace tolvane::server {

void DecodeGb18030(std::string_view bytes, std::vector<QChar>& out) {
    // Opening the codec costs far more than a name: one per thread, reset
    // after each use.
    thread_local QStringDecoder decoder("GB18030");
    out.resize(
        static_cast<std::size_t>(decoder.requiredSpace(static_cast<qsizetype>(bytes.size()))));
    QChar* end = decoder.appendToBuffer(out.data(), QByteArrayView(bytes.data(), bytes.size()));
    decoder.resetState();
    out.resize(static_cast<std::size_t>(end - out.data()));
}

}  // namespace tolvane::server
