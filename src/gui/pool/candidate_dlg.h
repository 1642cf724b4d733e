#pragma once
// The stock pool window (template 106, "股票池"): the pool list, "删除" and
// "清空", a hint in blue; docked 14 pixels beside the main window. It shows
// a StockPool, sends it the user's commands and tells the user what the
// pool's file reports.
#include "core/pool/stock_pool.h"
#include "gui/dialog/popup_dialog.h"
#include "gui/pool/self_list.h"

#include <QTimer>

#include <functional>

namespace tolvane {

// Keeps the pool window beside the main window while the pool is not active.
inline constexpr int kPoolDockPeriodMs = 300;
inline constexpr int kPoolDockGap = 14;

// Control ids of the pool window.
enum PoolControl : int { IDC_POOL_DELETE = 1005, IDC_POOL_CLEAR = 1006, IDC_POOL_HINT = 1020 };

class CCandidateDlg : public CPopupDlg {
    Q_OBJECT
public:
    // Opens a stock in the market software for the list that asks.
    using OpenStock = std::function<void(const QString& code, QWidget* list)>;

    // `owner` is the main window: the pool docks beside it. The list is as
    // high as the alert list (listHeight). `pool` outlives the window; what
    // its Load tells (a file that cannot be read, rows past the pool's
    // capacity) is shown once the program is up.
    CCandidateDlg(QWidget* owner, StockPool& pool, int listHeight = 0, OpenStock openStock = {});

    // A row from the alert list: "code TAB name". A stock already in the
    // pool is not added again; a full pool says so.
    void AddStock(const QString& row);
    void OnDelete();
    void OnClear();  // asks "确定清空所有股票吗？" when there is something to clear

    // Moves this window 14 pixels beside the main window, tops aligned: left
    // of it, or right of it when its screen has no room on the left.
    void Dock();
    void OnDockTimer();

    CSelfList& list() { return m_list; }
    StockPool& pool() const { return m_pool; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ObservePool();

    StockPool& m_pool;
    CSelfList m_list;
    OpenStock m_openStock;
    QTimer m_dockTimer;
};

}  // namespace tolvane
