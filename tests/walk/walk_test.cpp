// The walk: the real client, on a virtual display with a window manager,
// against a scripted server, driven through every control of every window
// and every menu item with the pointer and the keys, every box answered
// both ways through the real box. Afterwards the client still runs, its
// windows still answer, it said nothing on standard error but what is real
// on the machine, and the user's files hold what the walk did.
#include "e2e_fixture.h"

#include "core/storage/day_alerts_file.h"
#include "test_peer.h"
#include "wait.h"

#include <json/value.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>

#include <map>

namespace tolvane::test {
namespace {

// Controls, in dialog units, of each window's template (width x height).
const QRect kPoolButton(0, 301, 29, 14), kClearButton(29, 301, 34, 14);
const QRect kMuteBox(65, 303, 12, 10), kTopmostBox(1, 320, 12, 10);
const QRect kAlertSettingsButton(189, 301, 37, 14), kFilterSettingsButton(226, 301, 36, 14);
const QRect kSliderLeftEnd(66, 318, 8, 13);
const QRect kConnectButton(205, 319, 27, 14);
constexpr int kPoolWidth = 95, kPoolHeight = 335;
const QRect kPoolDelete(0, 305, 23, 14), kPoolClear(23, 305, 23, 14);
constexpr int kKindsWidth = 255, kKindsHeight = 254;
const QRect kKindsOk(66, 234, 59, 15), kKindsCancel(130, 234, 59, 15);
constexpr int kFilterWidth = 199, kFilterHeight = 135;
const QRect kGrowthBoard(100, 42, 20, 10);
const QRect kFilterOk(43, 109, 39, 14), kFilterCancel(98, 109, 39, 14);
constexpr int kEntryWidth = 179, kEntryHeight = 93;
const QRect kDatePicker(62, 7, 20, 15), kValueEdit(62, 29, 98, 12), kNoteEdit(62, 48, 98, 12);
const QRect kEntryAdd(32, 70, 50, 14), kEntryCancel(95, 70, 50, 14);
constexpr int kTitleWidth = 194, kTitleHeight = 60;
const QRect kTitleEdit(60, 15, 108, 12), kTitleOk(72, 38, 50, 14);

// What a double-click says with no market program open (its line break as
// the box's line on stderr writes it).
const QString kNoMarketProgram =
    QStringLiteral("行情软件没有打开！\\n目前支持的行情软件有：大智慧、通达信、同花顺");

// Rows of the two painted lists, in pixels from the list's top.
constexpr int kAlertRow = 48, kPoolRow = 24;
// The chart's strip of buttons: its top is this far above the bottom.
constexpr int kChartStrip = 28;

// What the scripted server sends.
Json::Value Stock(const char* time, const char* code, const char* name, const char* category) {
    Json::Value alert;
    alert["type"] = "stock";
    alert["ti"] = time;
    alert["co"] = code;
    alert["na"] = name;
    alert["no"] = "1230";  // 12.30, in hundredths
    alert["ra"] = "2.50";
    alert["ct"] = category;
    alert["tp"] = "快速拉升";
    alert["info"] = "涨速+2.01%";
    return alert;
}

Json::Value Catalogue() {
    Json::Value kinds(Json::arrayValue);
    auto add = [&](const char* tp, const char* name, int idx) {
        Json::Value entry;
        entry["tp"] = tp;
        entry["name"] = name;
        entry["idx"] = idx;
        kinds.append(entry);
    };
    add("head", "涨跌", 0);
    add("item", "快速拉升", 1);
    add("item", "快速跳水", 2);
    Json::Value message;
    message["type"] = "alarms";
    message["arrAlarms"] = kinds;
    return message;
}

Json::Value Reply(const char* type) {
    Json::Value reply;
    reply["type"] = type;
    reply["ret"] = "0";
    return reply;
}

// A help page on 127.0.0.1: every request gets the same small page.
class HelpPage : public QObject {
public:
    HelpPage() {
        m_server.listen(QHostAddress::LocalHost, 0);
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = m_server.nextPendingConnection()) {
                connect(socket, &QTcpSocket::readyRead, socket, [socket] {
                    socket->readAll();
                    socket->write(
                        "HTTP/1.0 200 OK\r\nContent-Type: text/html; charset=utf-8\r\n"
                        "Connection: close\r\n\r\n<html><body>帮助</body></html>");
                    socket->disconnectFromHost();
                });
                connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
    }
    QString address() const {
        return QStringLiteral("http://127.0.0.1:%1/help").arg(m_server.serverPort());
    }

private:
    QTcpServer m_server;
};

struct ManagedWindow {
    QString id;
    QRect geometry;
    QString title;
};

class WalkTest : public EndToEndTest {
protected:
    // The client's windows the window manager manages, with their frames'
    // places and titles.
    std::vector<ManagedWindow> ClientWindows() const {
        std::vector<ManagedWindow> windows;
        QByteArray listing;
        if (!client || !Wmctrl({"-l", "-p", "-G"}, &listing)) return windows;
        const QString pid = QString::number(client->processId());
        for (const QString& line : QString::fromUtf8(listing).split('\n', Qt::SkipEmptyParts)) {
            // id, desktop, pid, x, y, width, height, host, title
            const QStringList f = line.split(' ', Qt::SkipEmptyParts);
            if (f.size() < 9 || f[2] != pid) continue;
            // In decimal, as xdotool writes window ids.
            windows.push_back({QString::number(Number(f[0])),
                               QRect(f[3].toInt(), f[4].toInt(), f[5].toInt(), f[6].toInt()),
                               f.mid(8).join(' ')});
        }
        return windows;
    }
    // The window `id` is owned by (Qt gives a window without a parent a
    // hidden leader window as its owner), as a number; 0 for none.
    static quint32 Number(const QString& id) { return id.toUInt(nullptr, 0); }
    quint32 OwnerOf(const QString& id) const {
        QByteArray said;
        if (!Xprop({"-id", id, "WM_TRANSIENT_FOR"}, &said)) return 0;
        static const QRegularExpression owner(QStringLiteral("window id # (0x[0-9a-fA-F]+)"));
        return Number(owner.match(QString::fromUtf8(said)).captured(1));
    }
    // Owned by one of the client's shown windows: a box, or a popup.
    bool OwnedByAShownWindow(const QString& id) const {
        const quint32 owner = OwnerOf(id);
        for (const ManagedWindow& w : ClientWindows())
            if (owner != 0 && Number(w.id) == owner) return true;
        return false;
    }
    // The main window: "Tolvane" and owned by none of the others. Its id
    // changes when the topmost flag does (the window is made anew).
    ManagedWindow Main() const {
        ManagedWindow main;
        WaitUntil(
            [&] {
                for (const ManagedWindow& w : ClientWindows()) {
                    if (w.title == QLatin1String("Tolvane") && !OwnedByAShownWindow(w.id)) {
                        main = w;
                        return true;
                    }
                }
                return false;
            },
            10000);
        return main;
    }
    QString MainId() const { return Main().id; }
    QString WindowProperty(const QString& id, const char* property) const {
        QByteArray said;
        Xprop({"-id", id, property}, &said);
        return QString::fromUtf8(said).trimmed();
    }
    // A box titled `caption` (a small window owned by the main window): its
    // text must have been said, the key answers it, and it goes.
    bool AnswerBox(const QString& caption, const QString& text, const char* key) {
        const QString line = QStringLiteral("message box [%1] %2").arg(caption, text);
        QString box;
        const bool shown = WaitUntil(
            [&] {
                // Said once more than the boxes of this text answered so far.
                if (SaidCount(line) <= m_answered[line]) return false;
                for (const ManagedWindow& w : ClientWindows()) {
                    if (w.title == caption && w.geometry.height() < 300 &&
                        OwnedByAShownWindow(w.id)) {
                        box = w.id;
                        return true;
                    }
                }
                return false;
            },
            15000);
        if (!shown) {
            ADD_FAILURE() << "no box [" << caption.toStdString() << "] " << text.toStdString()
                          << "\n"
                          << Said().toStdString();
            return false;
        }
        RunEventsFor(200);  // the box has taken the focus
        if (!Xdotool({"windowactivate", "--sync", box}) || !Xdotool({"key", key})) return false;
        const bool gone = WaitUntil([&] {
            for (const ManagedWindow& w : ClientWindows())
                if (w.id == box) return false;
            return true;
        });
        if (!gone) ADD_FAILURE() << "the box stayed: " << text.toStdString();
        ++m_answered[line];
        return gone;
    }
    // Everything the client said on standard error so far.
    QString Said() const {
        m_said += client->readAllStandardError();
        return QString::fromUtf8(m_said);
    }
    int SaidCount(const QString& text) const { return Said().count(text); }

    // The pointer to a pixel of a window. Without xdotool's --sync, which
    // here may wait for ever for a pointer that has already arrived.
    bool PointAt(const QString& window, const QPoint& at) {
        const bool ok = Xdotool(
            {"mousemove", "--window", window, QString::number(at.x()), QString::number(at.y())});
        RunEventsFor(100);
        return ok;
    }
    bool ClickAt(const QString& window, const QPoint& at) {
        return PointAt(window, at) && Xdotool({"click", "1"});
    }
    // A click on a template control given in dialog units.
    bool Click(const QString& window, int w, int h, const QRect& control) {
        const QSize size = WindowSize(window);
        const QPointF centre = QRectF(control).center();
        const bool ok =
            !size.isEmpty() && ClickAt(window, QPoint(qRound(centre.x() * size.width() / w),
                                                      qRound(centre.y() * size.height() / h)));
        RunEventsFor(250);
        return ok;
    }
    bool ClickMain(const QRect& control) {
        return Click(MainId(), kMainWidth, kMainHeight, control);
    }
    // 更多↓ and the menu's item at `position` (1: 资金记录 … 4: 导出今日预警…).
    bool More(int position) {
        if (!ClickMain(kMoreButton)) return false;
        QStringList keys{"key"};
        for (int i = 0; i < position; ++i) keys << "Down";
        keys << "Return";
        return Xdotool(keys);
    }
    // A right-click on a painted list's row and the first item of its menu.
    bool RowMenu(const QString& window, const QPoint& at) {
        if (!PointAt(window, at) || !Xdotool({"click", "3"})) return false;
        RunEventsFor(300);
        return Xdotool({"key", "Down", "Return"});
    }
    bool Alive() const { return client->state() == QProcess::Running; }
    // Pixels of the alert list's first rows that are not black (left of its
    // scroll bar).
    int AlertListInk() {
        const QImage shot = Screenshot(MainId());
        int ink = 0;
        for (int y = 0; y < qMin(shot.height(), 3 * kAlertRow); ++y)
            for (int x = 0; x < shot.width() - 30; ++x) ink += qGray(shot.pixel(x, y)) > 60;
        return ink;
    }
    QString Data(const char* name) const {
        return root.filePath(QStringLiteral("home/.local/share/qorv/") + QLatin1String(name));
    }
    QByteArray Read(const QString& path) const {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(no file)");
    }
    // Waits for a request of `type` beyond `before` and answers it.
    bool AnswerRequest(const char* type, int before) {
        if (!WaitUntil([&] { return peer.CountRequests(type) > before; }, 15000)) return false;
        peer.Send(Reply(type));
        return true;
    }

    TestPeer peer;
    HelpPage helpPage;
    std::unique_ptr<QProcess> client;

private:
    mutable QByteArray m_said;
    std::map<QString, int> m_answered;  // boxes answered, by their line on stderr
};

TEST_F(WalkTest, EveryControlEveryMenuItemAndEveryBoxLeaveTheClientRunningAndTheFilesRight) {
    SetVariable("TOLVANE_BOX_ANSWER", "show");  // real boxes, each also named on stderr
    // By name: the server option takes a host name.
    client = StartProgram(BuildDir() + "/tolvane",
                          {"--server", QStringLiteral("localhost:%1").arg(peer.port())}, workDir);
    ASSERT_TRUE(WaitUntil([&] { return peer.CountRequests("login") > 0; }, 20000))
        << Said().toStdString();
    Json::Value login = AcceptedLogin();
    login["url"] = helpPage.address().toStdString();
    peer.Send(login);
    ASSERT_TRUE(WaitUntil([&] { return peer.CountRequests("alarms") > 0; }, 15000));
    peer.Send(Catalogue(), true);
    ASSERT_TRUE(WaitUntil([&] { return peer.CountRequests("alarmsAck") > 0; }, 15000));
    peer.Send(Stock("09:31:02", "600000", "浦发银行", "1"));
    peer.Send(Stock("09:31:05", "000001", "平安银行", "2"));
    peer.Send(Stock("09:32:00", "300750", "宁德时代", "1"));
    ASSERT_TRUE(WaitForClientWindow(*client)) << Said().toStdString();
    ManagedWindow main = Main();
    ASSERT_FALSE(main.id.isEmpty());
    RunEventsFor(500);  // the alerts are painted
    const int listedInk = AlertListInk();
    ASSERT_GT(listedInk, 500);

    // --- The main window's check boxes, slider and keys.
    ASSERT_TRUE(ClickMain(kMuteBox));  // muted
    ASSERT_TRUE(ClickMain(kMuteBox));  // sounds again
    EXPECT_TRUE(WindowProperty(main.id, "_NET_WM_WINDOW_OPACITY").contains("not found"));
    ASSERT_TRUE(ClickMain(kSliderLeftEnd));  // a page to the left: less opaque
    QString opacity;
    ASSERT_TRUE(WaitUntil([&] {
        opacity = WindowProperty(main.id, "_NET_WM_WINDOW_OPACITY");
        return opacity.contains(" = ");
    })) << opacity.toStdString();

    // 窗口置顶 unticked: out of the topmost band, the same place, size and
    // opacity, and still running; ticked: back in the band.
    ASSERT_TRUE(WindowProperty(main.id, "_NET_WM_STATE").contains("_NET_WM_STATE_ABOVE"));
    ASSERT_TRUE(ClickMain(kTopmostBox));
    RunEventsFor(500);
    ASSERT_TRUE(Alive()) << Said().toStdString();
    ManagedWindow after = Main();
    ASSERT_FALSE(after.id.isEmpty()) << "the main window is gone";
    EXPECT_FALSE(WindowProperty(after.id, "_NET_WM_STATE").contains("_NET_WM_STATE_ABOVE"));
    EXPECT_EQ(after.geometry, main.geometry);
    EXPECT_EQ(WindowProperty(after.id, "_NET_WM_WINDOW_OPACITY"), opacity);
    ASSERT_TRUE(ClickMain(kTopmostBox));
    RunEventsFor(500);
    ASSERT_TRUE(Alive()) << Said().toStdString();
    main = Main();
    EXPECT_TRUE(WindowProperty(main.id, "_NET_WM_STATE").contains("_NET_WM_STATE_ABOVE"));
    EXPECT_EQ(main.geometry, after.geometry);
    // Opaque again: the slider (a page less) and End.
    ASSERT_TRUE(ClickMain(kSliderLeftEnd));
    ASSERT_TRUE(Xdotool({"key", "End"}));
    EXPECT_TRUE(WaitUntil([&] {
        const QString now = WindowProperty(main.id, "_NET_WM_WINDOW_OPACITY");
        return now.contains("not found") || now.endsWith("4294967295");
    }));
    // Esc and Enter never end the main window; the wheel pages its list.
    ASSERT_TRUE(Xdotool({"windowactivate", "--sync", main.id}));
    ASSERT_TRUE(Xdotool({"key", "Escape", "Return"}));
    ASSERT_TRUE(PointAt(main.id, QPoint(100, 40)));
    ASSERT_TRUE(Xdotool({"click", "5"}));
    ASSERT_TRUE(Xdotool({"click", "4"}));
    RunEventsFor(300);
    ASSERT_TRUE(Alive());
    EXPECT_EQ(Main().id, main.id);

    // --- The alert list: a double-click finds no market program (told),
    // its menu adds two stocks to the pool.
    ASSERT_TRUE(PointAt(main.id, QPoint(100, kAlertRow / 2)));
    ASSERT_TRUE(Xdotool({"click", "--repeat", "2", "--delay", "80", "1"}));
    ASSERT_TRUE(AnswerBox(QStringLiteral("提示"), kNoMarketProgram, "Return"));

    // --- The pool window: shown, hidden, shown again.
    ASSERT_TRUE(ClickMain(kPoolButton));
    QString pool = WaitForShownWindow(QStringLiteral("股票池"));
    ASSERT_FALSE(pool.isEmpty());
    ASSERT_TRUE(ClickMain(kPoolButton));
    ASSERT_TRUE(WaitUntilNoShownWindow(QStringLiteral("股票池")));
    ASSERT_TRUE(ClickMain(kPoolButton));
    pool = WaitForShownWindow(QStringLiteral("股票池"));
    ASSERT_FALSE(pool.isEmpty());
    ASSERT_TRUE(RowMenu(MainId(), QPoint(100, kAlertRow / 2)));              // 浦发银行
    ASSERT_TRUE(RowMenu(MainId(), QPoint(100, kAlertRow + kAlertRow / 2)));  // 平安银行
    ASSERT_TRUE(WaitUntil([&] {
        return Read(Data("pool")) == "600000\t浦发银行\r\n000001\t平安银行\r\n";
    })) << Read(Data("pool")).toStdString();
    // Its row menu deletes the second; its 删除 button the selected first.
    ASSERT_TRUE(RowMenu(pool, QPoint(40, kPoolRow + kPoolRow / 2)));
    ASSERT_TRUE(WaitUntil([&] { return Read(Data("pool")) == "600000\t浦发银行\r\n"; }))
        << Read(Data("pool")).toStdString();
    ASSERT_TRUE(ClickAt(pool, QPoint(40, kPoolRow / 2)));
    ASSERT_TRUE(Click(pool, kPoolWidth, kPoolHeight, kPoolDelete));
    ASSERT_TRUE(WaitUntil([&] { return !QFileInfo::exists(Data("pool")); }))
        << Read(Data("pool")).toStdString();
    // 清空: asked, No keeps the pool, Yes empties it.
    ASSERT_TRUE(RowMenu(MainId(), QPoint(100, kAlertRow / 2)));
    ASSERT_TRUE(WaitUntil([&] { return Read(Data("pool")) == "600000\t浦发银行\r\n"; }));
    ASSERT_TRUE(Click(pool, kPoolWidth, kPoolHeight, kPoolClear));
    ASSERT_TRUE(
        AnswerBox(QStringLiteral("提示"), QStringLiteral("确定清空所有股票吗？"), "Escape"));
    RunEventsFor(500);
    EXPECT_EQ(Read(Data("pool")), "600000\t浦发银行\r\n");
    ASSERT_TRUE(Click(pool, kPoolWidth, kPoolHeight, kPoolClear));
    ASSERT_TRUE(
        AnswerBox(QStringLiteral("提示"), QStringLiteral("确定清空所有股票吗？"), "Return"));
    ASSERT_TRUE(WaitUntil([&] { return !QFileInfo::exists(Data("pool")); }));
    ASSERT_TRUE(RowMenu(MainId(), QPoint(100, 2 * kAlertRow + kAlertRow / 2)));  // 宁德时代
    ASSERT_TRUE(WaitUntil([&] { return Read(Data("pool")) == "300750\t宁德时代\r\n"; }));
    // A double-click on a pool row looks for the market program too.
    ASSERT_TRUE(PointAt(pool, QPoint(40, kPoolRow / 2)));
    ASSERT_TRUE(Xdotool({"click", "--repeat", "2", "--delay", "80", "1"}));
    ASSERT_TRUE(AnswerBox(QStringLiteral("提示"), kNoMarketProgram, "Return"));

    // --- Both settings dialogs, cancelled (nothing sent) and confirmed.
    ASSERT_TRUE(ClickMain(kAlertSettingsButton));
    QString kinds = WaitForShownWindow(QStringLiteral("自定义预警"));
    ASSERT_FALSE(kinds.isEmpty());
    ASSERT_TRUE(ClickAt(kinds, QPoint(60, 33)));  // 快速拉升 unticked
    ASSERT_TRUE(Click(kinds, kKindsWidth, kKindsHeight, kKindsCancel));
    ASSERT_TRUE(WaitUntilNoShownWindow(QStringLiteral("自定义预警")));
    ASSERT_TRUE(ClickMain(kFilterSettingsButton));
    QString filter = WaitForShownWindow(QStringLiteral("过滤选项"));
    ASSERT_FALSE(filter.isEmpty());
    ASSERT_TRUE(Click(filter, kFilterWidth, kFilterHeight, kGrowthBoard));
    ASSERT_TRUE(Click(filter, kFilterWidth, kFilterHeight, kFilterCancel));
    ASSERT_TRUE(WaitUntilNoShownWindow(QStringLiteral("过滤选项")));
    EXPECT_EQ(peer.CountRequests("setNotify") + peer.CountRequests("setFilter"), 0);

    ASSERT_TRUE(ClickMain(kAlertSettingsButton));
    kinds = WaitForShownWindow(QStringLiteral("自定义预警"));
    ASSERT_FALSE(kinds.isEmpty());
    // Cancelling kept 快速拉升 unticked: with 快速跳水 too, nothing is left.
    ASSERT_TRUE(ClickAt(kinds, QPoint(60, 53)));
    ASSERT_TRUE(Click(kinds, kKindsWidth, kKindsHeight, kKindsOk));
    ASSERT_TRUE(
        AnswerBox(QStringLiteral("Tolvane"), QStringLiteral("至少需设置1条预警"), "Return"));
    EXPECT_EQ(peer.CountRequests("setNotify"), 0);
    ASSERT_TRUE(ClickAt(kinds, QPoint(60, 33)));  // 快速拉升 ticked again
    ASSERT_TRUE(Click(kinds, kKindsWidth, kKindsHeight, kKindsOk));
    ASSERT_TRUE(AnswerRequest("setNotify", 0));
    ASSERT_TRUE(WaitUntilNoShownWindow(QStringLiteral("自定义预警")));
    ASSERT_TRUE(ClickMain(kFilterSettingsButton));
    filter = WaitForShownWindow(QStringLiteral("过滤选项"));
    ASSERT_FALSE(filter.isEmpty());
    // 创业板 stayed unticked when cancelled: confirmed as it is.
    ASSERT_TRUE(Click(filter, kFilterWidth, kFilterHeight, kFilterOk));
    ASSERT_TRUE(AnswerRequest("setFilter", 0));
    ASSERT_TRUE(WaitUntilNoShownWindow(QStringLiteral("过滤选项")));
    for (const Json::Value& request : peer.received()) {
        if (request["type"] == "setNotify") EXPECT_EQ(request["notifys"].asString(), "<1>");
        if (request["type"] == "setFilter") EXPECT_EQ(request["market"].asString(), "7");
    }

    // --- 更多↓ → 资金记录: two records, a title, one record deleted with D
    // (asked: No keeps it, Yes deletes it), 重置 asked and declined, an
    // entry cancelled.
    ASSERT_TRUE(More(1));
    const QString chart = WaitForShownWindow(QStringLiteral("资金走势图"));
    ASSERT_FALSE(chart.isEmpty());
    const int strip = WindowSize(chart).height() - kChartStrip + 12;
    for (int day = 0; day < 2; ++day) {
        ASSERT_TRUE(ClickAt(chart, QPoint(42, strip)));  // 添加记录
        const QString entry = WaitForShownWindow(QStringLiteral("添加记录"));
        ASSERT_FALSE(entry.isEmpty());
        if (day > 0) {
            ASSERT_TRUE(Click(entry, kEntryWidth, kEntryHeight, kDatePicker));
            ASSERT_TRUE(Xdotool({"key", "Tab", "Tab", "Up"}));  // the next day
        }
        ASSERT_TRUE(Click(entry, kEntryWidth, kEntryHeight, kValueEdit));
        ASSERT_TRUE(Xdotool({"key", "--clearmodifiers", "ctrl+a", "BackSpace"}));
        ASSERT_TRUE(Xdotool({"type", day == 0 ? "100000" : "120000"}));
        ASSERT_TRUE(Click(entry, kEntryWidth, kEntryHeight, kNoteEdit));
        ASSERT_TRUE(Xdotool({"key", "--clearmodifiers", "ctrl+a", "BackSpace"}));
        ASSERT_TRUE(Xdotool({"type", "walk"}));
        ASSERT_TRUE(Click(entry, kEntryWidth, kEntryHeight, kEntryAdd));
        ASSERT_TRUE(WaitUntilNoShownWindow(QStringLiteral("添加记录")));
    }
    ASSERT_TRUE(ClickAt(chart, QPoint(42, strip)));
    QString entry = WaitForShownWindow(QStringLiteral("添加记录"));
    ASSERT_FALSE(entry.isEmpty());
    ASSERT_TRUE(Click(entry, kEntryWidth, kEntryHeight, kEntryCancel));
    ASSERT_TRUE(WaitUntilNoShownWindow(QStringLiteral("添加记录")));
    ASSERT_TRUE(ClickAt(chart, QPoint(124, strip)));  // 设置标题
    const QString title = WaitForShownWindow(QStringLiteral("设置标题"));
    ASSERT_FALSE(title.isEmpty());
    ASSERT_TRUE(Click(title, kTitleWidth, kTitleHeight, kTitleEdit));
    ASSERT_TRUE(Xdotool({"key", "--clearmodifiers", "ctrl+a", "BackSpace"}));
    ASSERT_TRUE(Xdotool({"type", "Walk"}));
    ASSERT_TRUE(Click(title, kTitleWidth, kTitleHeight, kTitleOk));
    ASSERT_TRUE(WaitUntilNoShownWindow(QStringLiteral("设置标题")));
    const QString deleteAsked = QStringLiteral("是否删除日期为 2026-12-16 的数据？");
    for (const char* answer : {"Escape", "Return"}) {
        // Records stand 80 px apart from the y axis: just left of the second.
        // A move onto it each time: the box took the hover away.
        ASSERT_TRUE(Xdotool({"windowactivate", "--sync", chart}));
        ASSERT_TRUE(PointAt(chart, QPoint(80 + 80 - 20, 220)));
        ASSERT_TRUE(PointAt(chart, QPoint(80 + 80 - 5, 200)));
        RunEventsFor(300);
        ASSERT_TRUE(Xdotool({"key", "d"}));
        ASSERT_TRUE(AnswerBox(QStringLiteral("提示"), deleteAsked, answer));
    }
    const QString resetAsked = QStringLiteral("重置后所有记录全部删除，请谨慎操作，确定要重置吗？");
    ASSERT_TRUE(ClickAt(chart, QPoint(206, strip)));  // 重置
    ASSERT_TRUE(AnswerBox(QStringLiteral("提示"), resetAsked, "Escape"));
    const QByteArray fin = "Walk\r\n2026-12-15\t100000\twalk\r\n";
    ASSERT_TRUE(WaitUntil([&] { return Read(Data("fin")) == fin; }))
        << Read(Data("fin")).toStdString();
    ASSERT_TRUE(ClickAt(chart, QPoint(206, strip)));
    ASSERT_TRUE(AnswerBox(QStringLiteral("提示"), resetAsked, "Return"));
    ASSERT_TRUE(WaitUntil([&] { return Read(Data("fin")) == "Walk\r\n"; }))
        << Read(Data("fin")).toStdString();
    // The record entered again: the entry dialog keeps what was typed last.
    ASSERT_TRUE(ClickAt(chart, QPoint(42, strip)));
    entry = WaitForShownWindow(QStringLiteral("添加记录"));
    ASSERT_FALSE(entry.isEmpty());
    ASSERT_TRUE(Click(entry, kEntryWidth, kEntryHeight, kDatePicker));
    ASSERT_TRUE(Xdotool({"key", "Tab", "Tab", "Down"}));  // back to the first day
    ASSERT_TRUE(Click(entry, kEntryWidth, kEntryHeight, kValueEdit));
    ASSERT_TRUE(Xdotool({"key", "--clearmodifiers", "ctrl+a", "BackSpace"}));
    ASSERT_TRUE(Xdotool({"type", "100000"}));
    ASSERT_TRUE(Click(entry, kEntryWidth, kEntryHeight, kEntryAdd));
    ASSERT_TRUE(WaitUntilNoShownWindow(QStringLiteral("添加记录")));
    ASSERT_TRUE(WaitUntil([&] { return Read(Data("fin")) == fin; }))
        << Read(Data("fin")).toStdString();
    ASSERT_TRUE(Wmctrl({"-i", "-c", chart}));  // closing only hides it
    ASSERT_TRUE(WaitUntilNoShownWindow(QStringLiteral("资金走势图")));

    // --- 检查新版本: the server's version is this one.
    ASSERT_TRUE(More(2));
    ASSERT_TRUE(
        AnswerBox(QStringLiteral("Tolvane"), QStringLiteral("当前版本是最新版！"), "Return"));

    // --- 帮助: the page window shows the page, or without the page window
    // the box says what happened to the browser.
    ASSERT_TRUE(More(3));
    ManagedWindow help;
    ASSERT_TRUE(WaitUntil(
        [&] {
            if (Said().contains(QStringLiteral("message box [提示] 帮助页面"))) return true;
            for (const ManagedWindow& w : ClientWindows())
                if (w.title == QLatin1String("Tolvane") && w.id != MainId() &&
                    w.geometry.height() >= 300)
                    help = w;
            return !help.id.isEmpty();
        },
        30000));
    if (help.id.isEmpty()) {
        const QString told =
            Said().section(QStringLiteral("message box [提示] "), -1).section('\n', 0, 0);
        EXPECT_TRUE(told.startsWith(QStringLiteral("帮助页面"))) << told.toStdString();
        ASSERT_TRUE(AnswerBox(QStringLiteral("提示"), told, "Return"));
    } else {
        ASSERT_TRUE(Wmctrl({"-i", "-c", help.id}));
        ASSERT_TRUE(WaitUntil([&] {
            for (const ManagedWindow& w : ClientWindows())
                if (w.id == help.id) return false;
            return true;
        }));
    }

    // --- 导出今日预警…: cancelled, then saved as CSV under a typed name and
    // as a workbook under the one offered; the client goes on.
    const QString home = root.filePath("home");
    ASSERT_TRUE(More(4));
    ASSERT_FALSE(WaitForShownWindow(QStringLiteral("导出今日预警")).isEmpty());
    RunEventsFor(300);
    ASSERT_TRUE(Xdotool({"key", "Escape"}));
    ASSERT_TRUE(WaitUntilNoShownWindow(QStringLiteral("导出今日预警")));
    EXPECT_TRUE(QDir(home).entryList({"*.csv", "*.xlsx"}, QDir::Files).isEmpty());
    ASSERT_TRUE(More(4));
    ASSERT_FALSE(WaitForShownWindow(QStringLiteral("导出今日预警")).isEmpty());
    RunEventsFor(300);
    ASSERT_TRUE(Xdotool({"key", "--clearmodifiers", "ctrl+a", "BackSpace"}));
    ASSERT_TRUE(Xdotool({"type", home + "/walk.csv"}));
    ASSERT_TRUE(Xdotool({"key", "Return"}));
    ASSERT_TRUE(WaitUntilNoShownWindow(QStringLiteral("导出今日预警")));
    ASSERT_TRUE(WaitUntil([&] { return QFileInfo::exists(home + "/walk.csv"); }));
    const QString csv = QString::fromUtf8(Read(home + "/walk.csv"));
    for (const char* row :
         {"2026-12-15,09:31:02,600000,浦发银行", "2026-12-15,09:31:05,000001,平安银行",
          "2026-12-15,09:32:00,300750,宁德时代"})
        EXPECT_TRUE(csv.contains(QString::fromUtf8(row))) << csv.toStdString();
    ASSERT_TRUE(More(4));
    ASSERT_FALSE(WaitForShownWindow(QStringLiteral("导出今日预警")).isEmpty());
    RunEventsFor(300);
    ASSERT_TRUE(Xdotool({"key", "Return"}));  // the name offered: a workbook
    ASSERT_TRUE(WaitUntilNoShownWindow(QStringLiteral("导出今日预警")));
    ASSERT_TRUE(WaitUntil([&] { return QFileInfo(home + "/预警20261215.xlsx").size() > 0; }));
    EXPECT_TRUE(Read(home + "/预警20261215.xlsx").startsWith("PK"));
    ASSERT_TRUE(Alive()) << Said().toStdString();

    // --- 清空列表: asked, No keeps the list, Yes empties it; an alert after
    // that is the day's only one.
    ASSERT_TRUE(ClickMain(kClearButton));
    ASSERT_TRUE(AnswerBox(QStringLiteral("提示"), QStringLiteral("确定清空记录吗？"), "Escape"));
    RunEventsFor(300);
    EXPECT_GT(AlertListInk(), listedInk / 2);
    ASSERT_TRUE(ClickMain(kClearButton));
    ASSERT_TRUE(AnswerBox(QStringLiteral("提示"), QStringLiteral("确定清空记录吗？"), "Return"));
    ASSERT_TRUE(WaitUntil([&] { return AlertListInk() < listedInk / 10; })) << AlertListInk();

    // --- 连接: the server drops the line; the client tells, and the button
    // (or the reconnect timer) logs in again.
    peer.CloseClient();
    ASSERT_TRUE(WaitUntil(
        [&] {
            ClickMain(kConnectButton);
            return peer.CountRequests("login") > 0;
        },
        15000));
    EXPECT_EQ(peer.connections(), 2);
    peer.Send(AcceptedLogin());
    RunEventsFor(300);
    peer.Send(Stock("10:00:00", "601318", "中国平安", "2"));
    ASSERT_TRUE(WaitUntil([&] { return AlertListInk() > listedInk / 10; }));

    // --- Quitting, declined: the client goes on.
    ASSERT_TRUE(CloseClientWindow());
    ASSERT_TRUE(AnswerBox(QStringLiteral("提示"), QStringLiteral("确定退出吗？"), "Escape"));
    RunEventsFor(300);
    ASSERT_TRUE(Alive()) << Said().toStdString();

    // After the walk: still running, and the windows answer (the pool window
    // hides and shows at a click).
    ASSERT_TRUE(ClickMain(kPoolButton));
    EXPECT_TRUE(WaitUntilNoShownWindow(QStringLiteral("股票池")));
    ASSERT_TRUE(ClickMain(kPoolButton));
    EXPECT_FALSE(WaitForShownWindow(QStringLiteral("股票池")).isEmpty());
    ASSERT_TRUE(Alive());
    const QStringList problems = RealProblems(Said().toUtf8());
    EXPECT_TRUE(problems.isEmpty()) << problems.join(QLatin1Char('\n')).toStdString();

    // Quitting, confirmed: everything kept as the walk left it.
    ASSERT_TRUE(CloseClientWindow());
    ASSERT_TRUE(AnswerBox(QStringLiteral("提示"), QStringLiteral("确定退出吗？"), "Return"));
    ASSERT_TRUE(client->waitForFinished(15000));
    EXPECT_EQ(client->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(client->exitCode(), 0);
    EXPECT_EQ(Read(Data("pool")), "300750\t宁德时代\r\n");
    EXPECT_EQ(Read(Data("fin")), fin);
    const std::string day = ReadDayAlerts("20261215", workDir + "/dat");
    const auto lines = CompleteLines(day);
    ASSERT_EQ(lines.size(), 1u) << day;
    EXPECT_NE(lines[0].find("\"601318\""), std::string::npos) << day;
    const QStringList last = RealProblems(Said().toUtf8());
    EXPECT_TRUE(last.isEmpty()) << last.join(QLatin1Char('\n')).toStdString();
}

}  // namespace
}  // namespace tolvane::test
