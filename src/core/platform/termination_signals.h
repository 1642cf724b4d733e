#pragma once
// Requests to end the process from outside (SIGTERM, SIGINT, SIGHUP; on
// Windows the console's close events) turned into a Qt signal on the event
// loop's thread, so the program can save what the user keeps and end in
// order. The signal handler itself only writes one byte to a socket pair,
// all it may safely do; a socket notifier reads the other end.
#include <QObject>

#include <cstdint>

class QSocketNotifier;

namespace tolvane {

class TerminationSignals : public QObject {
    Q_OBJECT
public:
    explicit TerminationSignals(QObject* parent = nullptr);
    ~TerminationSignals() override;  // the signals get their earlier actions back

    // Installs the handlers; one instance at a time. False when that failed
    // (the signals then keep their default action).
    bool Install();

signals:
    void terminationRequested(int signalNumber);

private:
    void OnReadable();

    QSocketNotifier* m_notifier = nullptr;
    bool m_installed = false;
};

}  // namespace tolvane
