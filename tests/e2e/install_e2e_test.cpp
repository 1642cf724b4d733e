// The installed program: a staged `cmake --install`, started the way its
// desktop entry says from a folder without "dat", keeps its day files in the
// data folder; and the Debian package holds what it should with computed
// dependencies.
#include "e2e_fixture.h"

#include "core/storage/day_alerts_file.h"
#include "wait.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>

#include <csignal>
#include <utility>

namespace tolvane::test {
namespace {

bool RunCommand(const QString& program, const QStringList& args, QByteArray* output = nullptr) {
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, args);
    if (!p.waitForFinished(180000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return false;
    if (output != nullptr) *output = p.readAll();
    return true;
}

// The value of a unit file's line that starts with `key` ("" when none).
QString UnitLine(const QString& path, const QString& key) {
    QFile unit(path);
    if (!unit.open(QIODevice::ReadOnly)) return {};
    for (const QString& line : QString::fromUtf8(unit.readAll()).split(QLatin1Char('\n'))) {
        if (line.startsWith(key)) return line.mid(key.size());
    }
    return {};
}

TEST_F(EndToEndTest, StartedFromItsDesktopEntryTheInstalledClientKeepsDayFilesInTheDataFolder) {
    const QString stage = root.filePath("stage");
    QByteArray log;
    ASSERT_TRUE(RunCommand("cmake", {"--install", BuildDir(), "--prefix", stage}, &log))
        << log.toStdString();
    for (const char* file :
         {"bin/tolvane", "bin/tolvane-server", "lib/tolvane/libtolvane_webview.so",
          "lib/tolvane/libtolvane_sound.so", "share/tolvane/1.wav", "share/tolvane/2.wav",
          "share/icons/hicolor/16x16/apps/tolvane.png",
          "share/icons/hicolor/256x256/apps/tolvane.png",
          "lib/systemd/user/tolvane-demo-server.service",
          "lib/systemd/system/tolvane-server.service"}) {
        EXPECT_TRUE(QFileInfo::exists(QDir(stage).filePath(file))) << file;
    }
    // The units name the server installed with them, and systemd finds
    // nothing wrong in the system one (its program is there to check).
    const QString stagedServer = QDir(stage).filePath("bin/tolvane-server");
    EXPECT_EQ(UnitLine(QDir(stage).filePath("lib/systemd/user/tolvane-demo-server.service"),
                       "ExecStart="),
              stagedServer + " --state %h/.local/share/tolvane-server-state.json");
    const QString systemUnit = QDir(stage).filePath("lib/systemd/system/tolvane-server.service");
    EXPECT_EQ(UnitLine(systemUnit, "ExecStart="),
              stagedServer + " --source live --state /var/lib/tolvane-server/state.json");
    if (!QStandardPaths::findExecutable("systemd-analyze").isEmpty()) {
        QByteArray said;
        EXPECT_TRUE(RunCommand("systemd-analyze", {"verify", systemUnit}, &said))
            << said.toStdString();
        EXPECT_TRUE(said.isEmpty()) << said.toStdString();
    }
    QFile desktop(QDir(stage).filePath("share/applications/tolvane.desktop"));
    ASSERT_TRUE(desktop.open(QIODevice::ReadOnly));
    const QString entry = QString::fromUtf8(desktop.readAll());
    for (const char* line :
         {"Name=Tolvane", "Categories=Office;Finance;", "StartupWMClass=Tolvane", "Icon=tolvane"})
        EXPECT_TRUE(entry.contains(QString::fromUtf8(line))) << line;
    EXPECT_TRUE(entry.contains("Name[zh_CN]="));
    const QString exec = QRegularExpression("^Exec=(\\S+)", QRegularExpression::MultilineOption)
                             .match(entry)
                             .captured(1);
    ASSERT_EQ(exec, "tolvane");

    ASSERT_TRUE(StartServer({"--rate", "20", "--trading", "on", "--seed", "9"}));
    SetVariable("TOLVANE_SAVE_INTERVAL_MS", "200");
    // Started from the home folder, which happens to hold a "dat" folder of
    // its own: that is not the installed program's.
    const QString home = root.filePath("home");
    ASSERT_TRUE(QDir(home).mkpath("dat"));
    auto installed =
        StartProgram(QDir(stage).filePath("bin/" + exec),
                     {"--server", QStringLiteral("127.0.0.1:%1").arg(serverPort())}, home);
    const QString dataDat = root.filePath("home/.local/share/qorv/dat");
    ASSERT_TRUE(WaitUntil([&] { return !ReadDayAlerts("20261215", dataDat).empty(); }, 30000))
        << installed->readAllStandardError().toStdString();
    ::kill(pid_t(installed->processId()), SIGTERM);
    ASSERT_TRUE(installed->waitForFinished(15000));
    EXPECT_EQ(installed->exitCode(), 0);
    EXPECT_FALSE(ReadDayAlerts("20261215", dataDat).empty());
    // Nothing left in the start folder's "dat".
    EXPECT_TRUE(QDir(home + "/dat").isEmpty());
}

TEST_F(EndToEndTest, TheDebianPackagesHoldTheClientAndTheHelpPageApart) {
    const QString out = root.filePath("package");
    QByteArray log;
    ASSERT_TRUE(RunCommand(
        "cpack", {"--config", BuildDir() + "/CPackConfig.cmake", "-G", "DEB", "-B", out}, &log))
        << log.toStdString();
    // The client, and the help page with the browser engine apart.
    const QStringList debs = QDir(out).entryList({"*.deb"}, QDir::Files);
    ASSERT_EQ(debs.size(), 2) << debs.join(' ').toStdString();
    const QString client =
        QDir(out).filePath(debs.filter(QRegularExpression("^tolvane_")).value(0));
    const QString help = QDir(out).filePath(debs.filter("tolvane-help_").value(0));
    const auto field = [&](const QString& deb, const char* name) {
        QByteArray value;
        EXPECT_TRUE(RunCommand("dpkg-deb", {"-f", deb, name}, &value));
        return value;
    };
    QByteArray contents;
    ASSERT_TRUE(RunCommand("dpkg-deb", {"-c", client}, &contents));
    for (const char* path :
         {"./usr/bin/tolvane", "./usr/bin/tolvane-server", "./usr/lib/tolvane/libtolvane_sound.so",
          "./usr/share/tolvane/1.wav", "./usr/share/applications/tolvane.desktop",
          "./usr/share/icons/hicolor/48x48/apps/tolvane.png",
          "./usr/lib/systemd/user/tolvane-demo-server.service",
          "./lib/systemd/system/tolvane-server.service"})
        EXPECT_TRUE(contents.contains(path)) << path;
    // The units name the packaged server: the system one, for the machine,
    // as a user made at its start, with its state in /var/lib.
    const QString unpacked = root.filePath("unpacked");
    ASSERT_TRUE(RunCommand("dpkg-deb", {"-x", client, unpacked}, &log)) << log.toStdString();
    EXPECT_EQ(
        UnitLine(unpacked + "/usr/lib/systemd/user/tolvane-demo-server.service", "ExecStart="),
        "/usr/bin/tolvane-server --state %h/.local/share/tolvane-server-state.json");
    const QString systemUnit = unpacked + "/lib/systemd/system/tolvane-server.service";
    EXPECT_EQ(UnitLine(systemUnit, "ExecStart="),
              "/usr/bin/tolvane-server --source live --state /var/lib/tolvane-server/state.json");
    const std::pair<const char*, const char*> settings[] = {{"DynamicUser=", "yes"},
                                                            {"StateDirectory=", "tolvane-server"},
                                                            {"Restart=", "on-failure"},
                                                            {"WantedBy=", "multi-user.target"}};
    for (const auto& [key, value] : settings) EXPECT_EQ(UnitLine(systemUnit, key), value) << key;
    // Installing enables and starts nothing: no script of the package's
    // touches systemd (CPack's own only run ldconfig).
    const QString control = root.filePath("control");
    ASSERT_TRUE(RunCommand("dpkg-deb", {"-e", client, control}, &log)) << log.toStdString();
    for (const char* script : {"preinst", "postinst", "prerm", "postrm"}) {
        QFile file(QDir(control).filePath(script));
        if (file.open(QIODevice::ReadOnly))
            EXPECT_FALSE(file.readAll().contains("systemd")) << script;
    }
    EXPECT_FALSE(contents.contains("libtolvane_webview.so"));
    const QByteArray depends = field(client, "Depends");
    for (const char* package : {"libqt6widgets6", "libqt6multimedia6", "libjsoncpp25", "libxtst6",
                                "libxlsxwriter4", "fonts-arphic-uming", "qt6-translations-l10n"})
        EXPECT_TRUE(depends.contains(package)) << package << " in " << depends.toStdString();
    // Neither the browser engine nor a second CJK font come with the client.
    for (const char* package : {"libqt6webengine", "fonts-noto-cjk"})
        EXPECT_FALSE(depends.contains(package)) << package << " in " << depends.toStdString();
    EXPECT_TRUE(field(client, "Recommends").contains("tolvane-help"));
    // Stripped: the program is its code, not its debug information.
    EXPECT_LT(field(client, "Installed-Size").trimmed().toInt(), 4000);

    ASSERT_TRUE(RunCommand("dpkg-deb", {"-c", help}, &contents));
    EXPECT_TRUE(contents.contains("./usr/lib/tolvane/libtolvane_webview.so"));
    const QByteArray helpDepends = field(help, "Depends");
    EXPECT_TRUE(helpDepends.contains("libqt6webenginewidgets6")) << helpDepends.toStdString();
    EXPECT_TRUE(helpDepends.contains("tolvane (=")) << helpDepends.toStdString();
}

}  // namespace
}  // namespace tolvane::test
