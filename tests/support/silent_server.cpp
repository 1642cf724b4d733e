#include "silent_server.h"

#include "wait.h"

#include <QDir>
#include <QFile>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace tolvane::test {

namespace {

// Connects to 127.0.0.1:port in SYN_SENT, the state of a connect that has
// had no answer yet ("02" in /proc/net/tcp).
int SynSentTo(std::uint16_t port) {
    QFile table(QStringLiteral("/proc/net/tcp"));
    if (!table.open(QIODevice::ReadOnly)) return 0;
    const QByteArray remote =
        QByteArray("0100007F:") + QByteArray::number(port, 16).toUpper().rightJustified(4, '0');
    int count = 0;
    table.readLine();  // the heading
    for (QByteArray line = table.readLine(); !line.isEmpty(); line = table.readLine()) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() > 3 && fields[2] == remote && fields[3] == "02") ++count;
    }
    return count;
}

bool Readable(int fd) {
    pollfd p{fd, POLLIN, 0};
    return ::poll(&p, 1, 0) == 1;
}

}  // namespace

SilentServer::SilentServer() {
    m_listener = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (::bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length) != 0 ||
        ::listen(m_listener, 0) != 0)
        return;
    m_port = ntohs(address.sin_port);
    // The filler: queued for accept (never accepted), it fills the backlog.
    // Without SYN cookies an empty backlog already drops every request, the
    // filler's too.
    m_filler = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
    ::connect(m_filler, reinterpret_cast<sockaddr*>(&address), sizeof address);
    if (WaitUntil([&] { return Readable(m_listener); }, 1000)) {
        m_ready = true;
    } else {
        m_fillerUnderWay = 1;
        m_ready = SynSentTo(m_port) == 1;
    }
}

SilentServer::~SilentServer() {
    if (m_filler >= 0) ::close(m_filler);
    if (m_listener >= 0) ::close(m_listener);
}

int SilentServer::connectsUnderWay() const { return SynSentTo(m_port) - m_fillerUnderWay; }

int RunningThreads() {
    return int(QDir(QStringLiteral("/proc/self/task"))
                   .entryList(QDir::Dirs | QDir::NoDotAndDotDot)
                   .size());
}

}  // namespace tolvane::test
