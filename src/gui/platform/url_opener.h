#pragma once
// Opening web addresses that come from the server (help page, downloads).
// Only http and https addresses with a host are ever handed to the desktop:
// a server text must never start a program or open a local file.
#include <QString>

#include <functional>

namespace tolvane {

bool IsOpenableAddress(const QString& address);

class UrlOpener {
public:
    virtual ~UrlOpener() = default;
    // True when the address was accepted and handed on.
    virtual bool Open(const QString& address) = 0;
    // Opens the address and tells `done` later whether a program took it
    // (by default: whether it was handed on).
    virtual void OpenThen(const QString& address, std::function<void(bool opened)> done) {
        done(Open(address));
    }
};

// Opens in the user's web browser.
class DesktopUrlOpener : public UrlOpener {
public:
    bool Open(const QString& address) override;
    // Where the desktop hands addresses to xdg-open, its exit status tells
    // whether a browser took the address: Qt only knows that it started.
    // Still running after a few seconds, it has started a browser in the
    // foreground. Elsewhere, as Open.
    void OpenThen(const QString& address, std::function<void(bool opened)> done) override;
};

}  // namespace tolvane
