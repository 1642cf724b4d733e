/*
 * Makes the wheel page a list from anywhere in its window: one event filter on the window and its
 * children turns each wheel event into a page code for the callback.
 */
#include "gui/list/wheel_paging.h"

#include "gui/list/list_scroll.h"

#include <QEvent>
#include <QWheelEvent>
#include <QWidget>

namespace tolvane {

namespace {

class WheelPager : public QObject {
public:
    WheelPager(QObject* parent, std::function<void(int)> scroll)
        : QObject(parent), m_scroll(std::move(scroll)) {}

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() != QEvent::Wheel) return false;
        m_scroll(PageScrollCode(*static_cast<QWheelEvent*>(event)));
        event->accept();
        return true;
    }

private:
    std::function<void(int)> m_scroll;
};

}  // namespace

int PageScrollCode(const QWheelEvent& event) {
    return event.angleDelta().y() > 0 ? kScrollPageUp : kScrollPageDown;
}

void PageWithWheel(QWidget& window, std::function<void(int code)> scroll) {
    // The window owns the filter and deletes it.
    auto* pager = new WheelPager(&window, std::move(scroll));
    window.installEventFilter(pager);
    // Children added after this call are not covered, and those in a separate window are skipped.
    for (QWidget* child : window.findChildren<QWidget*>()) {
        if (child->window() == &window) child->installEventFilter(pager);
    }
}

}  // namespace tolvane
