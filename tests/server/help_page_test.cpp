// The help page itself: valid UTF-8, well-formed, nothing fetched from
// elsewhere, and it tells the demo's story with the server's own alert kinds.
#include "help_page.h"
#include "alert_kinds.h"

#include <gtest/gtest.h>
#include <QByteArrayView>
#include <QStringDecoder>

#include <set>
#include <string>
#include <vector>

namespace tolvane::test {
namespace {

using namespace tolvane::server;

// Decodes the bytes in one stateless pass, so a character cut off at the end counts as an error
// instead of being kept for a following call.
bool IsValidUtf8(const std::string& bytes) {
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // The decoder hands back a proxy that converts when it becomes a QString. Naming the type here
    // makes the decoding happen before hasError() is read; with auto there would be no error to
    // see yet.
    const QString text =
        decoder(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
    // A U+FFFD written in the page is itself valid UTF-8, so hasError() misses it; searching for
    // it catches text damaged before it was encoded.
    return !decoder.hasError() && !text.contains(QChar::ReplacementCharacter);
}

// The first fault in the nesting of the page's elements, or "" when every
// element that opens also closes, in order.
std::string NestingFault(const std::string& html) {
    // These are never pushed on the stack. Another element used without a closing tag has to be
    // added here, or it breaks the nesting check.
    const std::set<std::string> voidElements = {"meta", "br"};
    std::vector<std::string> open;
    std::size_t at = 0;
    while ((at = html.find('<', at)) != std::string::npos) {
        const std::size_t end = html.find('>', at);
        if (end == std::string::npos) return "unclosed '<' at " + std::to_string(at);
        const std::string tag = html.substr(at + 1, end - at - 1);
        at = end + 1;
        if (tag.rfind("!DOCTYPE", 0) == 0) continue;
        const bool closing = !tag.empty() && tag[0] == '/';
        // The search starts at 1 to step over the slash of a closing tag: "td class" stops at 2
        // and gives "td"; "/td" finds nothing, and substr clamps the huge length, giving "td" as
        // well.
        const std::string name =
            tag.substr(closing ? 1 : 0, tag.find_first_of(" /", 1) - (closing ? 1 : 0));
        if (name.empty()) return "empty tag at " + std::to_string(at);
        if (closing) {
            // A closing tag has to match the innermost open element, so b, i, /b fails at /b
            // although b is open.
            if (open.empty() || open.back() != name) return "unexpected </" + name + ">";
            open.pop_back();
        } else if (voidElements.count(name) == 0) {
            open.push_back(name);
        }
    }
    return open.empty() ? "" : "<" + open.back() + "> never closed";
}

TEST(HelpPageTest, IsValidUtf8Html5WithTheTitle) {
    const std::string page = BuildHelpPage();
    EXPECT_TRUE(IsValidUtf8(page));
    // Matches at position 0 alone, so even a byte order mark ahead of the doctype fails.
    EXPECT_EQ(page.rfind("<!DOCTYPE html>\n", 0), 0u);
    EXPECT_NE(page.find("<meta charset=\"utf-8\">"), std::string::npos);
    EXPECT_NE(page.find("<title>Tolvane 演示帮助</title>"), std::string::npos);
    EXPECT_EQ(NestingFault(page), "");
}

TEST(HelpPageTest, NeedsNothingFromElsewhere) {
    // It must render offline and run nothing.
    const std::string page = BuildHelpPage();
    // The bare slashes also catch addresses that leave out the scheme, and they rule out //
    // anywhere in the page, visible text included.
    for (const char* banned : {"<script", "<link", "<img", "<iframe", "src=", "href=", "url(",
                               "@import", "http:", "https:", "//"}) {
        EXPECT_EQ(page.find(banned), std::string::npos) << banned;
    }
}

TEST(HelpPageTest, ListsEveryAlertKindUnderItsHeading) {
    const std::string page = BuildHelpPage();
    EXPECT_NE(page.find("共 " + std::to_string(AllAlertKindIds().size()) + " 种预警，分为 " +
                        std::to_string(CatalogueHeadings().size()) + " 类"),
              std::string::npos);
    for (const CatalogueHeading& heading : CatalogueHeadings()) {
        const std::size_t row = page.find("<tr><th>" + std::string(heading.name) + "</th>");
        // Has to end the test here: substr below would throw on npos.
        ASSERT_NE(row, std::string::npos) << heading.name;
        // Cuts the page down to this heading's row, so a kind listed only under another heading
        // does not pass.
        const std::string cells = page.substr(row, page.find("</tr>", row) - row);
        for (const AlertKind& kind : heading.kinds) {
            EXPECT_NE(cells.find(kind.name), std::string::npos) << heading.name << " " << kind.name;
        }
    }
}

TEST(HelpPageTest, ExplainsTheDemoAndEveryButton) {
    const std::string page = BuildHelpPage();
    for (const char* text :
         {"模拟行情",   "沪A",      "深A(主板)",  "中小板",   "创业板", "--trading on",
          "交易时间",   "股票池",   "加入股票池", "清空列表", "静音",   "预警设置",
          "过滤设置",   "窗口置顶", "透明度",     "连接",     "更多↓",  "资金记录",
          "检查新版本", "帮助",     "双击",       "通达信",   "大智慧", "同花顺"}) {
        EXPECT_NE(page.find(text), std::string::npos) << text;
    }
}

TEST(HelpPageTest, OnRealQuotesThePageSaysWhereTheyComeFromAndNothingOfTheDemo) {
    struct Case {
        QuoteSourceKind source;
        const char* says;
    };
    for (const Case& c :
         {Case{QuoteSourceKind::kLive, "实时行情"}, Case{QuoteSourceKind::kReplay, "回放"}}) {
        const std::string page = BuildHelpPage(c.source);
        EXPECT_NE(page.find(c.says), std::string::npos) << c.says;
        EXPECT_NE(page.find("<title>Tolvane 帮助</title>"), std::string::npos) << c.says;
        // The search covers the whole page, title included, so one demo word left in a passage
        // shared by the sources fails.
        for (const char* demo : {"演示", "模拟", "127.0.0.1"}) {
            EXPECT_EQ(page.find(demo), std::string::npos) << c.says << ": " << demo;
        }
        for (const char* text : {"股票池", "预警设置", "过滤设置", "--trading on", "快速拉升"}) {
            EXPECT_NE(page.find(text), std::string::npos) << c.says << ": " << text;
        }
    }
}

}  // namespace
}  // namespace tolvane::test
