// The yardstick of the process benchmark: the smallest Qt program that shows
// one dialog. With TOLVANE_REPORT_SHOWN set it prints "shown" on stderr after
// its first paint, as the client does.
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QPaintEvent>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <cstdio>

namespace {

class BareDialog : public QDialog {
protected:
    void paintEvent(QPaintEvent* event) override {
        QDialog::paintEvent(event);
        if (!m_reported && qEnvironmentVariableIsSet("TOLVANE_REPORT_SHOWN")) {
            m_reported = true;
            QTimer::singleShot(0, [] {
                std::fputs("shown\n", stderr);
                std::fflush(stderr);
            });
        }
    }

private:
    bool m_reported = false;
};

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    BareDialog dialog;
    dialog.setWindowTitle(QStringLiteral("Bare"));
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(new QLabel(QStringLiteral("一个对话框")));
    layout->addWidget(new QPushButton(QStringLiteral("确定")));
    dialog.show();
    return app.exec();
}
