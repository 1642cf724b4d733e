#pragma once
// Opening web addresses that come from the server (help page, downloads).
// Only http and https addresses with a host are ever handed to the desktop:
// a server text must never start a program or open a local file.
#include <QString>
#include <QStringList>

namespace tolvane {

bool IsOpenableAddress(const QString& address);

class UrlOpener {
public:
    virtual ~UrlOpener() = default;
    // True when the address was accepted and handed on.
    virtual bool Open(const QString& address) = 0;
};

// Opens in the user's web browser.
class DesktopUrlOpener : public UrlOpener {
public:
    bool Open(const QString& address) override;
};

// Test double: records every request, opens nothing. Accepts what
// IsOpenableAddress accepts, so callers see the same answers.
class RecordingUrlOpener : public UrlOpener {
public:
    bool Open(const QString& address) override;
    const QStringList& Requested() const { return m_requested; }
    const QStringList& Opened() const { return m_opened; }

private:
    QStringList m_requested;
    QStringList m_opened;
};

}  // namespace tolvane
