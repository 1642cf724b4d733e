#include "shutdown_signals.h"

#include <QMetaObject>
#include <QPointer>

#include <windows.h>
#include <csignal>

// Windows has no SIGTERM for console programs: Ctrl+C and Ctrl+Break arrive
// as console control events on a thread of their own, closing the console or
// ending the session as others. They are handed to the event loop as the
// POSIX signals they stand for.
namespace tolvane::server {

namespace {

QPointer<ShutdownSignals> g_instance;

BOOL WINAPI OnConsoleEvent(DWORD event) {
    const int signalNumber = event == CTRL_C_EVENT ? SIGINT : SIGTERM;
    if (ShutdownSignals* target = g_instance.data()) {
        QMetaObject::invokeMethod(
            target, [target, signalNumber] { emit target->shutdownRequested(signalNumber); },
            Qt::QueuedConnection);
    }
    return TRUE;  // handled: the event loop ends the server in order
}

}  // namespace

ShutdownSignals::ShutdownSignals(QObject* parent) : QObject(parent) {}

ShutdownSignals::~ShutdownSignals() {
    if (!m_installed) return;
    ::SetConsoleCtrlHandler(OnConsoleEvent, FALSE);
    g_instance = nullptr;
}

bool ShutdownSignals::Install() {
    if (m_installed || g_instance) return false;
    if (!::SetConsoleCtrlHandler(OnConsoleEvent, TRUE)) return false;
    g_instance = this;
    m_installed = true;
    return true;
}

void ShutdownSignals::OnReadable() {}

}  // namespace tolvane::server
