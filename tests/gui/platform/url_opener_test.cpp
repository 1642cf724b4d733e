#include "platform/gui/url_opener.h"
#include "recording_services.h"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace tolvane::test
