/*
 * Gives benchmarks a private, repeatable setting in place of the user's real one. The first
 * request for the home folder redirects settings and data for the whole process, and later ones
 * return the same path. Work folders are made through that call, so asking for one is enough to
 * trigger the redirection.
 */
#include "bench_support.h"

#include "bench_app.h"
#include "core/platform/clock.h"
#include "gui/platform/message_box.h"
#include "gui/platform/sound_player.h"
#include "gui/platform/url_opener.h"
#include "recording_services.h"

#include <QDir>
#include <QSettings>
#include <QTemporaryDir>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>

namespace tolvane::bench {

const QString& BenchHome() {
    static const QString home = [] {
        BenchApplication();
        static QTemporaryDir dir;  // removed when the process ends
        const QString path = dir.path();
        qputenv("XDG_DATA_HOME", QDir(path).filePath("data").toUtf8());
        qputenv("XDG_CONFIG_HOME", QDir(path).filePath("config").toUtf8());
        // XDG_CONFIG_HOME moves only the user's settings, so the system scope needs a path of its
        // own.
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

// Each call deletes what an earlier one with the same name left, so finish with the old contents
// first.
QString BenchFolder(const QString& name) {
    QDir dir(BenchHome());
    QDir(dir.filePath(name)).removeRecursively();
    dir.mkpath(name);
    return dir.filePath(name);
}

// Binding with port 0 lets the kernel pick a free port, which getsockname reads back; if either
// fails, 1 is returned.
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
    // The lambda holds its own reference to the counter, so counting still works after q is
    // returned or copied.
    q.services.exitProcess = [exits = q.exits](int) { ++*exits; };
    q.files = ClientFiles{SetupDataFolder(dayFolder + QStringLiteral("/data")), dayFolder};
    return q;
}

}  // namespace tolvane::bench
