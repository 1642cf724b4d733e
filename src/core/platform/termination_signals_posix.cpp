/*
 * Carries a signal from handler context to the event loop through a process-wide socket pair.
 * OnSignal sends the signal number as one byte, the notifier wakes OnReadable, and that emits
 * terminationRequested. The pair doubles as the mark that an instance is installed.
 */
#include "core/platform/termination_signals.h"

#include <QSocketNotifier>

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>
#include <cerrno>
#include <csignal>

namespace tolvane {

namespace {

constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};
constexpr int kSignalCount = sizeof kSignals / sizeof kSignals[0];
int g_pair[2] = {-1, -1};  // [0] written by the handler, [1] read by the notifier
struct sigaction g_previous[kSignalCount];

void OnSignal(int signalNumber) {
    // send() may change errno under the code the signal interrupted.
    const int saved = errno;
    const unsigned char byte = static_cast<unsigned char>(signalNumber);
    // A full buffer already holds a request; losing this byte loses nothing.
    [[maybe_unused]] const ssize_t written = ::send(g_pair[0], &byte, 1, MSG_DONTWAIT);
    errno = saved;
}

}  // namespace

TerminationSignals::TerminationSignals(QObject* parent) : QObject(parent) {}

TerminationSignals::~TerminationSignals() {
    if (!m_installed) return;
    // The old actions return before the sockets close, so OnSignal is no longer installed when its
    // descriptor goes.
    for (int i = 0; i < kSignalCount; ++i) ::sigaction(kSignals[i], &g_previous[i], nullptr);
    delete m_notifier;
    ::close(g_pair[0]);
    ::close(g_pair[1]);
    g_pair[0] = g_pair[1] = -1;
}

bool TerminationSignals::Install() {
    // An open pair belongs to another instance, which is refused here.
    if (m_installed || g_pair[0] != -1) return false;
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, g_pair) != 0)
        return false;
    m_notifier = new QSocketNotifier(g_pair[1], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, [this] { OnReadable(); });

    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int i = 0; i < kSignalCount; ++i) ::sigaction(kSignals[i], &action, &g_previous[i]);
    m_installed = true;
    return true;
}

void TerminationSignals::OnReadable() {
    // Drains the non-blocking socket until recv() finds nothing, so waiting signals merge into one
    // emission: SIGINT then SIGTERM reports only SIGTERM.
    unsigned char byte = 0;
    int last = 0;
    while (::recv(g_pair[1], &byte, 1, 0) == 1) last = byte;
    if (last != 0) emit terminationRequested(last);
}

}  // namespace tolvane
