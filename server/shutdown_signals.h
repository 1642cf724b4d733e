#pragma once
// SIGINT and SIGTERM turned into a Qt signal: the handler only writes a byte
// to a pipe (all it may safely do), and a socket notifier on the other end
// brings the request into the event loop.
#include <QObject>

class QSocketNotifier;

namespace tolvane::server {

class ShutdownSignals : public QObject {
    Q_OBJECT
public:
    explicit ShutdownSignals(QObject* parent = nullptr);
    ~ShutdownSignals() override;

    // Installs the handlers. One instance at a time; false when that fails
    // (the signals then keep their default action).
    bool Install();

signals:
    void shutdownRequested(int signalNumber);

private:
    void OnReadable();

    QSocketNotifier* m_notifier = nullptr;
    bool m_installed = false;
};

}  // namespace tolvane::server
