/*
 * Checks which addresses may be handed to a browser and what the openers report about them. One
 * table of addresses with their expected verdicts drives the predicate and both openers, so a new
 * rule is tested by adding a row. The recording opener takes the whole table, while the desktop
 * one is given just the refused rows. The last test puts a scripted xdg-open on PATH and follows
 * its exit status back to the callback.
 */
#include "gui/platform/url_opener.h"
#include "recording_services.h"

#include "wait.h"

#include <gtest/gtest.h>
#include <QFile>
#include <QTemporaryDir>

#include <optional>

namespace tolvane::test {
namespace {

struct AddressCase {
    const char* address;
    bool openable;
};

const AddressCase kAddressCases[] = {
    {"http://example.com", true},
    {"https://example.com/help?page=1#top", true},
    {"HTTPS://EXAMPLE.COM/Download.exe", true},
    {"http://127.0.0.1:8080/x", true},
    {"http://user@example.com/", true},
    {"https://例子.测试/帮助", true},
    {"", false},
    {"http://", false},
    {"https://", false},
    {"http:///path/only", false},
    {"http:example.com", false},
    {"//example.com/x", false},
    {"example.com", false},
    {"www.example.com/download", false},
    {"calc.exe", false},
    {"C:\\Windows\\System32\\calc.exe", false},
    {"/usr/bin/xterm", false},
    {"../help.html", false},
    {"file:///etc/passwd", false},
    {"file://server/share/x.exe", false},
    {"javascript:alert(1)", false},
    {"ftp://example.com/file", false},
    {"mailto:someone@example.com", false},
    {"data:text/html,<b>x</b>", false},
    {"smb://server/share", false},
    {"http://exa mple.com", false},
    {" http://example.com", false},
};

TEST(UrlOpenerTest, OnlyHttpAndHttpsAddressesWithAHostAreOpenable) {
    for (const auto& c : kAddressCases) {
        SCOPED_TRACE(c.address);
        EXPECT_EQ(IsOpenableAddress(QString::fromUtf8(c.address)), c.openable);
    }
}

TEST(UrlOpenerTest, RecordingOpenerRecordsEveryRequestAndOpensOnlyOpenableOnes) {
    RecordingUrlOpener opener;
    // Filled in table order, so the comparison below checks the order of opening as well as the
    // addresses.
    QStringList expectedOpened;
    for (const auto& c : kAddressCases) {
        const QString address = QString::fromUtf8(c.address);
        EXPECT_EQ(opener.Open(address), c.openable) << c.address;
        if (c.openable) expectedOpened.append(address);
    }
    EXPECT_EQ(opener.requested().size(), static_cast<qsizetype>(std::size(kAddressCases)));
    EXPECT_EQ(opener.opened(), expectedOpened);
}

TEST(UrlOpenerTest, DesktopOpenerRefusesWhatIsNotOpenable) {
    // Only refusals are tried here: an accepted address would start a browser.
    DesktopUrlOpener opener;
    for (const auto& c : kAddressCases) {
        if (c.openable) continue;
        SCOPED_TRACE(c.address);
        EXPECT_FALSE(opener.Open(QString::fromUtf8(c.address)));
    }
}

// xdg-open's exit status is what tells whether a browser took the address:
// a desktop without one must not be reported as having opened the page.
TEST(UrlOpenerTest, DesktopOpenerReportsWhetherXdgOpenFoundABrowser) {
    QTemporaryDir bin;
    ASSERT_TRUE(bin.isValid());
    // PATH belongs to the whole process, so it is saved here and put back after the call.
    const QByteArray path = qgetenv("PATH");
    struct Case {
        const char* name;
        const char* script;
        bool opened;
    } cases[] = {
        {"opened", "#!/bin/sh\nexit 0\n", true},
        {"no browser", "#!/bin/sh\necho 'no method available' >&2\nexit 3\n", false},
        {"browser in the foreground", "#!/bin/sh\nexec /bin/sleep 30\n", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QFile script(bin.filePath(QStringLiteral("xdg-open")));
        // Clears away the script of the previous round. In the first round there is nothing to
        // remove and the result is ignored.
        script.remove();
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        script.write(c.script);
        script.close();
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // PATH now holds nothing but the temporary folder, which is why the scripts name /bin/sh
        // and /bin/sleep in full.
        qputenv("PATH", bin.path().toUtf8());
        DesktopUrlOpener opener;
        std::optional<bool> opened;
        opener.OpenThen(QStringLiteral("http://127.0.0.1:9/help"), [&](bool o) { opened = o; });
        qputenv("PATH", path);
        // The callback writes to a local, so the round must wait for it. The limit of 15000 ms is
        // shorter than the script's sleep of 30 seconds: the foreground case passes only if
        // success is reported while the script still runs.
        ASSERT_TRUE(WaitUntil([&] { return opened.has_value(); }, 15000));
        EXPECT_EQ(*opened, c.opened);
    }
    // Not an address to open: refused at once, nothing started.
    std::optional<bool> refused;
    // The result is read on the next line without waiting, so a refusal has to call back before
    // OpenThen returns.
    DesktopUrlOpener().OpenThen(QStringLiteral("file:///etc/passwd"), [&](bool o) { refused = o; });
    EXPECT_EQ(refused, false);
}

}  // namespace
}  // namespace tolvane::test
