#include "gui/list/list_scroll.h"

#include <QWheelEvent>

#include <algorithm>

namespace tolvane {

int CalcScrollPos(const ScrollInfo& info, int code) {
    const int last = info.max - info.page + 1;
    switch (code) {
        case kScrollLineUp: return std::max(info.pos - 1, info.min);
        case kScrollLineDown: return std::min(info.pos + 1, last);
        case kScrollPageUp: return std::max(info.pos - info.page, info.min);
        case kScrollPageDown: return std::min(info.pos + info.page, last);
        case kScrollThumbPosition: return -1;
        case kScrollThumbTrack: return info.track;
        case kScrollTop: return info.min;
        case kScrollBottom: return last;
        default: return -1;
    }
}

namespace {

// QScrollBar keeps only the highest top position, which loses the content
// extent while the content is shorter than the page; keep it beside the bar
// so that reading the state back (e.g. on a resize) gives what was set.
constexpr const char* kContentMaxProperty = "tolvaneScrollMax";

int BarMaximum(int min, int max, int page) { return std::max(max - page + 1, min); }

}  // namespace

ScrollInfo ReadScrollInfo(const QScrollBar& bar) {
    ScrollInfo info;
    info.min = bar.minimum();
    info.page = bar.pageStep();
    info.max = bar.maximum() + info.page - 1;
    bool ok = false;
    int stored = 0;
    if (const auto* own = qobject_cast<const ListScrollBar*>(&bar)) {
        stored = own->contentMax();
        ok = true;
    } else {
        stored = bar.property(kContentMaxProperty).toInt(&ok);
    }
    // Only while nobody changed the range behind our back.
    if (ok && BarMaximum(info.min, stored, info.page) == bar.maximum()) info.max = stored;
    info.pos = bar.value();
    info.track = bar.sliderPosition();
    return info;
}

void SetScrollInfo(QScrollBar& bar, int min, int max, int page, int pos) {
    page = std::max(page, 0);
    bar.setSingleStep(1);  // ranges are in pixels: a line step is one pixel
    bar.setPageStep(page);
    // Our own bar keeps it in a member: a dynamic property costs a lookup
    // and an event on every new alert.
    if (auto* own = qobject_cast<ListScrollBar*>(&bar))
        own->setContentMax(max);
    else
        bar.setProperty(kContentMaxProperty, max);
    bar.setRange(min, BarMaximum(min, max, page));
    bar.setValue(pos);  // QScrollBar clamps into the range, as the system would
}

int CalcScrollPos(const QScrollBar& bar, int code) {
    return CalcScrollPos(ReadScrollInfo(bar), code);
}

bool ApplyScrollCode(QScrollBar& bar, int code) {
    const int pos = CalcScrollPos(bar, code);
    if (pos == -1) return false;
    const int before = bar.value();
    bar.setValue(pos);
    return bar.value() != before;
}

int HitTestRow(int y, int pos, int rowHeight, int rowCount) {
    if (y < 0 || rowHeight <= 0) return -1;
    const long long row = (static_cast<long long>(y) + pos) / rowHeight;
    return row <= rowCount - 1 ? static_cast<int>(row) : -1;
}

ListScrollBar::ListScrollBar(QWidget* parent) : QScrollBar(Qt::Vertical, parent) {
    setSingleStep(1);
    // Qt has already moved sliderPosition when actionTriggered arrives, but
    // value() is still the old position: exactly what the codes expect (P old,
    // track new). The owner's ApplyScrollCode then sets the value, and Qt's own
    // update that follows finds nothing left to do.
    connect(this, &QAbstractSlider::actionTriggered, this, [this](int action) {
        const int code = CodeForAction(action);
        if (code >= 0) emit scrollRequest(code);
    });
    connect(this, &QAbstractSlider::sliderReleased, this,
            [this] { emit scrollRequest(kScrollThumbPosition); });
}

int ListScrollBar::CodeForAction(int action) {
    switch (action) {
        case QAbstractSlider::SliderSingleStepSub: return kScrollLineUp;
        case QAbstractSlider::SliderSingleStepAdd: return kScrollLineDown;
        case QAbstractSlider::SliderPageStepSub: return kScrollPageUp;
        case QAbstractSlider::SliderPageStepAdd: return kScrollPageDown;
        case QAbstractSlider::SliderMove: return kScrollThumbTrack;
        case QAbstractSlider::SliderToMinimum: return kScrollTop;
        case QAbstractSlider::SliderToMaximum: return kScrollBottom;
        default: return -1;
    }
}

void ListScrollBar::wheelEvent(QWheelEvent* event) { event->ignore(); }

}  // namespace tolvane
