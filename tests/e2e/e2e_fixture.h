#pragma once
// Runs the real client and demo server: a private Xvfb display with openbox,
// a private home, temp and working folder, and free loopback ports.
#include <gtest/gtest.h>
#include <QByteArray>
#include <QImage>
#include <QPoint>
#include <QProcess>
#include <QRect>
#include <QSize>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

namespace tolvane::test {

// The main window's template (dialog units) and the More button on it.
inline constexpr int kMainWidth = 263, kMainHeight = 334;
inline const QRect kMoreButton(233, 319, 29, 14);

class EndToEndTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // A client process in the fixture's environment, answering boxes with
    // `answer` ("yes"/"no") and printing them on stderr.
    std::unique_ptr<QProcess> StartClient(const QStringList& args, const char* answer = "no");
    // Any program in the fixture's environment, started in `workingDir`.
    std::unique_ptr<QProcess> StartProgram(const QString& program, const QStringList& args,
                                           const QString& workingDir);
    // An environment variable for the processes started from now on.
    void SetVariable(const QString& name, const QString& value) { m_env.insert(name, value); }
    void UnsetVariable(const QString& name) { m_env.remove(name); }
    // The demo server on a free port; returns false when it did not come up.
    bool StartServer(const QStringList& extra = {});
    // Ends the demo server (its stored settings stay in the fixture's folder).
    void StopServer();
    quint16 serverPort() const { return m_serverPort; }
    QString ServerLog() const;
    bool WaitForServerLog(const QString& text, int ms = 15000) const;

    // True once the window manager lists a window of this client: it is past
    // its start-up checks and shows its main window.
    bool WaitForClientWindow(const QProcess& client, int ms = 15000) const;
    // Closes the client's main window the way a user does (window manager).
    bool CloseClientWindow();

    // Runs wmctrl on the fixture's display; true when it succeeded.
    bool Wmctrl(const QStringList& args, QByteArray* output = nullptr) const;
    // Runs xdotool on the fixture's display (pointer and keys as a user's).
    bool Xdotool(const QStringList& args, QByteArray* output = nullptr) const;
    // Runs xprop on the fixture's display (a window's properties).
    bool Xprop(const QStringList& args, QByteArray* output = nullptr) const;

    // The id of the shown window titled exactly `title`, once there is one
    // ("" after `ms`).
    QString WaitForShownWindow(const QString& title, int ms = 15000) const;
    // True once no window titled `title` is shown.
    bool WaitUntilNoShownWindow(const QString& title, int ms = 15000) const;
    // The window's client size in pixels (empty when unknown).
    QSize WindowSize(const QString& id) const;
    // What the window shows now (a null image when it cannot be taken).
    QImage Screenshot(const QString& id) const;
    // The pointer to a pixel of the window's client area.
    bool MoveInWindow(const QString& id, const QPoint& at) const;
    // A left click at a pixel of the window's client area.
    bool ClickInWindow(const QString& id, const QPoint& at) const;
    // A left click at the centre of a template control given in dialog units
    // (x, y, width, height), the window's template being `templateWidth` x
    // `templateHeight` units: units become pixels in the window's proportion.
    bool ClickControl(const QString& id, int templateWidth, int templateHeight,
                      const QRect& control) const;
    static QString BuildDir();
    // The lines of a client's standard error that tell of a real problem:
    // what is left after the scripted boxes' answers ("message box [...]")
    // and what is real on a test machine (no sound device, no web browser;
    // as root, the browser engine's sandbox off, as it must be).
    static QStringList RealProblems(const QByteArray& standardError);

    QTemporaryDir root;  // private home, temp and working folders
    QString workDir;     // the client's working folder (its "dat")

private:
    bool RunTool(const QString& program, const QStringList& args, QByteArray* output) const;

    QProcessEnvironment m_env;
    std::unique_ptr<QProcess> m_xvfb, m_wm, m_server;
    QString m_display;
    quint16 m_serverPort = 0;
    QString m_serverLogPath;
};

}  // namespace tolvane::test
