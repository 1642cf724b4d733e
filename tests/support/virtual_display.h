#pragma once
// A private X server for tests that need a real display: Xvfb picks a free
// display number and tells it on stdout, so tests running side by side never
// share one. -noreset: the server must not start over when its last client
// leaves, or whoever connects meanwhile is turned away.
#include <QProcess>
#include <QString>

#include <memory>
#include <string>

namespace tolvane::test {

struct VirtualDisplay {
    std::unique_ptr<QProcess> process;
    QString name;       // ":N"; empty when the server did not come up
    std::string error;  // why not
};

VirtualDisplay StartVirtualDisplay();

}  // namespace tolvane::test
