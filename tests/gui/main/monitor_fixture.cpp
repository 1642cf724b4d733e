#include "monitor_fixture.h"

#include <QLabel>
#include <QPushButton>
#include <QTcpServer>

namespace tolvane::test {

QString MonitorTest::Status() const { return dlg->statusLine()->text(); }

bool MonitorTest::ConnectEnabled() const { return dlg->button(1004)->isEnabled(); }

quint16 MonitorTest::ClosedPort() {
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    const quint16 port = probe.serverPort();
    probe.close();  // nothing listens there any more
    return port;
}

}  // namespace tolvane::test
