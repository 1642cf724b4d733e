// The fund chart window and its two dialogs over the fund book: entry and
// title checks, the book's changes reaching the chart, the scroll range,
// delete by hover and D, reset, and the boxes it shows for the book's file.
#include "core/fund/chart_geometry.h"
#include "core/fund/fund_book.h"
#include "core/platform/clock.h"
#include "core/storage/data_folder.h"
#include "core/storage/kept_file.h"
#include "gui/dialog/calendar_popup.h"
#include "gui/fund/add_record_dlg.h"
#include "gui/fund/finance_dlg.h"
#include "gui/fund/set_title_dlg.h"
#include "gui/platform/message_box.h"
#include "wait.h"
#include "window_test.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QCalendarWidget>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTest>

#include <memory>
#include <string>
#include <vector>

namespace tolvane::test {
namespace {

// Runs the chart window and its two dialogs against a real journal file and checks what reaches
// the book, the screen, the message boxes and the file's bytes. Open() builds the book, puts a
// window on it and only then loads, so the load's results pass through the same route as later
// changes. The tests then act through numbered controls, sent mouse and key events, or the book
// itself. Shown boxes are collected in boxes, and a question takes its reply from answers, or No
// when none is queued. The window refers to the book, so it must be destroyed before it.
class FundWindowTest : public WindowTest {
protected:
    // Today is pinned to 2026-12-15 so that the entry dialog's starting date can be compared with
    // a fixed value. It has to be set before a test calls Open(), because the dialog takes the
    // date when it is made.
    void SetUp() override {
        WindowTest::SetUp();
        SetTodayOverride(std::string("20261215"));
    }
    // The window is built on a reference to the book, so it goes first; both are gone before the
    // base class takes its own fixtures down.
    void TearDown() override {
        chart.reset();
        book.reset();
        WindowTest::TearDown();
    }

    // The book of the file at `path` (the data folder's "fin" by default)
    // and its window, made and read as the main window does.
    CFinanceDlg& Open(const QString& path = QString()) {
        // A second Open() in one test destroys the previous pair in the same order. References to
        // the old window or its dialogs dangle from here on.
        chart.reset();
        book.reset();
        book = std::make_unique<FundBook>(path.isEmpty() ? data.finFile : path);
        chart = std::make_unique<CFinanceDlg>(&main, *book);
        book->Load();
        return *chart;
    }
    // Opening for writing truncates, so the bytes replace the whole file, and without text mode
    // the \r\n line ends arrive unchanged. A failed ASSERT returns from this helper only; the
    // calling test goes on.
    void WriteFin(const QByteArray& bytes) {
        QFile f(data.finFile);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // A file that is absent and one that is empty both give an empty array.
    QByteArray ReadFin() {
        QFile f(data.finFile);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // Moves the mouse over the chart and paints, as a real move does.
    void HoverAt(QPoint at) {
        QMouseEvent move(QEvent::MouseMove, QPointF(at), chart->mapToGlobal(QPointF(at)),
                         Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        // The move alone does not settle what is hovered: that is worked out while painting. The
        // grab forces a paint, even of a window that was never shown, so hoveredDate() is current
        // afterwards.
        QApplication::sendEvent(chart.get(), &move);
        chart->grab();
    }
    // Sent straight to the window, so the key needs neither focus nor a visible window.
    void PressD() {
        QKeyEvent d(QEvent::KeyPress, Qt::Key_D, Qt::NoModifier, QStringLiteral("d"));
        QApplication::sendEvent(chart.get(), &d);
    }
    std::vector<QString> Dates() {
        std::vector<QString> dates;
        for (const FundRecord& r : book->journal().records()) dates.push_back(r.date);
        return dates;
    }
    // How many records the chart shows at once.
    int Fit() const { return (chart->width() - 180) / 20 + 1; }

    // Declared before chart because it is the chart's parent: members are destroyed in reverse
    // order, so the child has left its parent by then and is not deleted twice.
    QWidget main;
    std::unique_ptr<FundBook> book;
    std::unique_ptr<CFinanceDlg> chart;
};

TEST_F(FundWindowTest, SizedToTheScreenWithTheControlStripBelowTheChart) {
    CFinanceDlg& dlg = Open();
    const QSize screen = QGuiApplication::primaryScreen()->geometry().size();
    EXPECT_EQ(dlg.windowTitle(), "资金走势图");
    EXPECT_EQ(dlg.size(), screen - QSize(100, 100));
    const int w = dlg.width(), h = dlg.height();
    EXPECT_EQ(dlg.chartHeight(), h - 50);
    // The strip is 50 pixels high. The bar takes the upper 20, the buttons start 2 pixels below it
    // and end 3 above the window's edge. Across, each button starts 82 pixels after the one
    // before: 80 of width and a gap of 2.
    EXPECT_EQ(dlg.scrollBar()->geometry(), QRect(0, h - 50, w, 20));
    EXPECT_EQ(dlg.control(1007)->geometry(), QRect(2, h - 28, 80, 25));
    EXPECT_EQ(dlg.control(1004)->geometry(), QRect(84, h - 28, 80, 25));
    EXPECT_EQ(dlg.control(1008)->geometry(), QRect(166, h - 28, 80, 25));
    EXPECT_EQ(dlg.controlAs<QPushButton>(1007)->text(), "添加记录");
    EXPECT_EQ(dlg.controlAs<QPushButton>(1004)->text(), "设置标题");
    EXPECT_EQ(dlg.controlAs<QPushButton>(1008)->text(), "重置");
    QLabel* hint = dlg.controlAs<QLabel>(1020);
    EXPECT_EQ(hint->geometry(), QRect(250, h - 25, 500, 20));
    EXPECT_EQ(hint->text(), "将光标移到需要删除的记录上面，按键盘'D'即可删除");
    EXPECT_EQ(hint->palette().color(QPalette::WindowText), QColor(0, 0, 255));
    // Addresses are compared: the window must work on this very book, not on a copy.
    EXPECT_EQ(&dlg.book(), book.get());
    // No file yet: the default title, no records; the strip is white.
    EXPECT_EQ(book->journal().title(), "资金走势图");
    EXPECT_EQ(book->journal().count(), 0);
    const QImage image = dlg.grab().toImage();
    EXPECT_EQ(image.pixelColor(w - 5, h - 5), QColor(Qt::white));
    EXPECT_EQ(image.pixelColor(w - 5, 5), QColor(Qt::black));
}

// The journal is read once the window observes the book: its newest
// records are in view from the start.
TEST_F(FundWindowTest, AJournalReadAtStartIsChartedWithTheNewestInView) {
    const QSize screen = QGuiApplication::primaryScreen()->geometry().size();
    // The same sum as Fit(), taken from the screen because the file must be written before there
    // is a window to measure. A 1280-pixel screen gives a window of 1180 and (1180 - 180) / 20 + 1
    // = 51 points.
    const int fit = (screen.width() - 100 - 180) / 20 + 1;
    QByteArray fin = "我的资金\r\n";
    // The dates only need to be distinct strings: on a wide screen the day runs past 31, and the
    // count below expects every line to be kept.
    for (int i = 0; i < fit + 5; ++i)
        fin += QStringLiteral("2024-01-%1\t%2\t无\r\n")
                   .arg(i + 1, 2, 10, QLatin1Char('0'))
                   .arg(800 + i)
                   .toUtf8();
    WriteFin(fin);
    CFinanceDlg& dlg = Open();
    ASSERT_EQ(Fit(), fit);
    EXPECT_EQ(book->journal().title(), "我的资金");
    EXPECT_EQ(book->journal().count(), fit + 5);
    // Five records more than fit leave five scroll positions after 0, and the last of them shows
    // the newest record.
    EXPECT_EQ(dlg.scrollBar()->maximum(), 5);
    EXPECT_EQ(dlg.scrollBar()->value(), 5);
    EXPECT_EQ(dlg.firstVisible(), 5);
    // A window made over a book already read shows it the same way.
    chart = std::make_unique<CFinanceDlg>(&main, *book);
    // Checked through chart, since dlg still refers to the window that was just replaced.
    EXPECT_EQ(chart->firstVisible(), 5);
}

TEST_F(FundWindowTest, AFileThatCannotBeReadIsToldOnceOverTheMainWindow) {
    // A folder under the file's name exists but cannot be opened as a file, which makes the read
    // fail without touching permissions.
    ASSERT_TRUE(QDir().mkdir(data.finFile));  // a folder in its place
    Open();
    // Loading must not open the box itself. It is left to the event loop, so it appears only once
    // events run.
    EXPECT_TRUE(boxes.empty());  // once the program is up
    RunEventsFor(50);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "无法读取资金记录文件：\n" + data.finFile +
                                 "\n（这是一个文件夹）\n\n" +
                                 "本次运行不会改写或删除这个文件，对资金记录的改动不会保存。");
    EXPECT_EQ(boxes[0].caption, "提示");
    // A failed read belongs to the main window, while the write messages in the next test belong
    // to the chart.
    EXPECT_EQ(boxes[0].owner, &main);
    EXPECT_EQ(book->journal().title(), "资金走势图");
    // The chart works, and tells nothing more.
    book->AddRecord("2024-03-01", 800, "无");
    EXPECT_EQ(book->journal().count(), 1);
    // Waits past the delay of the automatic write, so that this write and the explicit Save() both
    // had their chance to show a second box. Save() returns false because a file that could not be
    // read must not be overwritten.
    RunEventsFor(kKeptFileDelayMs + 200);
    EXPECT_FALSE(book->Save());
    EXPECT_EQ(boxes.size(), 1u);
}

TEST_F(FundWindowTest, AFailedWriteAndAVersionKeptAsideAreToldInABox) {
    // The folder the file would be in is a file: nothing can be written.
    const QString blocker = home.filePath("blocker");
    // With a plain file at this path, nothing below it can be created, so each attempt to write
    // blocker/fin fails.
    ASSERT_TRUE(WriteKeptFile(blocker, std::string("b")));
    CFinanceDlg& dlg = Open(blocker + "/fin");
    book->AddRecord("2024-03-01", 800, "无");
    EXPECT_FALSE(book->Save());
    RunEventsFor(50);
    // Exactly one box: loading from the same impossible path counted as having no file yet and
    // said nothing.
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_TRUE(boxes[0].text.startsWith("无法保存资金记录文件：\n" + blocker + "/fin\n（"))
        << boxes[0].text.toStdString();
    EXPECT_EQ(boxes[0].caption, "提示");
    EXPECT_EQ(boxes[0].owner, &dlg);

    boxes.clear();
    // The book reads this version. The second WriteFin then changes the file behind its back, so
    // Save() meets contents it neither read nor wrote. It still succeeds, with the book's own
    // records going to the usual path and the box telling of the other version.
    WriteFin("资金\r\n");
    Open();
    WriteFin("资金\r\n2024-03-02\t900\t另一台电脑\r\n");
    book->AddRecord("2024-03-05", 1000, "加仓");
    EXPECT_TRUE(book->Save());
    RunEventsFor(50);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_TRUE(boxes[0].text.startsWith("资金记录文件在本程序运行时被其他程序改动过。"))
        << boxes[0].text.toStdString();
    EXPECT_TRUE(boxes[0].text.endsWith("本程序中的资金记录已保存到：\n" + data.finFile));
    EXPECT_EQ(boxes[0].owner, chart.get());
}

TEST_F(FundWindowTest, ANotePastedWithALineBreakStaysOneRecord) {
    CFinanceDlg& dlg = Open();
    CAddRecordDlg& add = *dlg.addRecordDlg();
    add.controlAs<QDateEdit>(1029)->setDate(QDate(2024, 3, 1));
    add.controlAs<QLineEdit>(1006)->setText("800");
    // Line breaks separate records and tabs separate fields in the file, so either one inside a
    // note would split it on the next read. Both come out as spaces, and reopening the file finds
    // one record rather than a second dated 2024-03-09.
    add.controlAs<QLineEdit>(1026)->setText("加仓\n2024-03-09\t1");
    add.controlAs<QPushButton>(1004)->click();
    ASSERT_TRUE(book->Save());
    EXPECT_EQ(ReadFin(), QByteArray("资金走势图\r\n2024-03-01\t800\t加仓 2024-03-09 1\r\n"));
    Open();
    EXPECT_EQ(book->journal().count(), 1);
}

TEST_F(FundWindowTest, TheScrollRangeKeepsTheNewestRecordsInView) {
    CFinanceDlg& dlg = Open();
    const int fit = Fit();
    for (int i = 0; i < fit + 9; ++i)
        book->AddRecord(QStringLiteral("2024-01-%1").arg(i + 1, 2, 10, QLatin1Char('0')), i, "无");
    EXPECT_EQ(dlg.scrollBar()->minimum(), 0);
    EXPECT_EQ(dlg.scrollBar()->maximum(), 9);
    EXPECT_EQ(dlg.scrollBar()->value(), 9);
    EXPECT_EQ(dlg.firstVisible(), 9);
    // Line and page moves, kept inside the range.
    dlg.scrollBar()->triggerAction(QAbstractSlider::SliderSingleStepSub);
    EXPECT_EQ(dlg.firstVisible(), 8);
    // From 8 a page up stops at 0, and from 0 a page down stops at 9: a page is longer than the
    // range here, so both moves end at a limit.
    dlg.scrollBar()->triggerAction(QAbstractSlider::SliderPageStepSub);
    EXPECT_EQ(dlg.firstVisible(), 0);
    dlg.scrollBar()->triggerAction(QAbstractSlider::SliderPageStepAdd);
    EXPECT_EQ(dlg.firstVisible(), 9);
    // Deleting one shrinks the range again, at its end.
    dlg.scrollBar()->setValue(3);
    // One record fewer leaves fit + 8, so the maximum is 8. The view does not stay at 3: the
    // change to the book takes it to the newest records.
    book->DeleteRecord("2024-01-01");
    EXPECT_EQ(dlg.scrollBar()->maximum(), 8);
    EXPECT_EQ(dlg.firstVisible(), 8);
}

TEST_F(FundWindowTest, DOverAPointAsksAndDeletesThatRecord) {
    CFinanceDlg& dlg = Open();
    book->AddRecord("2024-03-01", 800, "无");
    book->AddRecord("2024-03-02", 950, "加仓");
    dlg.show();
    // The x axis lies 100 pixels above the chart's lower edge, so axisY - 20 is a height inside
    // the plot.
    const int axisY = dlg.chartHeight() - 100;
    // D with nothing hovered does nothing.
    HoverAt(QPoint(5, 5));
    EXPECT_TRUE(dlg.hoveredDate().isEmpty());
    PressD();
    EXPECT_TRUE(boxes.empty());

    // The second point lies 80 px right of the first.
    HoverAt(QPoint(80 + 80 + 10, axisY - 20));
    EXPECT_EQ(dlg.hoveredDate(), "2024-03-02");
    PressD();  // answered No
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "是否删除日期为 2024-03-02 的数据？");
    EXPECT_EQ(boxes[0].caption, "提示");
    EXPECT_EQ(boxes[0].buttons, BoxButtons::YesNo);
    EXPECT_EQ(book->journal().count(), 2);
    answers = {BoxAnswer::Yes};
    // Shift changes the key's text to a capital D but not its key code, and the deletion must work
    // either way.
    QKeyEvent shiftD(QEvent::KeyPress, Qt::Key_D, Qt::ShiftModifier, QStringLiteral("D"));
    QApplication::sendEvent(&dlg, &shiftD);
    EXPECT_EQ(Dates(), std::vector<QString>{"2024-03-01"});
    // The point that went is no longer hovered once the chart is painted again.
    dlg.grab();
    EXPECT_TRUE(dlg.hoveredDate().isEmpty());
}

TEST_F(FundWindowTest, ResetAsksOnlyWithRecordsAndKeepsTheScrollRangeAndTheFile) {
    // A title line alone is a complete journal: it loads as a title with no records, which is also
    // what the file holds again after the reset is saved.
    WriteFin("标题\r\n");
    CFinanceDlg& dlg = Open();
    dlg.controlAs<QPushButton>(1008)->click();
    EXPECT_TRUE(boxes.empty());

    const int fit = Fit();
    for (int i = 0; i < fit + 2; ++i)
        book->AddRecord(QStringLiteral("2024-02-%1").arg(i + 1, 2, 10, QLatin1Char('0')), 5, "无");
    dlg.controlAs<QPushButton>(1008)->click();  // answered No
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "重置后所有记录全部删除，请谨慎操作，确定要重置吗？");
    EXPECT_EQ(book->journal().count(), fit + 2);
    answers = {BoxAnswer::Yes};
    dlg.controlAs<QPushButton>(1008)->click();
    EXPECT_EQ(book->journal().count(), 0);
    EXPECT_EQ(book->journal().title(), "标题");
    // Emptying the journal leaves the range of the fit + 2 records in place. The next record
    // recomputes it, and one record that fits gives 0.
    EXPECT_EQ(dlg.scrollBar()->maximum(), 2);  // until the next record
    ASSERT_TRUE(book->Save());
    EXPECT_EQ(ReadFin(), QByteArray("标题\r\n"));
    book->AddRecord("2024-05-01", 1, "无");
    EXPECT_EQ(dlg.scrollBar()->maximum(), 0);
}

TEST_F(FundWindowTest, EntryDialogChecksItsInputAndKeepsItForNextTime) {
    CFinanceDlg& dlg = Open();
    CAddRecordDlg& add = *dlg.addRecordDlg();
    EXPECT_EQ(add.windowTitle(), "添加记录");
    auto* date = add.controlAs<QDateEdit>(1029);
    auto* value = add.controlAs<QLineEdit>(1006);
    auto* note = add.controlAs<QLineEdit>(1026);
    ASSERT_TRUE(date && value && note);
    EXPECT_EQ(date->date(), QDate(2026, 12, 15));  // the day it was made
    EXPECT_TRUE(date->calendarPopup());
    EXPECT_EQ(add.controlAs<QPushButton>(1004)->text(), "添加");
    EXPECT_EQ(add.controlAs<QPushButton>(1005)->text(), "取消");

    // The accepted row must stay last, because the refused ones check that the journal is still
    // empty. The note limit counts characters, not bytes: 30 of these take 90 bytes in UTF-8 and
    // pass, 31 are refused. The largest value allowed is the top of a 32-bit int, and a longer
    // number gets a box instead of wrapping round.
    struct Case {
        const char* value;
        QString note;
        const char* box;  // "" when accepted
    } cases[] = {
        {"", "", "今日资金总值不能为空"},
        {"100", QString(31, QChar(0x5b57)), "备注不能超过30字"},
        {"99999999999", "", "今日资金总值不能超过2147483647"},
        {"2147483647", QString(30, QChar(0x5b57)), ""},
    };
    dlg.controlAs<QPushButton>(1007)->click();
    EXPECT_TRUE(add.isVisible());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        boxes.clear();
        // An accepted entry hides the dialog and a refused one leaves it open, so each row starts
        // by showing it again.
        add.show();
        value->setText(c.value);
        note->setText(c.note);
        add.controlAs<QPushButton>(1004)->click();
        if (*c.box) {
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_EQ(boxes[0].text, c.box);
            EXPECT_EQ(boxes[0].caption, "提示");
            EXPECT_EQ(boxes[0].owner, &add);
            EXPECT_TRUE(add.isVisible());
            EXPECT_EQ(book->journal().count(), 0);
        } else {
            EXPECT_TRUE(boxes.empty());
            EXPECT_FALSE(add.isVisible());
        }
    }
    ASSERT_EQ(book->journal().count(), 1);
    EXPECT_EQ(book->journal().records()[0].date, "2026-12-15");
    EXPECT_EQ(book->journal().records()[0].value, 2147483647);

    // An empty note is stored as 无; the same date again replaces the record;
    // the inputs stay for next time.
    date->setDate(QDate(2024, 3, 5));
    value->setText("800");
    note->clear();
    // Called directly while the dialog is hidden; the fields are read the same way.
    add.OnAdd();
    date->setDate(QDate(2024, 3, 5));
    value->setText("900");
    note->setText("加仓");
    add.OnAdd();
    // Three entries, two dates: the second for 2024-03-05 replaced the first. That record is at
    // index 0 although 2026-12-15 was entered earlier, since the journal is ordered by date.
    ASSERT_EQ(book->journal().count(), 2);
    EXPECT_EQ(book->journal().records()[0].date, "2024-03-05");
    EXPECT_EQ(book->journal().records()[0].value, 900);
    EXPECT_EQ(book->journal().records()[0].note, "加仓");
    dlg.OnAddRecord();
    EXPECT_EQ(date->date(), QDate(2024, 3, 5));
    EXPECT_EQ(value->text(), "900");
    EXPECT_EQ(note->text(), "加仓");
    // Digits only, and 取消 keeps what was typed.
    value->clear();
    // Typed key by key so that the field can refuse single characters: x and - are dropped, and 1,
    // 2 and 3 remain.
    QTest::keyClicks(value, "1x2-3");
    EXPECT_EQ(value->text(), "123");
    add.controlAs<QPushButton>(1005)->click();
    EXPECT_FALSE(add.isVisible());
    EXPECT_EQ(value->text(), "123");
    EXPECT_EQ(book->journal().count(), 2);

    // Enter presses nothing; Esc hides.
    add.show();
    // A QDialog normally clicks its default button on Return. The fields hold a valid entry for
    // 2024-03-05, which would replace that record and leave the count at 2, so the dialog staying
    // visible is what shows that nothing was added.
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(value, &enter);
    EXPECT_TRUE(add.isVisible());
    EXPECT_EQ(book->journal().count(), 2);
}

TEST(CalendarPopupTest, OpensUnderTheFieldAlignedRightAndStaysOnTheScreen) {
    const QRect screen(0, 0, 1280, 1024);
    const QSize popup(250, 200);
    // Aligned right, x is the field's left plus its width less the popup's: 600 + 150 - 250 = 500,
    // with y just below at 300 + 22 = 322. At y 900 the popup would end at 1122, past 1024, so it
    // goes above: 900 - 200 = 700. At the sides x is clamped: -90 becomes 0, and 1100 becomes 1280
    // - 250 = 1030.
    struct Case {
        const char* name;
        QRect field;
        QPoint at;
    } cases[] = {
        {"room below: right edges aligned", QRect(600, 300, 150, 22), QPoint(500, 322)},
        {"no room below: above the field", QRect(600, 900, 150, 22), QPoint(500, 700)},
        {"near the left edge: pulled in", QRect(10, 300, 150, 22), QPoint(0, 322)},
        {"past the right edge: pulled in", QRect(1200, 300, 150, 22), QPoint(1030, 322)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CalendarPopupPosition(c.field, popup, screen), c.at);
    }
}

TEST_F(FundWindowTest, TheDatePickersCalendarOpensAlignedToItsRightEdge) {
    CFinanceDlg& dlg = Open();
    CAddRecordDlg& add = *dlg.addRecordDlg();
    add.show();
    auto* date = add.controlAs<QDateEdit>(1029);
    // Opened as the user opens it: a click on the arrow at the field's right end.
    QTest::mouseClick(date, Qt::LeftButton, {}, QPoint(date->width() - 4, date->height() / 2));
    // The calendar sits inside a popup window of its own, and it is that window's frame which has
    // to line up with the field.
    QWidget* popup = date->calendarWidget()->window();
    ASSERT_TRUE(popup->isVisible());
    const QRect field(date->mapToGlobal(QPoint(0, 0)), date->size());
    EXPECT_EQ(popup->frameGeometry().right(), field.right());
    // QRect::bottom() is the last row inside the rectangle, so the popup starts one row further
    // down. This expects the screen to have room below the field.
    EXPECT_EQ(popup->frameGeometry().top(), field.bottom() + 1);
    popup->hide();
}

TEST_F(FundWindowTest, TitleDialogChecksLengthAndRetitlesTheChart) {
    CFinanceDlg& dlg = Open();
    CSetTitleDlg& title = *dlg.setTitleDlg();
    EXPECT_EQ(title.windowTitle(), "设置标题");
    auto* edit = title.controlAs<QLineEdit>(1006);
    dlg.controlAs<QPushButton>(1004)->click();
    EXPECT_TRUE(title.isVisible());
    // Opening through the button fills the field with the book's title. The loop below calls
    // show() directly and sets its own text.
    EXPECT_EQ(edit->text(), "资金走势图");  // the present title to start from

    // Refused rows come first because they check that the default title is still in place. Twenty
    // characters is the longest title accepted, and 21 must leave both title and dialog as they
    // were.
    struct Case {
        QString text;
        const char* box;
    } cases[] = {
        {"", "标题不能为空"},
        {QString(21, QChar(0x8d44)), "标题不能超过20个字"},
        {QString(20, QChar(0x8d44)), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.box);
        boxes.clear();
        title.show();
        edit->setText(c.text);
        title.controlAs<QPushButton>(1004)->click();
        if (*c.box) {
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_EQ(boxes[0].text, c.box);
            EXPECT_EQ(boxes[0].caption, "提示");
            EXPECT_TRUE(title.isVisible());
            EXPECT_EQ(book->journal().title(), "资金走势图");
        } else {
            EXPECT_TRUE(boxes.empty());
            EXPECT_FALSE(title.isVisible());
            EXPECT_EQ(book->journal().title(), c.text);
        }
    }
}

}  // namespace
}  // namespace tolvane::test
