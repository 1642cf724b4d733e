#include "gui/platform/url_opener.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QPointer>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>
#include <QUrl>

#include <memory>

namespace tolvane {

namespace {

// How long xdg-open may take to report that nothing could open the address.
constexpr int kOpenerVerdictMs = 5000;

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

void DesktopUrlOpener::OpenThen(const QString& address, std::function<void(bool opened)> done) {
    const QString xdgOpen = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (!IsOpenableAddress(address) || xdgOpen.isEmpty()) {
        done(Open(address));
        return;
    }
    // The process lives until it ends (ending it would take the browser it
    // may have started along), beyond the verdict if need be.
    auto* process = new QProcess(QCoreApplication::instance());
    auto verdict = std::make_shared<std::function<void(bool)>>(std::move(done));
    auto tell = [verdict](bool opened) {
        if (!*verdict) return;
        const auto once = std::move(*verdict);
        *verdict = nullptr;
        once(opened);
    };
    QObject::connect(process, &QProcess::finished, process,
                     [process, tell](int code, QProcess::ExitStatus status) {
                         tell(status == QProcess::NormalExit && code == 0);
                         process->deleteLater();
                     });
    QObject::connect(process, &QProcess::errorOccurred, process,
                     [process, tell](QProcess::ProcessError error) {
                         if (error != QProcess::FailedToStart) return;
                         tell(false);
                         process->deleteLater();
                     });
    QTimer::singleShot(kOpenerVerdictMs, process, [tell] { tell(true); });
    // What went wrong reaches the user through `done`, not the terminal.
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setStandardErrorFile(QProcess::nullDevice());
    process->start(xdgOpen, {ParseAddress(address).toString(QUrl::FullyEncoded)});
}

}  // namespace tolvane
