/*
 * Looks up the window's controls and drives the scripted peer for tests built on MonitorTest.
 * Controls are found by object name, "ctl" plus a number, so the lookups need the window that
 * Start() builds. The methods that send to the peer return once the window or session has taken
 * the data, or after a fatal failure.
 */
#include "monitor_fixture.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QTest>
#include <QTimer>

namespace tolvane::test {

QString MonitorTest::Status() const { return Label(1005)->text(); }

bool MonitorTest::ConnectEnabled() const { return Button(1004)->isEnabled(); }

QPushButton* MonitorTest::Button(int id) const {
    return dlg->findChild<QPushButton*>(QStringLiteral("ctl%1").arg(id));
}

QCheckBox* MonitorTest::CheckBox(int id) const {
    return dlg->findChild<QCheckBox*>(QStringLiteral("ctl%1").arg(id));
}

QSlider* MonitorTest::Slider(int id) const {
    return dlg->findChild<QSlider*>(QStringLiteral("ctl%1").arg(id));
}

QLabel* MonitorTest::Label(int id) const {
    return dlg->findChild<QLabel*>(QStringLiteral("ctl%1").arg(id));
}

void MonitorTest::SendAlerts(const std::vector<std::string>& texts) {
    std::vector<Json::Value> alerts(texts.size());
    for (std::size_t i = 0; i < texts.size(); ++i) ASSERT_TRUE(ParseJson(texts[i], alerts[i]));
    // The count runs on across calls, so the target is fixed before sending: 3 already counted and
    // 2 texts give 5.
    const int expected = alertsAdded + int(texts.size());
    peer.Send(alerts);
    ASSERT_TRUE(WaitUntil([&] { return alertsAdded == expected; }, kHangGuardMs))
        << alertsAdded << " of " << expected;
}

void MonitorTest::GiveUpdateNotice(const char* latest, const char* message, const char* address) {
    ASSERT_TRUE(WaitUntil([&] { return peer.CountRequests("login") > 0; }));
    Json::Value reply = AcceptedLogin();
    reply["latestVer"] = latest;
    reply["updateMsg"] = message;
    reply["dl"] = address;
    peer.Send(reply);
    // All three fields must match, so a notice left by an earlier login does not end the wait
    // early.
    ASSERT_TRUE(WaitUntil([&] {
        const UpdateNotice& notice = state->session().updateNotice();
        return notice.latestVer == latest && notice.updateMsg == message && notice.dl == address;
    }));
}

void MonitorTest::ChooseMore(const QString& text) {
    bool picked = false;
    // The menu runs its own loop: the entry is picked from inside it.
    QTimer::singleShot(0, dlg.get(), [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu) return;
        for (QAction* action : menu->actions()) {
            if (action->text() != text) continue;
            QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier,
                              menu->actionGeometry(action).center());
            picked = true;
            return;
        }
        // An open menu would keep click() from returning, and the missing entry would not be
        // reported.
        menu->close();
    });
    Button(1022)->click();
    ASSERT_TRUE(picked) << "no entry " << text.toStdString() << " in the more menu";
}

}  // namespace tolvane::test
