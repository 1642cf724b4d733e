#include "core/platform/one_line_text.h"

#include <algorithm>

namespace tolvane {

namespace {
bool IsC0(QChar c) { return c.unicode() < 0x20; }
}  // namespace

QString OneLineText(QString text) {
    // Most texts are clean: no copy then.
    if (IsOneLineText(text)) return text;
    for (QChar& c : text)
        if (IsC0(c)) c = QLatin1Char(' ');
    return text;
}

bool IsOneLineText(const QString& text) { return std::none_of(text.begin(), text.end(), IsC0); }

}  // namespace tolvane
