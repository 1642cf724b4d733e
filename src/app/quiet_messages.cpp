/*
 * Puts a filter ahead of the message handler already installed: known noise is dropped and other
 * messages pass on to g_next.
 */
#include "app/quiet_messages.h"

#include <QLoggingCategory>

namespace tolvane {

namespace {

QtMessageHandler g_next = nullptr;

void Filter(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (IsKnownNoise(type, text)) return;
    if (g_next != nullptr) g_next(type, context, text);
}

}  // namespace

bool IsKnownNoise(QtMsgType type, const QString& text) {
    if (type != QtWarningMsg) return false;
    return text.startsWith(QStringLiteral("Qt WebEngine seems to be initialized from a plugin.")) ||
           text.startsWith(
               QStringLiteral("Attribute Qt::AA_ShareOpenGLContexts must be set before"));
}

void QuietKnownNoise() {
    QLoggingCategory::setFilterRules(QStringLiteral("qt.webenginecontext.info=false"));
    // A second call would get Filter back as the previous handler, which would then call itself
    // without end.
    g_next = qInstallMessageHandler(&Filter);
}

}  // namespace tolvane
