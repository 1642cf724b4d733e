#include "platform/gui/url_opener.h"

#include <QDesktopServices>
#include <QUrl>

namespace tolvane {

namespace {

QUrl ParseAddress(const QString& address) {
    // Strict: stray spaces or characters that need escaping mean the text is
    // not an address we should trust.
    return QUrl(address, QUrl::StrictMode);
}

}  // namespace

bool IsOpenableAddress(const QString& address) {
    if (address.isEmpty()) return false;
    const QUrl url = ParseAddress(address);
    if (!url.isValid()) return false;
    const QString scheme = url.scheme();  // QUrl keeps schemes in lower case
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https")) return false;
    return !url.host().isEmpty();
}

bool DesktopUrlOpener::Open(const QString& address) {
    if (!IsOpenableAddress(address)) return false;
    return QDesktopServices::openUrl(ParseAddress(address));
}

}  // namespace tolvane
