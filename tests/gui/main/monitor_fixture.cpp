#include "monitor_fixture.h"

#include <QLabel>
#include <QPushButton>

namespace tolvane::test {

QString MonitorTest::Status() const { return dlg->statusLine()->text(); }

bool MonitorTest::ConnectEnabled() const { return dlg->button(1004)->isEnabled(); }

}  // namespace tolvane::test
