/*
 * Shows the fund journal as a chart and turns the user's actions into calls on the FundBook. The
 * child dialogs, the reset button and the D key change the book; its changed signal then refreshes
 * the scroll range and asks for a repaint, which reads the journal afresh. Painting also yields
 * the hovered date that the D key uses, so a cursor move affects deletion only after the next
 * paint. Trouble with the journal's file arrives as signals and is shown as messages.
 */
#include "gui/fund/finance_dlg.h"

#include "core/fund/chart_geometry.h"
#include "core/storage/kept_file.h"
#include "gui/fund/add_record_dlg.h"
#include "gui/fund/fund_chart_painter.h"
#include "gui/fund/set_title_dlg.h"
#include "gui/platform/message_box.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>

namespace tolvane {

namespace {

const DialogTemplate& FinanceTemplate() {
    using K = ControlKind;
    // The controls' places are worked out from the window's size (LayOut).
    static const DialogTemplate t{
        109,
        QStringLiteral("资金走势图"),
        400,
        300,
        {
            {IDC_FUND_ADD, K::PushButton, QStringLiteral("添加记录"), 0, 0, 40, 14},
            {IDC_FUND_TITLE, K::PushButton, QStringLiteral("设置标题"), 0, 0, 40, 14},
            {IDC_FUND_RESET, K::PushButton, QStringLiteral("重置"), 0, 0, 40, 14},
            {IDC_FUND_SCROLL, K::HScrollBar, QString(), 0, 0, 400, 10},
            {IDC_FUND_HINT, K::StaticLeft,
             QStringLiteral("将光标移到需要删除的记录上面，按键盘'D'即可删除"), 0, 0, 250, 10},
        }};
    return t;
}

// %1 takes the file's path and %2 the reason, in the order ObserveBook passes them.
const QString kJournalUnreadable = QStringLiteral(
    "无法读取资金记录文件：\n%1\n（%2）\n\n本次运行不会改写或删除这个文件，"
    "对资金记录的改动不会保存。");

constexpr int kControlStrip = 50;  // below the chart area
constexpr int kScreenMargin = 100;

}  // namespace

// Both child dialogs have this window as parent, so Qt deletes them with it and their callbacks
// can capture this. They reach the book through the m_book reference.
CFinanceDlg::CFinanceDlg(QWidget* owner, FundBook& book)
    : CPopupDlg(FinanceTemplate(), owner),
      m_book(book),
      m_setTitleDlg(new CSetTitleDlg(this, [this](const QString& t) { m_book.SetChartTitle(t); })),
      m_addRecordDlg(new CAddRecordDlg(
          this, [this](const QString& d, int v, const QString& n) { m_book.AddRecord(d, v, n); })) {
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        const QSize size = screen->geometry().size();
        // Replaces the size from the template: a 1920x1080 screen gives 1820x980. It has to
        // precede CentreOnScreen and LayOut, which both work from the current size.
        setFixedSize(size.width() - kScreenMargin, size.height() - kScreenMargin);
    }
    CentreOnScreen();
    LayOut();
    // Without tracking, Qt reports moves only while a button is held, and the crosshair would not
    // follow the cursor.
    setMouseTracking(true);
    // The chart covers the whole client area: nothing to erase first.
    setAttribute(Qt::WA_OpaquePaintEvent);

    QScrollBar* bar = scrollBar();
    bar->setSingleStep(1);
    bar->setPageStep(10);
    connect(bar, &QScrollBar::valueChanged, this, [this](int value) {
        m_firstVisible = value;
        UpdateChart();
    });
    connect(controlAs<QPushButton>(IDC_FUND_ADD), &QPushButton::clicked, this,
            [this] { OnAddRecord(); });
    connect(controlAs<QPushButton>(IDC_FUND_TITLE), &QPushButton::clicked, this,
            [this] { OnSetTitle(); });
    connect(controlAs<QPushButton>(IDC_FUND_RESET), &QPushButton::clicked, this,
            [this] { OnReset(); });

    ObserveBook();
    UpdateScrollRange();
}

// A signal emitted before these connections exist is lost, so a Load whose failure should be
// reported must run after the window is constructed.
void CFinanceDlg::ObserveBook() {
    connect(&m_book, &FundBook::changed, this, [this](FundBook::Change change) {
        // After a reset the scroll range stays until the next record is added.
        if (change != FundBook::Change::Reset && change != FundBook::Change::Retitled)
            UpdateScrollRange();
        // Repaints for every kind of change, including a new title or a reset, which leave the
        // scroll range alone.
        update();
    });
    const auto tell = [this](const QString& text) {
        ShowMessageBox(this, text, kCaptionNotice, BoxButtons::Ok);
    };
    connect(&m_book, &FundBook::writeFailed, this, [this, tell](const QString& reason) {
        tell(NotSavedNotice(QStringLiteral("资金记录"), m_book.path(), reason));
    });
    connect(&m_book, &FundBook::keptAside, this, [this, tell](const QString& aside) {
        tell(KeptAsideNotice(QStringLiteral("资金记录"), aside, m_book.path()));
    });
    connect(&m_book, &FundBook::fileUnreadable, this,
            [this](const QString& path, const QString& reason) {
                const QString text = kJournalUnreadable.arg(QDir::toNativeSeparators(path), reason);
                // Once the program is up: the main window is not shown yet.
                ShowNoticeLater(parentWidget() ? parentWidget() : this, text);
            });
}

// Rows are counted up from the bottom edge. With a height of 980 the scroll bar covers 930 to 950
// and the buttons 952 to 977, inside the 50 pixel strip.
void CFinanceDlg::LayOut() {
    const int w = width();
    const int h = height();
    scrollBar()->setGeometry(0, h - kControlStrip, w, 20);
    control(IDC_FUND_ADD)->setGeometry(2, h - 28, 80, 25);
    control(IDC_FUND_TITLE)->setGeometry(84, h - 28, 80, 25);
    control(IDC_FUND_RESET)->setGeometry(166, h - 28, 80, 25);
    QLabel* hint = controlAs<QLabel>(IDC_FUND_HINT);
    hint->setGeometry(250, h - 25, 500, 20);
    QPalette palette = hint->palette();
    palette.setColor(QPalette::WindowText, QColor(0, 0, 255));
    hint->setPalette(palette);
}

int CFinanceDlg::chartHeight() const { return height() - kControlStrip; }

QScrollBar* CFinanceDlg::scrollBar() const { return controlAs<QScrollBar>(IDC_FUND_SCROLL); }

void CFinanceDlg::UpdateScrollRange() {
    const int max = ScrollMaximum(width(), m_book.journal().count());
    QScrollBar* bar = scrollBar();
    // Setting the range and value would otherwise emit valueChanged and repaint midway. With
    // signals blocked the handler does not run, so m_firstVisible is set by hand below and the
    // repaint is left to the caller.
    const QSignalBlocker quiet(bar);
    bar->setRange(0, max);
    bar->setValue(max);
    m_firstVisible = max;
}

void CFinanceDlg::OnAddRecord() {
    m_addRecordDlg->show();
    m_addRecordDlg->raise();
    m_addRecordDlg->activateWindow();
}

void CFinanceDlg::OnSetTitle() {
    // Loaded from the journal at each opening, unlike the record dialog, which keeps its last
    // inputs.
    m_setTitleDlg->setTitleText(m_book.journal().title());
    m_setTitleDlg->show();
    m_setTitleDlg->raise();
    m_setTitleDlg->activateWindow();
}

void CFinanceDlg::OnReset() {
    if (m_book.journal().count() == 0) return;
    if (ShowMessageBox(this, QStringLiteral("重置后所有记录全部删除，请谨慎操作，确定要重置吗？"),
                       kCaptionNotice, BoxButtons::YesNo) == BoxAnswer::Yes) {
        m_book.Reset();
    }
}

// Limits the repaint to the chart, since scrolling and cursor moves change nothing in the strip
// below.
void CFinanceDlg::UpdateChart() { update(0, 0, width(), chartHeight()); }

void CFinanceDlg::paintEvent(QPaintEvent* /*event*/) {
    // Drawn off screen and copied in one piece: a repaint on every mouse
    // move must not flicker.
    QImage chart(width(), chartHeight(), QImage::Format_RGB32);
    {
        // The inner block ends this painter before the finished image is copied to the window.
        QPainter picture(&chart);
        m_hoveredDate = PaintFundChart(picture, m_book.journal(),
                                       {width(), chartHeight(), m_firstVisible, m_cursor})
                            .date;
    }
    QPainter painter(this);
    painter.drawImage(0, 0, chart);
    // The window is marked opaque, so Qt does not clear it; the strip behind the buttons must be
    // filled here.
    painter.fillRect(0, chartHeight(), width(), kControlStrip, Qt::white);
}

void CFinanceDlg::mouseMoveEvent(QMouseEvent* event) {
    m_cursor = event->position().toPoint();
    UpdateChart();
    CPopupDlg::mouseMoveEvent(event);
}

void CFinanceDlg::leaveEvent(QEvent* event) {
    // The next paint then gets no cursor position instead of the last one inside the window.
    m_cursor.reset();
    UpdateChart();
    CPopupDlg::leaveEvent(event);
}

void CFinanceDlg::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_D && !m_hoveredDate.isEmpty()) {
        // Copied because a repaint while the question is open can change m_hoveredDate; the record
        // deleted must be the one the question named.
        const QString date = m_hoveredDate;
        if (ShowMessageBox(this, QStringLiteral("是否删除日期为 %1 的数据？").arg(date),
                           kCaptionNotice, BoxButtons::YesNo) == BoxAnswer::Yes) {
            m_book.DeleteRecord(date);
        }
    }
    // Every key goes on to the base class, D included, so Enter is still swallowed and Esc still
    // hides the window.
    CPopupDlg::keyPressEvent(event);
}

}  // namespace tolvane
