#include "app/client_settings_file.h"
#include "app/command_line.h"
#include "app/display_platform.h"
#include "app/file_layout.h"
#include "app/quiet_messages.h"
#include "core/alerts/alert_export.h"
#include "core/client/client_state.h"
#include "core/platform/qt_chinese.h"
#include "core/platform/single_instance.h"
#include "core/platform/termination_signals.h"
#include "core/platform/text_codec.h"
#include "core/storage/data_folder.h"
#include "gui/main/desktop_logout.h"
#include "gui/main/first_paint.h"
#include "gui/main/monitor_dlg.h"
#include "gui/platform/message_box.h"

#include <QApplication>

#include <iostream>
#include <optional>

using namespace tolvane;

namespace {

// For scripted runs (the end-to-end tests): TOLVANE_BOX_ANSWER=yes|no answers
// every box that way and prints it on stderr instead of waiting for a click;
// "show" prints it and shows the real box, for a test that clicks.
void InstallScriptedBoxes() {
    const QByteArray answer = qgetenv("TOLVANE_BOX_ANSWER");
    if (answer.isEmpty()) return;
    SetMessageBoxHook([answer](const BoxRequest& r) {
        // One line a box: its line breaks written as "\n".
        QString text = r.text;
        text.replace(QLatin1Char('\n'), QLatin1String("\\n"));
        std::cerr << "message box [" << r.caption.toStdString() << "] " << text.toStdString()
                  << std::endl;
        if (answer == "show") return ShowRealMessageBox(r);
        if (r.buttons == BoxButtons::Ok) return BoxAnswer::Ok;
        return answer == "yes" ? BoxAnswer::Yes : BoxAnswer::No;
    });
}

// For scripted runs (the end-to-end tests): TOLVANE_SAVE_INTERVAL_MS, from
// 100 to 30000, writes a changed day log more often than every 30 seconds.
int DaySaveInterval() {
    bool ok = false;
    const int ms = qEnvironmentVariableIntValue("TOLVANE_SAVE_INTERVAL_MS", &ok);
    return ok && ms >= 100 && ms < kDaySaveIntervalMs ? ms : kDaySaveIntervalMs;
}

// tolvane --export-alerts ...: no window, no connection, no display needed.
int RunExport(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    UseUtf8CharacterSet();
    // The day files are where the client keeps them when started from here.
    const DataFolderPaths data = SetupDataFolder();
    const FileLayout files = ChooseFileLayout(InstalledShareFolder(), data.dataDir);
    const QString dat = files.dayFolder.isEmpty() ? QStringLiteral("dat") : files.dayFolder;
    return RunExportCommand(QCoreApplication::arguments(), std::cout, std::cerr, dat);
}

}  // namespace

int main(int argc, char** argv) {
    // Usage and version need no display, no lock and no window.
    if (const std::optional<int> code = RunInformationOption(argc, argv, std::cout)) return *code;
    for (int i = 1; i < argc; ++i) {
        if (IsExportCommand({QString::fromLocal8Bit(argv[i])})) return RunExport(argc, argv);
    }
    QuietKnownNoise();
    // Through XWayland on a Wayland desktop: the window's place, its staying
    // on top and the bridge to market programs need X11.
    if (const QByteArray platform = QtPlatformToUse(CurrentDisplayEnvironment());
        !platform.isEmpty()) {
        qputenv("QT_QPA_PLATFORM", platform);
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tolvane"));
    // Only quitting ends the program: not a window hidden for a moment (a
    // change of the topmost flag hides it) nor the last popup closed.
    QApplication::setQuitOnLastWindowClosed(false);
    UseChineseForQtTexts(app);
    // The program's texts and files are UTF-8 whatever the locale says;
    // the window titles X is given follow the C library's character set.
    UseUtf8CharacterSet();
    InstallScriptedBoxes();

    QString error;
    // The server: "--server", else the settings file's (the desktop menu's
    // start has no options), else the default. What is wrong in the file is
    // said and the client still starts.
    QStringList settingsProblems;
    const auto server = ChooseServer(QApplication::arguments(), ClientSettingsFilePath(), &error,
                                     &settingsProblems);
    for (const QString& problem : settingsProblems) std::cerr << problem.toStdString() << std::endl;
    const auto datOption =
        server ? ParseDatOption(QApplication::arguments(), &error) : std::nullopt;
    if (!server || !datOption) {
        std::cerr << error.toStdString() << std::endl;
        return 2;
    }

    // One client a user: a second start says so and ends.
    SingleInstance instance;
    if (!instance.TryAcquire(QStringLiteral("qorv"))) {
        ShowMessageBox(nullptr, QStringLiteral("正在运行中..."), kCaptionProgram, BoxButtons::Ok);
        return 0;
    }

    const DataFolderPaths data = SetupDataFolder();
    const FileLayout files = ChooseFileLayout(InstalledShareFolder(), data.dataDir, *datOption);
    // The client's state outlives its windows: it is saved after they are gone.
    ClientState state(*server, ClientFiles{data, files.dayFolder});
    MonitorServices services;
    services.daySaveIntervalMs = DaySaveInterval();
    services.soundFolder = files.soundFolder;
    CmonitorDlg dlg(state, services);
    // Ended from outside (kill, logout, a closed terminal) or by the desktop
    // session: the day's alerts, the pool and the journal are saved first,
    // and nobody is asked anything (a file that cannot be saved is said on
    // standard error).
    TerminationSignals termination;
    termination.Install();
    QObject::connect(&termination, &TerminationSignals::terminationRequested, &dlg, [&dlg] {
        AnswerBoxesWithoutAsking();
        dlg.EndProcess(0);
    });
    SaveAtDesktopLogout(dlg, [&state] { state.SaveAll(); });

    dlg.OnInitDialog();
    // For the process benchmark: the moment the window is on screen.
    if (qEnvironmentVariableIsSet("TOLVANE_REPORT_SHOWN")) {
        RunAfterFirstPaint(
            &dlg, [] { std::cerr << "shown" << std::endl; }, 60000);
    }
    // The window's own loop (exec()) would end whenever the window is hidden;
    // the application's ends when the user has confirmed quitting.
    QObject::connect(&dlg, &QDialog::finished, &app, &QCoreApplication::quit);
    dlg.show();
    // The connection is closed and its worker joined as the state goes.
    return QApplication::exec();
}
