#pragma once
// Quotes played back from a recording (--record), at the pace they were
// recorded, a multiple of it, or as fast as they go.
#include "quote_recording.h"
#include "quote_source.h"
#include "server_log.h"

#include <QTimer>

namespace tolvane::server {

class ReplayQuotes : public QuoteSource {
    Q_OBJECT
public:
    // speed: 1 the recorded pace, 2 twice as fast; 0 as fast as they go.
    ReplayQuotes(QString path, double speed, const ServerLog& log, QObject* parent = nullptr);

    bool Start(std::string& error) override;
    void Stop() override;

    int pollsPlayed() const { return m_played; }

private:
    void PlayNext();

    QString m_path;
    double m_speed;
    const ServerLog& m_log;
    QuoteRecordingReader m_reader;
    RecordedPoll m_poll;
    bool m_havePoll = false;
    QTimer m_timer;
    int m_played = 0;
    bool m_running = false;
};

}  // namespace tolvane::server
