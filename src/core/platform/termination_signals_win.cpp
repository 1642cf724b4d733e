#include "core/platform/termination_signals.h"

#include <QMetaObject>
#include <QPointer>

#include <windows.h>
#include <csignal>

// A windowed program on Windows hears of the session's end through Qt (the
// session manager's commit request); what arrives here are the console's
// events, on a thread of their own, handed to the event loop as the POSIX
// signals they stand for.
namespace tolvane {

namespace {

QPointer<TerminationSignals> g_instance;

BOOL WINAPI OnConsoleEvent(DWORD event) {
    const int signalNumber = event == CTRL_C_EVENT ? SIGINT : SIGTERM;
    if (TerminationSignals* target = g_instance.data()) {
        QMetaObject::invokeMethod(
            target, [target, signalNumber] { emit target->terminationRequested(signalNumber); },
            Qt::QueuedConnection);
    }
    return TRUE;
}

}  // namespace

TerminationSignals::TerminationSignals(QObject* parent) : QObject(parent) {}

TerminationSignals::~TerminationSignals() {
    if (!m_installed) return;
    ::SetConsoleCtrlHandler(OnConsoleEvent, FALSE);
    g_instance = nullptr;
}

bool TerminationSignals::Install() {
    if (m_installed || g_instance) return false;
    if (!::SetConsoleCtrlHandler(OnConsoleEvent, TRUE)) return false;
    g_instance = this;
    m_installed = true;
    return true;
}

void TerminationSignals::OnReadable() {}

}  // namespace tolvane
