#include "app/command_line.h"
#include "app/monitor_dlg.h"
#include "platform/core/single_instance.h"
#include "platform/gui/message_box.h"

#include <QApplication>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <iostream>

using namespace tolvane;

namespace {

// For scripted runs (the end-to-end tests): TOLVANE_BOX_ANSWER=yes|no answers
// every box that way and prints it on stderr instead of waiting for a click.
void InstallScriptedBoxes() {
    const QByteArray answer = qgetenv("TOLVANE_BOX_ANSWER");
    if (answer.isEmpty()) return;
    const bool yes = answer == "yes";
    SetMessageBoxHook([yes](const BoxRequest& r) {
        std::cerr << "message box [" << r.caption.toStdString() << "] " << r.text.toStdString()
                  << std::endl;
        if (r.buttons == BoxButtons::Ok) return BoxAnswer::Ok;
        return yes ? BoxAnswer::Yes : BoxAnswer::No;
    });
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tolvane"));
    // Narrow texts follow the user's locale, like the system code page.
    std::setlocale(LC_ALL, "");
    InstallScriptedBoxes();

    QString error;
    const auto server = ParseServerOption(QApplication::arguments(), &error);
    if (!server) {
        std::cerr << error.toStdString() << std::endl;
        return 2;
    }

    CmonitorDlg dlg(MonitorServices{}, *server);
    static SingleInstance instance;  // held until the process ends
    if (!instance.TryAcquire(QStringLiteral("qorv"))) {
        ShowMessageBox(&dlg, QStringLiteral("正在运行中..."), kCaptionProgram, BoxButtons::Ok);
        std::fflush(nullptr);
        std::_Exit(0);
    }
    dlg.OnInitDialog();
    dlg.show();
    dlg.exec();
    // Everything is saved; don't wait for a connection worker to wind down.
    std::fflush(nullptr);
    std::_Exit(0);
}
