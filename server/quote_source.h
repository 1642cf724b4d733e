#pragma once
// Where quotes come from for the snapshot rules: live polling or a replayed
// recording. Each poll's new quotes arrive through one signal.
#include "quote.h"

#include <QObject>

#include <cstdint>
#include <string>
#include <vector>

namespace tolvane::server {

class QuoteSource : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Starts delivering; false, with the reason, when it cannot begin at all.
    virtual bool Start(std::string& error) = 0;
    // Stops at once: nothing more is delivered.
    virtual void Stop() = 0;
    // A new trading day began (China time).
    virtual void OpenDay() {}

signals:
    // One poll's quotes that are new since the one before (a stock that did
    // not trade in between is left out). atMs: when the poll was made, UTC.
    void quotesArrived(const std::vector<tolvane::server::Quote>& quotes, std::int64_t atMs);
    // A replay came to its end.
    void finished();
};

}  // namespace tolvane::server
