#pragma once
// Pixel scrolling shared by every painted list (the alert list, the stock
// pool list, the alert-type panel): one pure rule over the scroll state, and
// its use on a QScrollBar.
#include <QScrollBar>

namespace tolvane {

// Scroll request codes, as the scroll bar and the main window's wheel send them.
enum ScrollCode : int {
    kScrollLineUp = 0,
    kScrollLineDown = 1,
    kScrollPageUp = 2,
    kScrollPageDown = 3,
    kScrollThumbPosition = 4,  // thumb released
    kScrollThumbTrack = 5,     // thumb being dragged
    kScrollTop = 6,
    kScrollBottom = 7,
    kScrollEnd = 8,  // end of a scroll action
};

// The classic scroll state: range min..max of the whole content, page the
// visible part, pos the top of the view, track the thumb while dragged. The
// highest top position is max - page + 1.
struct ScrollInfo {
    int min = 0;
    int max = 0;
    int page = 0;
    int pos = 0;
    int track = 0;
};

// New position for a request, or -1 when the request does not move the list.
// The result may lie outside the range (content shorter than the page); the
// scroll bar brings it back when it is set.
int CalcScrollPos(const ScrollInfo& info, int code);

// The state maps onto a QScrollBar as minimum = min, maximum = max - page + 1
// (not below min), pageStep = page, value = pos; the thumb's position while
// dragged is sliderPosition. SetScrollInfo also keeps max beside the bar, so
// ReadScrollInfo gives back what was set even while the content is shorter
// than the page.
ScrollInfo ReadScrollInfo(const QScrollBar& bar);
void SetScrollInfo(QScrollBar& bar, int min, int max, int page, int pos);
int CalcScrollPos(const QScrollBar& bar, int code);

// Moves the bar as the request says. Returns true when its position changed,
// i.e. the owner list must repaint from the new position.
bool ApplyScrollCode(QScrollBar& bar, int code);

// Row under a client y coordinate at scroll position pos, or -1 on a miss.
int HitTestRow(int y, int pos, int rowHeight, int rowCount);

// The vertical bar of a painted list. Every user action on it (arrows, page
// clicks, dragging, its own context menu) comes out as one scrollRequest with
// the matching code, for the owner to pass to ApplyScrollCode while the bar
// still holds the old position. Wheel turns are left to the parent windows:
// the main window and the pool window scroll their lists by pages.
class ListScrollBar : public QScrollBar {
    Q_OBJECT
public:
    explicit ListScrollBar(QWidget* parent = nullptr);

    // QAbstractSlider::SliderAction -> scroll code, -1 for none.
    static int CodeForAction(int action);

    // The content extent last set (see SetScrollInfo).
    int contentMax() const { return m_contentMax; }
    void setContentMax(int max) { m_contentMax = max; }

signals:
    void scrollRequest(int code);

protected:
    void wheelEvent(QWheelEvent* event) override;

private:
    int m_contentMax = 0;
};

}  // namespace tolvane
