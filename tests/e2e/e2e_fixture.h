#pragma once
// Runs the real client and demo server: a private Xvfb display with openbox,
// a private home, temp and working folder, and free loopback ports.
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

namespace tolvane::test {

class EndToEndTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // A client process in the fixture's environment, answering boxes with
    // `answer` ("yes"/"no") and printing them on stderr.
    std::unique_ptr<QProcess> StartClient(const QStringList& args, const char* answer = "no");
    // The demo server on a free port; returns false when it did not come up.
    bool StartServer(const QStringList& extra = {});
    quint16 serverPort() const { return m_serverPort; }
    QString ServerLog() const;
    bool WaitForServerLog(const QString& text, int ms = 15000) const;

    // Closes the client's main window the way a user does (window manager).
    bool CloseClientWindow();

    static bool WaitFor(const std::function<bool()>& condition, int ms);
    static QString BuildDir();

    QTemporaryDir root;
    QProcessEnvironment env;
    QString workDir;
    std::unique_ptr<QProcess> xvfb, wm, server;
    QString display;
    quint16 m_serverPort = 0;
    QString serverLogPath;
};

}  // namespace tolvane::test
