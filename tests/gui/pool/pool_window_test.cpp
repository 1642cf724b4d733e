// The stock pool window: its list, commands, keys, file and docking.
#include "box_recorder.h"
#include "core/pool/pool_file.h"
#include "core/storage/data_folder.h"
#include "core/storage/kept_file.h"
#include "gui/pool/candidate_dlg.h"
#include "platform/gui/message_box.h"
#include "process_state.h"
#include "scoped_locale.h"
#include "wait.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QWheelEvent>

#include <deque>
#include <functional>
#include <memory>
#include <vector>

namespace tolvane::test {
namespace {

class PoolWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(utf8.ok());
        ASSERT_TRUE(home.isValid());
        ResetProcessState();
        SetupDataFolder(home.path());
        RecordMessageBoxes(boxes, &answers);
        main.setGeometry(400, 100, 460, 600);
    }
    void TearDown() override {
        pool.reset();
        ResetProcessState();
    }

    CCandidateDlg& Open() {
        pool = std::make_unique<CCandidateDlg>(
            &main, 500, [this](const QString& code, QWidget*) { opened.push_back(code); });
        return *pool;
    }

    QImage GrabList() {
        CSelfList& list = pool->list();
        return list.grab(list.clientRect()).toImage().convertToFormat(QImage::Format_RGB32);
    }

    ScopedLocale utf8{"C.UTF-8"};
    QTemporaryDir home;
    QWidget main;
    std::unique_ptr<CCandidateDlg> pool;
    std::vector<QString> opened;
    std::vector<BoxRequest> boxes;
    std::deque<BoxAnswer> answers;
};

TEST_F(PoolWindowTest, LaidOutFromItsTemplate) {
    CCandidateDlg& dlg = Open();
    EXPECT_EQ(dlg.windowTitle(), "股票池");
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_EQ(dlg.controlAs<QPushButton>(1005)->text(), "删除");
    EXPECT_EQ(dlg.controlAs<QPushButton>(1006)->text(), "清空");
    QLabel* hint = dlg.controlAs<QLabel>(1020);
    EXPECT_EQ(hint->text(), "对预警个股单击右键可添加");
    EXPECT_EQ(hint->palette().color(QPalette::WindowText), QColor(0, 0, 255));
    const QRect list = dlg.list().geometry();
    EXPECT_EQ(list.left(), 1);
    EXPECT_EQ(list.top(), 0);
    EXPECT_EQ(list.width(), dlg.width() - 2);
    EXPECT_EQ(list.height(), 500);
}

TEST_F(PoolWindowTest, ThePoolSurvivesARestartAndAnEmptyPoolRemovesTheFile) {
    CCandidateDlg& dlg = Open();
    dlg.AddStock("600000\t浦发银行");
    dlg.AddStock("600000\t另一个名字");
    dlg.AddStock("300750\t宁德时代");
    dlg.SavePool();
    QFile file(DataFolder().poolFile);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("600000\t浦发银行\r\n300750\t宁德时代\r\n"));
    file.close();

    pool.reset();
    CCandidateDlg& again = Open();
    ASSERT_EQ(again.list().rowCount(), 2);
    EXPECT_EQ(again.list().rowText(1), "300750\t宁德时代");

    answers = {BoxAnswer::Yes};
    again.OnClear();
    again.SavePool();
    EXPECT_FALSE(QFile::exists(DataFolder().poolFile));
}

TEST_F(PoolWindowTest, AFileWithDuplicatesAndEmptyLinesLoadsAsTheListShowsIt) {
    ASSERT_TRUE(WriteKeptFile(DataFolder().poolFile, "600000\tA\n\n600000\tB\n\n000001\tC\n"));
    CCandidateDlg& dlg = Open();
    ASSERT_EQ(dlg.list().rowCount(), 3);
    EXPECT_EQ(dlg.list().GetPoolText(), "600000\tA\n\n000001\tC\n");
}

TEST_F(PoolWindowTest, ClearAsksOnlyWhenThereIsSomethingToClear) {
    CCandidateDlg& dlg = Open();
    dlg.OnClear();
    EXPECT_TRUE(boxes.empty());
    dlg.AddStock("600000\tA");
    answers = {BoxAnswer::No};
    dlg.OnClear();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "确定清空所有股票吗？");
    EXPECT_EQ(boxes[0].caption, "提示");
    EXPECT_EQ(dlg.list().rowCount(), 1);
    answers = {BoxAnswer::Yes};
    dlg.OnClear();
    EXPECT_EQ(dlg.list().rowCount(), 0);
}

TEST_F(PoolWindowTest, DeleteKeyButtonAndMenuRemoveTheSelectedRow) {
    CCandidateDlg& dlg = Open();
    for (const char* r : {"600000\tA", "000001\tB", "300750\tC", "002415\tD"}) dlg.AddStock(r);
    dlg.show();
    QKeyEvent del(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
    QApplication::sendEvent(&dlg.list(), &del);  // nothing selected: nothing happens
    EXPECT_EQ(dlg.list().rowCount(), 4);

    dlg.list().setSelectedRow(0);
    QApplication::sendEvent(&dlg.list(), &del);
    dlg.list().setSelectedRow(0);
    dlg.controlAs<QPushButton>(1005)->click();
    dlg.list().setSelectedRow(1);
    EXPECT_TRUE(dlg.list().OnCommand(ID_DELETE_STOCK));
    EXPECT_EQ(dlg.list().GetPoolText(), "300750\tC\n");
    EXPECT_EQ(dlg.list().selectedRow(), -1);

    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(&dlg.list(), &enter);
    QApplication::sendEvent(&dlg, &enter);
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_EQ(dlg.list().rowCount(), 1);
}

TEST_F(PoolWindowTest, ADoubleClickOpensTheRowsCode) {
    CCandidateDlg& dlg = Open();
    dlg.AddStock("600000\t浦发银行");
    dlg.AddStock("");
    dlg.show();
    CSelfList& list = dlg.list();
    for (int row : {0, 1}) {
        QMouseEvent dbl(QEvent::MouseButtonDblClick, QPointF(80, 24 * row + 10),
                        list.mapToGlobal(QPointF(80, 24 * row + 10)), Qt::LeftButton,
                        Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&list, &dbl);
    }
    EXPECT_EQ(opened, (std::vector<QString>{"600000", ""}));
    EXPECT_EQ(list.selectedRow(), 1);
}

TEST_F(PoolWindowTest, AFullPoolSaysSo) {
    CCandidateDlg& dlg = Open();
    for (int i = 0; i < kMaxPoolRows; ++i)
        dlg.AddStock(QStringLiteral("%1").arg(i, 6, 10, QLatin1Char('0')));
    EXPECT_TRUE(boxes.empty());
    dlg.AddStock("999999\tX");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_TRUE(boxes[0].text.contains("5000"));
    EXPECT_EQ(dlg.list().rowCount(), kMaxPoolRows);
}

TEST_F(PoolWindowTest, DocksFourteenPixelsLeftOfTheMainWindow) {
    main.show();
    CCandidateDlg& dlg = Open();
    auto expectDocked = [&] {
        EXPECT_EQ(dlg.frameGeometry().right() + 1 + 14, main.frameGeometry().left());
        EXPECT_EQ(dlg.frameGeometry().top(), main.frameGeometry().top());
    };
    expectDocked();  // from the start, shown or not
    main.move(700, 150);
    dlg.OnDockTimer();
    expectDocked();
}

TEST_F(PoolWindowTest, DocksRightOfAMainWindowAtTheScreensLeftEdge) {
    main.show();
    ASSERT_NE(main.screen(), nullptr);
    const QRect screen = main.screen()->availableGeometry();
    main.move(screen.left(), screen.top() + 50);
    CCandidateDlg& dlg = Open();
    EXPECT_EQ(dlg.frameGeometry().left(), main.frameGeometry().right() + 1 + 14);
    EXPECT_EQ(dlg.frameGeometry().top(), main.frameGeometry().top());
    EXPECT_TRUE(screen.contains(dlg.frameGeometry().topLeft()));

    // Room on the left again: back to the left at the next tick.
    main.move(screen.left() + dlg.frameGeometry().width() + 14, screen.top() + 50);
    dlg.OnDockTimer();
    EXPECT_EQ(dlg.frameGeometry().right() + 1 + 14, main.frameGeometry().left());
    EXPECT_EQ(dlg.frameGeometry().left(), screen.left());
}

QByteArray FileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

TEST_F(PoolWindowTest, EveryChangeReachesTheFileWithinAMoment) {
    CCandidateDlg& dlg = Open();
    const QString& path = DataFolder().poolFile;
    dlg.AddStock("600000\t浦发银行");
    ASSERT_TRUE(WaitUntil([&] { return FileBytes(path) == "600000\t浦发银行\r\n"; }));
    dlg.AddStock("000001\t平安银行");
    ASSERT_TRUE(
        WaitUntil([&] { return FileBytes(path) == "600000\t浦发银行\r\n000001\t平安银行\r\n"; }));
    // The list's own menu deletes too.
    dlg.list().setSelectedRow(0);
    dlg.list().OnCommand(ID_DELETE_STOCK);
    ASSERT_TRUE(WaitUntil([&] { return FileBytes(path) == "000001\t平安银行\r\n"; }));
    answers = {BoxAnswer::Yes};
    dlg.OnClear();
    ASSERT_TRUE(WaitUntil([&] { return !QFile::exists(path); }));
}

TEST_F(PoolWindowTest, AFileThatCannotBeReadIsToldOnceAndNeverTouched) {
    struct Case {
        const char* name;
        std::function<bool(const QString&)> make;
    } cases[] = {
        {"a folder in its place", [](const QString& p) { return QDir().mkdir(p); }},
        {"a link to itself", [](const QString& p) { return QFile::link(p, p); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString& path = DataFolder().poolFile;
        ASSERT_TRUE(c.make(path));
        boxes.clear();
        CCandidateDlg& dlg = Open();
        RunEventsFor(50);
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_TRUE(boxes[0].text.contains(path)) << boxes[0].text.toStdString();
        EXPECT_EQ(boxes[0].caption, "提示");
        EXPECT_EQ(dlg.list().rowCount(), 0);
        // The rest works, but nothing is written over the user's file.
        dlg.AddStock("600000\t浦发银行");
        EXPECT_EQ(dlg.list().rowCount(), 1);
        RunEventsFor(kKeptFileDelayMs + 200);
        dlg.SavePool();
        answers = {BoxAnswer::Yes};
        dlg.OnClear();
        dlg.SavePool();
        pool.reset();
        const QFileInfo info(path);
        EXPECT_TRUE(info.isDir() || info.isSymLink());
        EXPECT_EQ(boxes.size(), 2u);  // only the question of 清空 came since
        if (info.isDir()) {
            ASSERT_TRUE(QDir().rmdir(path));
        } else {
            ASSERT_TRUE(QFile::remove(path));
        }
    }
}

// A pool file with three stocks past the pool's bound: "000000\t名" to "005002\t名".
QByteArray OverfullPool() {
    QByteArray file;
    for (int i = 0; i < kMaxPoolRows + 3; ++i)
        file += QStringLiteral("%1\t名\r\n").arg(i, 6, 10, QLatin1Char('0')).toUtf8();
    return file;
}

TEST_F(PoolWindowTest, RowsPastThePoolsCapacityAreToldAndWrittenBack) {
    const QByteArray file = OverfullPool();
    ASSERT_TRUE(WriteKeptFile(DataFolder().poolFile, file.toStdString()));
    CCandidateDlg& dlg = Open();
    RunEventsFor(50);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_TRUE(boxes[0].text.contains("3只")) << boxes[0].text.toStdString();
    EXPECT_EQ(dlg.list().rowCount(), kMaxPoolRows);
    // Saved unchanged, then after the user made room and added a stock: the
    // three rows never shown are still there, after the pool's rows.
    dlg.SavePool();
    EXPECT_EQ(FileBytes(DataFolder().poolFile), file);
    dlg.list().setSelectedRow(0);
    dlg.OnDelete();
    dlg.AddStock("999999\t新");
    dlg.SavePool();
    const QByteArray saved = FileBytes(DataFolder().poolFile);
    EXPECT_TRUE(saved.startsWith("000001\t名\r\n"));
    EXPECT_TRUE(
        saved.endsWith("004999\t名\r\n999999\t新\r\n005000\t名\r\n005001\t名\r\n"
                       "005002\t名\r\n"));
    // Emptying the pool empties the file.
    answers = {BoxAnswer::Yes};
    dlg.OnClear();
    dlg.SavePool();
    EXPECT_FALSE(QFile::exists(DataFolder().poolFile));
}

// Every shown row deleted, the rows past the bound are still the user's
// pool: 清空 asks and clears them too, so they do not come back at the next
// start.
TEST_F(PoolWindowTest, ClearingWithNoRowShownClearsTheRowsPastTheBound) {
    const QByteArray file = OverfullPool();
    ASSERT_TRUE(WriteKeptFile(DataFolder().poolFile, file.toStdString()));
    CCandidateDlg& dlg = Open();
    RunEventsFor(50);
    boxes.clear();
    dlg.list().ClearAll();  // as if each shown row had been deleted
    dlg.SavePool();
    EXPECT_EQ(FileBytes(DataFolder().poolFile), "005000\t名\r\n005001\t名\r\n005002\t名\r\n");
    answers = {BoxAnswer::Yes};
    dlg.OnClear();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "确定清空所有股票吗？");
    dlg.SavePool();
    EXPECT_FALSE(QFile::exists(DataFolder().poolFile));
    pool.reset();
    EXPECT_EQ(Open().list().rowCount(), 0);
}

TEST_F(PoolWindowTest, ARowWithControlCharactersIsPaintedOnItsOneLine) {
    CCandidateDlg& dlg = Open();
    dlg.show();
    // Straight into the list: a row as a hand-edited file might hold it.
    dlg.list().AddStock("600000\t浦发\n000001\t假名");
    const QImage odd = GrabList();
    dlg.list().ClearAll();
    dlg.list().AddStock("600000\t浦发 000001 假名");
    EXPECT_EQ(odd, GrabList());
}

TEST_F(PoolWindowTest, RowsArePaintedInTwoColumnsWithoutShading) {
    CCandidateDlg& dlg = Open();
    dlg.AddStock("600000\t浦发银行");
    dlg.AddStock("NOTAB");
    dlg.list().setSelectedRow(0);
    dlg.show();
    const QImage image = GrabList();
    auto inkIn = [&](const QRect& area) {
        int ink = 0;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                if (QColor(image.pixel(x, y)) != QColor(0, 0, 0)) ++ink;
        return ink;
    };
    EXPECT_GT(inkIn(QRect(5, 5, 60, 16)), 0);       // row 0 code
    EXPECT_GT(inkIn(QRect(70, 5, 60, 16)), 0);      // row 0 name
    EXPECT_EQ(inkIn(QRect(0, 24 + 5, 60, 16)), 0);  // row 1 has no first column
    EXPECT_GT(inkIn(QRect(70, 24 + 5, 60, 16)), 0);
    for (int x = 0; x < image.width(); ++x) {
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
    const int atEnd = dlg.list().scrollPos();
    ASSERT_GT(atEnd, 0);
    QWheelEvent up(QPointF(20, 20), dlg.mapToGlobal(QPointF(20, 20)), QPoint(), QPoint(0, 120),
                   Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(&dlg.list(), &up);
    EXPECT_EQ(dlg.list().scrollPos(), atEnd - dlg.list().clientRect().height());
}

}  // namespace
}  // namespace tolvane::test
