/*
 * Shows a StockPool in a list and turns clicks and keys into pool changes, while a timer keeps the
 * window beside its owner. Deleting goes through the list, which holds the selection; adding and
 * clearing call the pool directly. The pool's signals bring the outcome back: the list follows the
 * rows, and this window turns file trouble into boxes. The pool has to be loaded after this window
 * is made, or its reports reach nobody here.
 */
#include "gui/pool/candidate_dlg.h"

#include "core/pool/dock_position.h"
#include "core/storage/kept_file.h"
#include "gui/list/wheel_paging.h"
#include "gui/platform/message_box.h"

#include <QApplication>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>

namespace tolvane {

namespace {

// Static, so the reference given to the base class stays valid after the call.
const DialogTemplate& CandidateTemplate() {
    using K = ControlKind;
    static const DialogTemplate t{
        106,
        QStringLiteral("股票池"),
        95,
        335,
        {
            {IDC_POOL_DELETE, K::PushButton, QStringLiteral("删除"), 0, 305, 23, 14},
            {IDC_POOL_CLEAR, K::PushButton, QStringLiteral("清空"), 23, 305, 23, 14},
            {IDC_POOL_HINT, K::StaticLeft, QStringLiteral("对预警个股单击右键可添加"), 1, 321, 93,
             11},
        }};
    return t;
}

const QString kPoolFull = QStringLiteral("股票池已满（最多%1只），请先删除一些股票。");
const QString kPoolUnreadable = QStringLiteral(
    "无法读取股票池文件：\n%1\n（%2）\n\n本次运行不会改写或删除这个文件，"
    "对股票池的改动不会保存。");
const QString kPoolSurplus = QStringLiteral(
    "股票池文件中有%1只股票超出股票池的上限（最多%2只），没有显示。\n"
    "它们仍保留在文件中，清空股票池时一并删除。");

}  // namespace

CCandidateDlg::CCandidateDlg(QWidget* owner, StockPool& pool, int listHeight, OpenStock openStock)
    : CPopupDlg(CandidateTemplate(), owner),
      m_pool(pool),
      m_list(pool, this),
      m_openStock(std::move(openStock)) {
    ObservePool();
    QLabel* hint = controlAs<QLabel>(IDC_POOL_HINT);
    QPalette pal = hint->palette();
    pal.setColor(QPalette::WindowText, QColor(0, 0, 255));
    hint->setPalette(pal);
    connect(controlAs<QPushButton>(IDC_POOL_DELETE), &QPushButton::clicked, this,
            [this] { OnDelete(); });
    connect(controlAs<QPushButton>(IDC_POOL_CLEAR), &QPushButton::clicked, this,
            [this] { OnClear(); });
    // The row's text is read from the pool at the moment of the click. Without an OpenStock
    // callback a double click does nothing here.
    connect(&m_list, &CPaintedList::rowDoubleClicked, this, [this](int row) {
        if (m_openStock) m_openStock(PoolRows::Key(m_list.rowText(row)), &m_list);
    });

    const QRect client = rect();
    // One pixel stays free on each side: a client area 160 wide gives a list 158 wide, starting at
    // x 1.
    m_list.setGeometry(client.left() + 1, client.top(), client.width() - 2, listHeight);
    m_list.show();
    // Enter and Delete act wherever the focus is inside the window, and the
    // wheel pages the list wherever it turns over the window.
    PageWithWheel(*this, [this](int code) { m_list.ApplyScrollCode(code); });
    installEventFilter(this);
    // Covers the children that exist now, the list among them; a control created later needs the
    // filter installed too.
    for (QWidget* child : findChildren<QWidget*>()) child->installEventFilter(this);

    Dock();
    connect(&m_dockTimer, &QTimer::timeout, this, [this] { OnDockTimer(); });
    m_dockTimer.start(kPoolDockPeriodMs);
}

void CCandidateDlg::ObservePool() {
    // For reports that come while the program is in use: the box opens inside the signal's
    // handler, which goes on only when the box is answered.
    const auto tell = [this](const QString& text) {
        ShowMessageBox(this, text, kCaptionNotice, BoxButtons::Ok);
    };
    connect(&m_pool, &StockPool::writeFailed, this, [this, tell](const QString& reason) {
        tell(NotSavedNotice(QStringLiteral("股票池"), m_pool.path(), reason));
    });
    connect(&m_pool, &StockPool::keptAside, this, [this, tell](const QString& aside) {
        tell(KeptAsideNotice(QStringLiteral("股票池"), aside, m_pool.path()));
    });
    // Told once the program is up: the pool is read before the main window shows.
    const auto tellLater = [this](const QString& text) {
        ShowNoticeLater(parentWidget() ? parentWidget() : this, text);
    };
    connect(&m_pool, &StockPool::fileUnreadable, this,
            [tellLater](const QString& path, const QString& reason) {
                // Both values go in with one arg call, so a "%2" inside the path is not taken for
                // the reason's place.
                tellLater(kPoolUnreadable.arg(QDir::toNativeSeparators(path), reason));
            });
    connect(&m_pool, &StockPool::surplusFound, this,
            [tellLater](int count) { tellLater(kPoolSurplus.arg(count).arg(kMaxPoolRows)); });
}

// Any result other than Full passes without a message.
void CCandidateDlg::AddStock(const QString& row) {
    if (m_pool.Add(row) == PoolRows::AddResult::Full)
        ShowMessageBox(this, kPoolFull.arg(kMaxPoolRows), kCaptionNotice, BoxButtons::Ok);
}

void CCandidateDlg::OnDelete() { m_list.DeleteSelected(); }

void CCandidateDlg::OnClear() {
    // Rows left in the file past the pool's bound are the pool's too.
    if (m_pool.IsEmpty()) return;
    // Anything but a clear Yes keeps the stocks: closing the box counts as No, and so does the
    // automatic answer while the process is ending.
    if (ShowMessageBox(this, QStringLiteral("确定清空所有股票吗？"), kCaptionNotice,
                       BoxButtons::YesNo) == BoxAnswer::Yes) {
        m_pool.Clear();
    }
}

void CCandidateDlg::Dock() {
    const QWidget* main = parentWidget();
    if (!main) return;
    const QRect frame = frameGeometry();
    // The main window's own screen decides the side: on a second monitor
    // the first one's room does not count.
    const QScreen* screen = main->screen();
    const QPoint target =
        PoolDockPosition(main->frameGeometry(), frame.size(),
                         screen != nullptr ? screen->availableGeometry() : QRect(), kPoolDockGap);
    // Both frameGeometry and move count the title bar and borders, so the corners compare
    // directly. When they match, a timer tick moves nothing.
    if (frame.topLeft() != target) move(target);
}

void CCandidateDlg::OnDockTimer() {
    // An active pool window is left alone, so the user can drag it; it goes back to its place at
    // the first tick after another window becomes active.
    if (QApplication::activeWindow() != this) Dock();
}

bool CCandidateDlg::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Swallowed, so that Enter presses no button, whichever control has the focus.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) return true;
        if (key == Qt::Key_Delete) {
            OnDelete();
            return true;
        }
    }
    return CPopupDlg::eventFilter(watched, event);
}

}  // namespace tolvane
