// The stock pool window over its pool: the list it shows, the commands and
// keys it sends to the pool, the boxes it shows for the pool's file, and
// docking.
#include "core/pool/stock_pool.h"
#include "core/storage/data_folder.h"
#include "core/storage/kept_file.h"
#include "gui/platform/message_box.h"
#include "gui/pool/candidate_dlg.h"
#include "unreadable_file.h"
#include "wait.h"
#include "window_test.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QWheelEvent>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace tolvane::test {
namespace {

// Owns one pool and one window over it, and gives tests a main window to dock to. The window keeps
// a reference to the pool, so wherever both are replaced or dropped the window goes first.
class PoolWindowTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        // A left edge at 400 leaves room for the pool window on that side, which the docking test
        // relies on.
        main.setGeometry(400, 100, 460, 600);
    }
    void TearDown() override {
        // The window goes before the pool it refers to, and both go before the base class takes
        // down its own state.
        window.reset();
        pool.reset();
        WindowTest::TearDown();
    }

    // The pool of the file at `path` (the data folder's by default) and its
    // window, made and read as the main window does.
    CCandidateDlg& Open(const QString& path = QString()) {
        // Closes the previous pair before the new pool is made, so two pools are not alive on one
        // file when a test reopens it. References returned by an earlier call dangle from here on.
        window.reset();
        pool.reset();
        pool = std::make_unique<StockPool>(path.isEmpty() ? data.poolFile : path);
        // 500 is the list height that the layout test expects. The callback notes the code of a
        // double-clicked row in `opened`.
        window = std::make_unique<CCandidateDlg>(
            &main, *pool, 500, [this](const QString& code, QWidget*) { opened.push_back(code); });
        // Loading comes after the window exists, so the window is already there for the rows and
        // for trouble with the file.
        pool->Load();
        return *window;
    }

    // The picture of the list's client area, in a fixed pixel format so that two grabs can be
    // compared with ==.
    QImage GrabList() {
        CSelfList& list = window->list();
        return list.grab(list.clientRect()).toImage().convertToFormat(QImage::Format_RGB32);
    }

    // Declared ahead of the window so that it outlives it: the window is made with this widget as
    // its owner.
    QWidget main;
    std::unique_ptr<StockPool> pool;
    std::unique_ptr<CCandidateDlg> window;
    std::vector<QString> opened;
};

TEST_F(PoolWindowTest, LaidOutFromItsTemplate) {
    CCandidateDlg& dlg = Open();
    EXPECT_EQ(dlg.windowTitle(), "股票池");
    // Opening builds the window without showing it; tests that need it on screen call show()
    // themselves.
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_EQ(dlg.controlAs<QPushButton>(1005)->text(), "删除");
    EXPECT_EQ(dlg.controlAs<QPushButton>(1006)->text(), "清空");
    QLabel* hint = dlg.controlAs<QLabel>(1020);
    EXPECT_EQ(hint->text(), "对预警个股单击右键可添加");
    EXPECT_EQ(hint->palette().color(QPalette::WindowText), QColor(0, 0, 255));
    const QRect list = dlg.list().geometry();
    EXPECT_EQ(list.left(), 1);
    EXPECT_EQ(list.top(), 0);
    // One pixel is left free on either side: the list starts at x 1 and is two pixels narrower
    // than the window.
    EXPECT_EQ(list.width(), dlg.width() - 2);
    EXPECT_EQ(list.height(), 500);
    // Compares addresses: the window and its list must work on the very pool they were given, not
    // on a copy.
    EXPECT_EQ(&dlg.pool(), pool.get());
    EXPECT_EQ(&dlg.list().pool(), pool.get());
}

// A pool longer than the list: read at start-up, or opened in a window
// later, the list shows its newest rows.
TEST_F(PoolWindowTest, ThePoolsRowsAreShownFromTheEnd) {
    // Rows "000000" to "000099", a hundred of them, which is more than the list can show at once.
    std::string file;
    for (int i = 0; i < 100; ++i)
        file += QStringLiteral("%1\t名\r\n").arg(i, 6, 10, QLatin1Char('0')).toStdString();
    ASSERT_TRUE(WriteKeptFile(data.poolFile, file));
    for (bool readBefore : {false, true}) {
        SCOPED_TRACE(readBefore ? "a window over a pool already read" : "read after");
        Open();
        // The pool was loaded by Open(), so this second window gets no loading to react to and
        // must take its rows from the pool as it stands. The new window is built before the
        // assignment destroys the old one, so for a moment both are on the same pool.
        if (readBefore) window = std::make_unique<CCandidateDlg>(&main, *pool, 500);
        window->show();
        CSelfList& list = window->list();
        ASSERT_EQ(list.rowCount(), 100);
        EXPECT_EQ(list.rowText(99), "000099\t名");
        // The largest scroll position: the content height less the visible part, which puts the
        // last row at the bottom.
        EXPECT_EQ(list.scrollPos(), list.contentHeight() - list.clientRect().height());
        EXPECT_EQ(list.selectedRow(), -1);
    }
}

TEST_F(PoolWindowTest, ClearAsksOnlyWhenThereIsSomethingToClear) {
    CCandidateDlg& dlg = Open();
    // With an empty pool the command ends without a question.
    dlg.OnClear();
    EXPECT_TRUE(boxes.empty());
    dlg.AddStock("600000\tA");
    // The reply for the next box. After No the stock must still be there; after Yes, given below,
    // the pool and the list are both empty.
    answers = {BoxAnswer::No};
    dlg.OnClear();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "确定清空所有股票吗？");
    EXPECT_EQ(boxes[0].caption, "提示");
    EXPECT_EQ(pool->count(), 1);
    answers = {BoxAnswer::Yes};
    dlg.controlAs<QPushButton>(1006)->click();
    EXPECT_EQ(boxes.size(), 2u);
    EXPECT_EQ(pool->count(), 0);
    EXPECT_EQ(dlg.list().rowCount(), 0);
}

TEST_F(PoolWindowTest, DeleteKeyButtonAndMenuRemoveTheSelectedRow) {
    CCandidateDlg& dlg = Open();
    for (const char* r : {"600000\tA", "000001\tB", "300750\tC", "002415\tD"}) dlg.AddStock(r);
    dlg.show();
    QKeyEvent del(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
    QApplication::sendEvent(&dlg.list(), &del);  // nothing selected: nothing happens
    EXPECT_EQ(pool->count(), 4);

    // Three ways to delete, with the row selected anew before each since the selection goes with
    // its row. Delete on row 0 takes 600000, the button on row 0 then takes 000001, and the menu
    // command on row 1 takes 002415, so 300750 is left.
    dlg.list().setSelectedRow(0);
    QApplication::sendEvent(&dlg.list(), &del);
    dlg.list().setSelectedRow(0);
    dlg.controlAs<QPushButton>(1005)->click();
    dlg.list().setSelectedRow(1);
    EXPECT_TRUE(dlg.list().OnCommand(ID_DELETE_STOCK));
    EXPECT_EQ(pool->rows().PoolText(), "300750\tC\n");
    EXPECT_EQ(dlg.list().selectedRow(), -1);

    // Return, sent to the list and to the window, must neither close the window nor delete the
    // remaining row.
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(&dlg.list(), &enter);
    QApplication::sendEvent(&dlg, &enter);
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_EQ(pool->count(), 1);
}

// The selection is the list's: it stays with its row whatever the pool
// does, and goes with it.
TEST_F(PoolWindowTest, TheSelectionFollowsItsRow) {
    CCandidateDlg& dlg = Open();
    for (const char* r : {"600000\tA", "000001\tB", "300750\tC"}) pool->Add(r);
    CSelfList& list = dlg.list();
    list.setSelectedRow(7);  // no such row: none
    EXPECT_EQ(list.selectedRow(), -1);
    // Row 2 is 300750. Removing row 0 makes it row 1, and removing row 1 then takes the selected
    // row itself.
    list.setSelectedRow(2);
    pool->Add("002415\tD");
    EXPECT_EQ(list.selectedRow(), 2);  // adding keeps it
    pool->Remove(0);
    EXPECT_EQ(list.selectedRow(), 1);  // a row above went: it moved up with its row
    EXPECT_EQ(list.rowText(1), "300750\tC");
    pool->Remove(1);
    EXPECT_EQ(list.selectedRow(), -1);  // its row went
    // Set again because the removal above left no selection; without it the check after Clear
    // would prove nothing.
    list.setSelectedRow(0);
    pool->Clear();
    EXPECT_EQ(list.selectedRow(), -1);
}

TEST_F(PoolWindowTest, ADoubleClickOpensTheRowsCode) {
    CCandidateDlg& dlg = Open();
    dlg.AddStock("600000\t浦发银行");
    // A row without any text still counts as a row: double-clicking it reports an empty code.
    dlg.AddStock("");
    dlg.show();
    CSelfList& list = dlg.list();
    for (int row : {0, 1}) {
        // Rows are 24 pixels high, so y is 10 for row 0 and 34 for row 1, both well inside their
        // rows.
        QMouseEvent dbl(QEvent::MouseButtonDblClick, QPointF(80, 24 * row + 10),
                        list.mapToGlobal(QPointF(80, 24 * row + 10)), Qt::LeftButton,
                        Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&list, &dbl);
    }
    // The code is the text before the tab; the name after it is not passed on.
    EXPECT_EQ(opened, (std::vector<QString>{"600000", ""}));
    EXPECT_EQ(list.selectedRow(), 1);
}

TEST_F(PoolWindowTest, AFullPoolSaysSo) {
    CCandidateDlg& dlg = Open();
    for (int i = 0; i < kMaxPoolRows; ++i)
        dlg.AddStock(QStringLiteral("%1").arg(i, 6, 10, QLatin1Char('0')));
    // Matches the row "000001" by its code although the text differs. The pool is full by now, so
    // the duplicate must be recognised before the capacity is complained about.
    dlg.AddStock("000001\tX");  // already there: nothing to say
    EXPECT_TRUE(boxes.empty());
    dlg.AddStock("999999\tX");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "股票池已满（最多5000只），请先删除一些股票。");
    EXPECT_EQ(boxes[0].caption, "提示");
    EXPECT_EQ(dlg.list().rowCount(), kMaxPoolRows);
}

TEST_F(PoolWindowTest, DocksFourteenPixelsLeftOfTheMainWindow) {
    main.show();
    CCandidateDlg& dlg = Open();
    auto expectDocked = [&] {
        // right() is the last pixel inside the frame, hence the + 1. With the main window's frame
        // starting at x 400, the pool window's right() is 385: 385 + 1 + 14 = 400.
        EXPECT_EQ(dlg.frameGeometry().right() + 1 + 14, main.frameGeometry().left());
        EXPECT_EQ(dlg.frameGeometry().top(), main.frameGeometry().top());
    };
    expectDocked();  // from the start, shown or not
    main.move(700, 150);
    // Calls the timer's handler directly, so the test does not have to wait for a tick.
    dlg.OnDockTimer();
    expectDocked();
}

TEST_F(PoolWindowTest, DocksRightOfAMainWindowAtTheScreensLeftEdge) {
    main.show();
    ASSERT_NE(main.screen(), nullptr);
    const QRect screen = main.screen()->availableGeometry();
    // At the screen's left edge there is no room for the pool window on that side, so it has to go
    // to the right.
    main.move(screen.left(), screen.top() + 50);
    CCandidateDlg& dlg = Open();
    EXPECT_EQ(dlg.frameGeometry().left(), main.frameGeometry().right() + 1 + 14);
    EXPECT_EQ(dlg.frameGeometry().top(), main.frameGeometry().top());
    EXPECT_TRUE(screen.contains(dlg.frameGeometry().topLeft()));

    // Room on the left again: back to the left at the next tick.
    main.move(screen.left() + dlg.frameGeometry().width() + 14, screen.top() + 50);
    // The main window now stands exactly one pool window plus the gap from the screen's edge. An
    // exact fit counts as room, so the pool window ends up flush with the edge.
    dlg.OnDockTimer();
    EXPECT_EQ(dlg.frameGeometry().right() + 1 + 14, main.frameGeometry().left());
    EXPECT_EQ(dlg.frameGeometry().left(), screen.left());
}

TEST_F(PoolWindowTest, AFileThatCannotBeReadIsToldOnceOverTheMainWindow) {
    for (const UnreadableFile& c : UnreadableFiles()) {
        SCOPED_TRACE(c.name);
        const QString& path = data.poolFile;
        ASSERT_TRUE(c.make(path));
        boxes.clear();
        CCandidateDlg& dlg = Open();
        EXPECT_TRUE(boxes.empty());  // once the program is up
        // The box comes through the event loop, not from within Load(), so events have to run
        // before it is there.
        RunEventsFor(50);
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_TRUE(boxes[0].text.startsWith("无法读取股票池文件：\n" + path + "\n（"))
            << boxes[0].text.toStdString();
        EXPECT_TRUE(boxes[0].text.endsWith(
            "）\n\n本次运行不会改写或删除这个文件，对股票池的改动不会保存。"));
        EXPECT_EQ(boxes[0].caption, "提示");
        // The box about reading belongs to the main window, since the pool window has not been
        // shown.
        EXPECT_EQ(boxes[0].owner, &main);
        // The rest works, and tells nothing more.
        dlg.AddStock("600000\t浦发银行");
        EXPECT_EQ(dlg.list().rowCount(), 1);
        // Runs past the delay after which a change is saved, so a delayed write would have had its
        // chance to complain.
        RunEventsFor(kKeptFileDelayMs + 200);
        answers = {BoxAnswer::Yes};
        dlg.OnClear();
        // An explicit save and the closing of the window and pool must be as quiet as the delayed
        // save.
        pool->Save();
        window.reset();
        pool.reset();
        EXPECT_EQ(boxes.size(), 2u);  // only the question of 清空 came since
        // Frees the path for the next case; a folder needs rmdir. Both calls fail if nothing is
        // there, so they also show that the clearing and saving above left the file in place.
        const QFileInfo info(path);
        if (info.isDir()) {
            ASSERT_TRUE(QDir().rmdir(path));
        } else {
            ASSERT_TRUE(QFile::remove(path));
        }
    }
}

// A pool file with three stocks past the pool's bound: "000000\t名" to "005002\t名".
std::string OverfullPool() {
    std::string file;
    for (int i = 0; i < kMaxPoolRows + 3; ++i)
        file += QStringLiteral("%1\t名\r\n").arg(i, 6, 10, QLatin1Char('0')).toStdString();
    return file;
}

TEST_F(PoolWindowTest, RowsPastThePoolsCapacityAreToldOnceTheProgramIsUp) {
    ASSERT_TRUE(WriteKeptFile(data.poolFile, OverfullPool()));
    CCandidateDlg& dlg = Open();
    EXPECT_TRUE(boxes.empty());
    RunEventsFor(50);
    // The file holds kMaxPoolRows + 3 rows, so three are left over and the message names that
    // number.
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text,
              "股票池文件中有3只股票超出股票池的上限（最多5000只），没有显示。\n"
              "它们仍保留在文件中，清空股票池时一并删除。");
    EXPECT_EQ(boxes[0].caption, "提示");
    EXPECT_EQ(boxes[0].owner, &main);
    EXPECT_EQ(dlg.list().rowCount(), kMaxPoolRows);
}

// Every shown row deleted, the rows past the bound are still the user's
// pool: 清空 asks and clears them too.
TEST_F(PoolWindowTest, ClearAsksWhenOnlyTheRowsPastTheBoundAreLeft) {
    ASSERT_TRUE(WriteKeptFile(data.poolFile, OverfullPool()));
    CCandidateDlg& dlg = Open();
    // Lets the box about the surplus rows come and then drops it, so the question is the only box
    // counted below.
    RunEventsFor(50);
    boxes.clear();
    while (pool->count() > 0) pool->Remove(pool->count() - 1);
    answers = {BoxAnswer::Yes};
    dlg.OnClear();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "确定清空所有股票吗？");
    // count() was 0 before the question, yet the pool was not empty: IsEmpty() also takes in the
    // rows past the bound. Saving the emptied pool removes the file instead of writing an empty
    // one.
    EXPECT_TRUE(pool->IsEmpty());
    EXPECT_TRUE(pool->Save());
    EXPECT_FALSE(QFile::exists(data.poolFile));
}

TEST_F(PoolWindowTest, AFailedWriteAndAVersionKeptAsideAreToldInABox) {
    // The folder the file would be in is a file: nothing can be written.
    const QString blocker = home.filePath("blocker");
    ASSERT_TRUE(WriteKeptFile(blocker, std::string("b")));
    CCandidateDlg& dlg = Open(blocker + "/pool");
    dlg.AddStock("600000\t浦发银行");
    // Save() returns false at once, but the box about it waits for the event loop.
    EXPECT_FALSE(pool->Save());
    RunEventsFor(50);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_TRUE(boxes[0].text.startsWith("无法保存股票池文件：\n" + blocker + "/pool\n（"))
        << boxes[0].text.toStdString();
    EXPECT_EQ(boxes[0].caption, "提示");
    // Trouble with saving is told over the pool window, unlike trouble with reading, which is told
    // over the main window.
    EXPECT_EQ(boxes[0].owner, &dlg);

    boxes.clear();
    const QString& path = data.poolFile;
    ASSERT_TRUE(WriteKeptFile(path, std::string("600000\tA\r\n")));
    Open();
    // Overwrites the file after the pool has read it, as another program would. The save then
    // finds contents it did not load; it still succeeds and the box tells where the pool went.
    ASSERT_TRUE(WriteKeptFile(path, std::string("000001\t另一台电脑\r\n")));
    // Goes through `window` because the second Open() destroyed the window that `dlg` refers to.
    window->AddStock("300750\tC");
    EXPECT_TRUE(pool->Save());
    RunEventsFor(50);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_TRUE(boxes[0].text.startsWith("股票池文件在本程序运行时被其他程序改动过。"))
        << boxes[0].text.toStdString();
    EXPECT_TRUE(boxes[0].text.endsWith("本程序中的股票池已保存到：\n" + path));
    EXPECT_EQ(boxes[0].owner, window.get());
}

TEST_F(PoolWindowTest, ARowWithControlCharactersIsPaintedOnItsOneLine) {
    CCandidateDlg& dlg = Open();
    dlg.show();
    // Straight into the pool: a row as a hand-edited file might hold it.
    pool->Add("600000\t浦发\n000001\t假名");
    const QImage odd = GrabList();
    pool->Clear();
    // The same row with a space in place of the line break and of the second tab. Equal pictures
    // mean both are painted as a space, while the first tab still separates code and name.
    pool->Add("600000\t浦发 000001 假名");
    EXPECT_EQ(odd, GrabList());
}

TEST_F(PoolWindowTest, RowsArePaintedInTwoColumnsWithoutShading) {
    CCandidateDlg& dlg = Open();
    dlg.AddStock("600000\t浦发银行");
    dlg.AddStock("NOTAB");
    dlg.list().setSelectedRow(0);
    dlg.show();
    const QImage image = GrabList();
    // Counts the pixels that are not black, the background colour, so 0 means nothing was painted
    // in the area.
    auto inkIn = [&](const QRect& area) {
        int ink = 0;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                if (QColor(image.pixel(x, y)) != QColor(0, 0, 0)) ++ink;
        return ink;
    };
    EXPECT_GT(inkIn(QRect(5, 5, 60, 16)), 0);       // row 0 code
    EXPECT_GT(inkIn(QRect(70, 5, 60, 16)), 0);      // row 0 name
    // A row without a tab is painted as a name: its first column stays empty and the text stands
    // in the second.
    EXPECT_EQ(inkIn(QRect(0, 24 + 5, 60, 16)), 0);  // row 1 has no first column
    EXPECT_GT(inkIn(QRect(70, 24 + 5, 60, 16)), 0);
    for (int x = 0; x < image.width(); ++x) {
        // With rows 24 pixels high, y 23 is the last line of row 0 and y 47 that of row 1. Only
        // the selected row has the yellow line, and it spans the full width.
        ASSERT_EQ(QColor(image.pixel(x, 23)), QColor(255, 255, 0)) << x;  // selection line
        ASSERT_EQ(QColor(image.pixel(x, 47)), QColor(0, 0, 0)) << x;
    }
    EXPECT_EQ(QColor(image.pixel(2, 30)), QColor(0, 0, 0));  // no shade on the second row
}

TEST_F(PoolWindowTest, TheWheelPagesThePoolList) {
    CCandidateDlg& dlg = Open();
    for (int i = 0; i < 100; ++i)
        dlg.AddStock(QStringLiteral("%1").arg(i, 6, 10, QLatin1Char('0')));
    dlg.show();
    // Adding leaves the list at its end: a hundred rows of 24 pixels make 2400, far more than the
    // 500 of the list.
    const int atEnd = dlg.list().scrollPos();
    ASSERT_GT(atEnd, 0);
    QWheelEvent up(QPointF(20, 20), dlg.mapToGlobal(QPointF(20, 20)), QPoint(), QPoint(0, 120),
                   Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(&dlg.list(), &up);
    // One notch of 120 moves by a whole visible page, not by a few rows.
    EXPECT_EQ(dlg.list().scrollPos(), atEnd - dlg.list().clientRect().height());
}

}  // namespace
}  // namespace tolvane::test
