#include "bench_support.h"

#include "bench_app.h"
#include "platform/core/clock.h"
#include "platform/gui/message_box.h"
#include "platform/gui/sound_player.h"
#include "platform/gui/url_opener.h"
#include "recording_services.h"

#include <QDir>
#include <QSettings>
#include <QTemporaryDir>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>

namespace tolvane::bench {

namespace {

struct Listed {
    const char* code;
    const char* name;
    int closeFen;  // previous close, in fen
};

const Listed kStocks[] = {
    {"600000", "浦发银行", 712},  {"600036", "招商银行", 3268}, {"600519", "贵州茅台", 168900},
    {"601318", "中国平安", 4215}, {"000001", "平安银行", 1028}, {"000002", "万科Ａ", 945},
    {"000858", "五粮液", 14230},  {"002415", "海康威视", 3120}, {"300750", "宁德时代", 18650},
    {"600276", "恒瑞医药", 4430}, {"601888", "中国中免", 7780}, {"002594", "比亚迪", 22140},
    {"600030", "中信证券", 2135}, {"000333", "美的集团", 5870}, {"300059", "东方财富", 1395},
    {"688981", "中芯国际", 4962},
};

const char* const kKinds[] = {"火箭发射", "快速反弹", "大笔买入", "封涨停板",
                              "打开涨停", "高台跳水", "加速下跌", "大笔卖出"};

std::string Percent(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", value);
    return text;
}

}  // namespace

Json::Value StockMessage(int i) {
    const Listed& s = kStocks[i % (sizeof kStocks / sizeof kStocks[0])];
    const int kind = (i / 3) % 8;
    const bool rising = kind < 5;
    // Spread over the trading day and over plausible moves.
    const double change = ((i * 37) % 1990) / 100.0 - 9.95;
    const double open = ((i * 13) % 600) / 100.0 - 3.0;
    const int seconds = 9 * 3600 + 30 * 60 + (i * 7) % (4 * 3600);
    char time[16];
    std::snprintf(time, sizeof time, "%02d:%02d:%02d", seconds / 3600, seconds / 60 % 60,
                  seconds % 60);
    char note[64];
    if (kind % 2 == 0)
        std::snprintf(note, sizeof note, "涨速%.2f%%", (i % 500) / 100.0);
    else
        std::snprintf(note, sizeof note, "成交%d手", 100 + (i * 71) % 90000);

    Json::Value m(Json::objectValue);
    m["type"] = "stock";
    m["co"] = s.code;
    m["na"] = s.name;
    m["ti"] = time;
    m["tp"] = kKinds[kind];
    m["ra"] = Percent(change);
    m["in"] = note;
    m["no"] = static_cast<int>(s.closeFen * (1 + change / 100));
    m["op"] = Percent(open);
    m["cl"] = Percent(change);
    m["hi"] = Percent(std::max(open, change) + 0.8);
    m["lo"] = Percent(std::min(open, change) - 0.6);
    m["av"] = Percent((open + change) / 2);
    m["ct"] = rising ? "1" : "2";
    return m;
}

const QString& BenchHome() {
    static const QString home = [] {
        BenchApplication();
        static QTemporaryDir dir;  // removed when the process ends
        const QString path = dir.path();
        qputenv("XDG_DATA_HOME", QDir(path).filePath("data").toUtf8());
        qputenv("XDG_CONFIG_HOME", QDir(path).filePath("config").toUtf8());
        QSettings::setPath(QSettings::NativeFormat, QSettings::SystemScope,
                           QDir(path).filePath("system"));
        SetTodayOverride(kBenchToday);
        // A box would wait for a click that never comes.
        SetMessageBoxHook([](const BoxRequest& r) {
            return r.buttons == BoxButtons::Ok ? BoxAnswer::Ok : BoxAnswer::No;
        });
        return path;
    }();
    return home;
}

QString BenchFolder(const QString& name) {
    QDir dir(BenchHome());
    QDir(dir.filePath(name)).removeRecursively();
    dir.mkpath(name);
    return dir.filePath(name);
}

quint16 ClosedLocalPort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) return 1;  // port 1: nothing listens there either
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    quint16 port = 1;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) == 0)
        port = ntohs(addr.sin_port);
    ::close(fd);  // never listened: connects are refused
    return port;
}

QuietServices MakeQuietServices(const QString& dayFolder) {
    QuietServices q;
    q.sound = std::make_shared<test::RecordingSoundPlayer>();
    q.exits = std::make_shared<int>(0);
    q.services.sound = q.sound;
    q.services.opener = std::make_shared<test::RecordingUrlOpener>();
    q.services.exitProcess = [exits = q.exits](int) { ++*exits; };
    q.services.dayFolder = dayFolder;
    return q;
}

}  // namespace tolvane::bench
