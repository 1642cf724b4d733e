/*
 * Holds a job back until the window's first paint with an event filter that queues it on the event
 * loop. A timer started on show covers a window that gets no paint. Both routes end in Run(),
 * where the first to arrive takes the job.
 */
#include "gui/main/first_paint.h"

#include <QEvent>
#include <QTimer>
#include <QWidget>

namespace tolvane {

namespace {

// Watches the window's events until the job has run, then removes itself.
class FirstPaintWatch : public QObject {
public:
    FirstPaintWatch(QWidget* window, std::function<void()> job, int fallbackMs)
        : QObject(window), m_job(std::move(job)), m_fallbackMs(fallbackMs) {
        window->installEventFilter(this);
        if (window->isVisible()) ArmFallback();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint)
            QTimer::singleShot(0, this, [this] { Run(); });  // after the paint itself
        else if (event->type() == QEvent::Show)
            ArmFallback();
        return QObject::eventFilter(watched, event);
    }

private:
    void ArmFallback() {
        QTimer::singleShot(m_fallbackMs, this, [this] { Run(); });
    }

    void Run() {
        if (!m_job) return;
        const std::function<void()> job = std::move(m_job);
        // A moved-from std::function has an unspecified value, so it is emptied by hand; timers
        // that fire later then stop at the check above.
        m_job = nullptr;
        deleteLater();
        job();
    }

    std::function<void()> m_job;
    int m_fallbackMs;
};

}  // namespace

void RunAfterFirstPaint(QWidget* window, std::function<void()> job, int fallbackMs) {
    new FirstPaintWatch(window, std::move(job), fallbackMs);
}

}  // namespace tolvane
