// The web page window: the engine loaded at the first page only, the window
// shown when a page has loaded, a plain message for a page that failed, and
// the user's browser when no engine can be loaded.
#include "gui/web/tip_dlg.h"
#include "box_recorder.h"
#include "gui/platform/message_box.h"
#include "gui/web/web_page_loader.h"
#include "process_state.h"
#include "recording_services.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <QWidget>

#include <memory>
#include <vector>

namespace tolvane::test {
namespace {

// A page view that records what it was asked to load; the test ends each
// navigation by hand.
class FakePage : public WebPage {
public:
    explicit FakePage(QWidget* parent) : m_widget(new QWidget(parent)) {}
    QWidget* widget() override { return m_widget; }
    void Navigate(const QUrl& address) override { navigated.push_back(address); }
    void SetLoadFinished(LoadFinished done) override { m_done = std::move(done); }
    void Finish(bool ok, const QString& error = {}) { m_done(ok, error); }

    std::vector<QUrl> navigated;

private:
    QWidget* m_widget;
    LoadFinished m_done;
};

class TipDlgTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetProcessState();
        RecordMessageBoxes(boxes);
    }
    void TearDown() override { ResetProcessState(); }

    // A window whose loader hands out a fake page, or nothing when `works` is false.
    std::unique_ptr<CTipDlg> Make(bool works) {
        return std::make_unique<CTipDlg>(&owner, opener,
                                         [this, works](QWidget* parent, QString* why) {
                                             ++loads;
                                             if (!works) {
                                                 *why = QStringLiteral("no engine");
                                                 return std::unique_ptr<WebPage>();
                                             }
                                             auto page = std::make_unique<FakePage>(parent);
                                             this->page = page.get();
                                             return std::unique_ptr<WebPage>(std::move(page));
                                         });
    }

    QWidget owner;
    RecordingUrlOpener opener;
    std::vector<BoxRequest> boxes;
    FakePage* page = nullptr;
    int loads = 0;
};

TEST_F(TipDlgTest, TheEngineComesWithTheFirstPageAndTheWindowWithEachLoadedPage) {
    auto dlg = Make(true);
    EXPECT_EQ(dlg->windowTitle(), "Tolvane");
    EXPECT_EQ(loads, 0);  // nothing loaded before a page is asked for
    EXPECT_FALSE(dlg->isVisible());

    dlg->Navigate("http://127.0.0.1:9989/help");
    ASSERT_EQ(loads, 1);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->navigated, std::vector<QUrl>{QUrl("http://127.0.0.1:9989/help")});
    EXPECT_EQ(page->widget()->geometry(), QRect(1, 0, dlg->width() - 2, dlg->height() - 1));
    EXPECT_FALSE(dlg->isVisible());  // until the page has loaded
    page->Finish(true);
    EXPECT_TRUE(dlg->isVisible());
    EXPECT_FALSE(dlg->messageShown());

    // Enter keeps it open; closing hides it; the next help loads and shows again.
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(dlg.get(), &enter);
    EXPECT_TRUE(dlg->isVisible());
    dlg->close();
    EXPECT_FALSE(dlg->isVisible());
    dlg->Navigate("https://example.com/help");
    EXPECT_EQ(loads, 1);
    EXPECT_EQ(page->navigated.size(), 2u);
    EXPECT_FALSE(dlg->isVisible());
    page->Finish(true);
    EXPECT_TRUE(dlg->isVisible());
    EXPECT_TRUE(opener.requested().isEmpty());
    EXPECT_TRUE(boxes.empty());
}

TEST_F(TipDlgTest, APageThatFailsStillShowsTheWindowWithWhy) {
    auto dlg = Make(true);
    dlg->Navigate("http://127.0.0.1:1/help");
    page->Finish(false, "Connection refused");
    EXPECT_TRUE(dlg->isVisible());
    EXPECT_TRUE(dlg->messageShown());
    EXPECT_EQ(dlg->messageText(), "帮助页面无法打开：Connection refused");
    dlg->Navigate("http://127.0.0.1:9989/help");
    page->Finish(true);
    EXPECT_FALSE(dlg->messageShown());
}

TEST_F(TipDlgTest, OnlyWebAddressesAreLoaded) {
    auto dlg = Make(true);
    for (const char* address : {"file:///etc/passwd", "javascript:alert(1)", "/usr/bin/xterm",
                                "ftp://example.com/", ""}) {
        SCOPED_TRACE(address);
        dlg->Navigate(address);
        EXPECT_TRUE(dlg->messageShown());
        EXPECT_EQ(dlg->messageText(), "帮助页面无法打开：地址无效");
        dlg->close();
    }
    EXPECT_EQ(loads, 0);
    EXPECT_TRUE(opener.requested().isEmpty());
}

TEST_F(TipDlgTest, WithoutAnEngineTheBrowserOpensItAndTheUserIsToldOnce) {
    auto dlg = Make(false);
    dlg->Navigate("http://127.0.0.1:9989/help");
    dlg->Navigate("http://127.0.0.1:9989/help");
    EXPECT_EQ(loads, 2);  // the engine is looked for at each page until it is there
    EXPECT_EQ(opener.opened(),
              QStringList({"http://127.0.0.1:9989/help", "http://127.0.0.1:9989/help"}));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "帮助页面已在浏览器中打开。\n内置网页窗口无法打开：no engine");
    EXPECT_EQ(boxes[0].caption, "提示");
    EXPECT_EQ(boxes[0].owner, &owner);
    EXPECT_FALSE(dlg->isVisible());
}

// Without the plugin and without a browser nothing shows the page: the user
// is told so each time, with the package that brings the page window and
// the address; once the plugin is there, the next page uses it.
TEST_F(TipDlgTest, WithNeitherEngineNorBrowserTheUserIsToldWhatToInstall) {
    bool installed = false;
    CTipDlg dlg(&owner, opener, [&](QWidget* parent, QString* why) {
        ++loads;
        if (!installed) {
            *why = QString::fromUtf8(kNoWebPlugin);
            return std::unique_ptr<WebPage>();
        }
        auto made = std::make_unique<FakePage>(parent);
        page = made.get();
        return std::unique_ptr<WebPage>(std::move(made));
    });
    opener.setNothingOpens(true);
    dlg.Navigate("http://127.0.0.1:9989/help");
    dlg.Navigate("http://127.0.0.1:9989/help");
    ASSERT_EQ(boxes.size(), 2u);
    for (const BoxRequest& box : boxes) {
        EXPECT_TRUE(box.text.startsWith("帮助页面无法打开：没有可以打开它的网页浏览器。"))
            << box.text.toStdString();
        EXPECT_TRUE(box.text.contains("tolvane-help")) << box.text.toStdString();
        EXPECT_TRUE(box.text.contains("http://127.0.0.1:9989/help")) << box.text.toStdString();
        EXPECT_FALSE(box.text.contains("已在浏览器中打开")) << box.text.toStdString();
    }
    EXPECT_TRUE(opener.opened().isEmpty());

    // Installed while the program runs.
    installed = true;
    dlg.Navigate("http://127.0.0.1:9989/help");
    EXPECT_EQ(loads, 3);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->navigated, std::vector<QUrl>({QUrl("http://127.0.0.1:9989/help")}));
    EXPECT_EQ(boxes.size(), 2u);
    EXPECT_EQ(opener.requested().size(), 2);
}

TEST(WebPageLoaderTest, NoPluginOrABrokenOneGivesNoPageAndAReason) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    qputenv("TOLVANE_PLUGIN_DIR", dir.path().toUtf8());
    EXPECT_EQ(WebPluginFolders().value(0), dir.path());
    QWidget parent;
    QString why;
    // The test executable has no plugins folder beside it.
    EXPECT_EQ(LoadWebPage(&parent, &why), nullptr);
    EXPECT_EQ(why, QString::fromUtf8(kNoWebPlugin));

    QFile bogus(dir.filePath("libtolvane_webview.so"));
    ASSERT_TRUE(bogus.open(QIODevice::WriteOnly));
    bogus.write("not a library");
    bogus.close();
    why.clear();
    EXPECT_EQ(LoadWebPage(&parent, &why), nullptr);
    EXPECT_FALSE(why.isEmpty());
    EXPECT_NE(why, QString::fromUtf8(kNoWebPlugin));
    qunsetenv("TOLVANE_PLUGIN_DIR");
}

}  // namespace
}  // namespace tolvane::test
