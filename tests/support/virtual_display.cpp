/*
 * Starts Xvfb and makes a display name from the number it prints; on failure the name stays empty
 * and the error tells which step ended it.
 */
#include "virtual_display.h"

#include "wait.h"

namespace tolvane::test {

VirtualDisplay StartVirtualDisplay() {
    VirtualDisplay display;
    display.process = std::make_unique<QProcess>();
    display.process->start(QStringLiteral("Xvfb"), {"-displayfd", "1", "-screen", "0",
                                                    "1280x800x24", "-nolisten", "tcp", "-noreset"});
    if (!display.process->waitForStarted(5000)) {
        display.error = "Xvfb is missing";
        return display;
    }
    QByteArray told;
    const bool reported = WaitUntil(
        [&] {
            // Each read empties the pipe, so the pieces are collected; the line feed shows the
            // number is whole.
            told += display.process->readAllStandardOutput();
            return told.contains('\n');
        },
        15000);
    if (!reported) {
        display.error = "Xvfb did not report its display";
        return display;
    }
    display.name = QStringLiteral(":%1").arg(QString::fromLatin1(told).trimmed());
    return display;
}

}  // namespace tolvane::test
