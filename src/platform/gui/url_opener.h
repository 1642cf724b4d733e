#pragma once
// Opening web addresses that come from the server (help page, downloads).
// Only http and https addresses with a host are ever handed to the desktop:
// a server text must never start a program or open a local file.
#include <QString>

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

}  // namespace tolvane
