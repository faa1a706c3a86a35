// The start-up probes' end: the process exits as soon as its window is
// exposed and has handled that (the first paint), without tearing anything
// down, so that a probe's run from exec to exit is its start-up.
#pragma once

#include <QEvent>
#include <QMetaObject>
#include <QObject>
#include <QWidget>
#include <QWindow>

#include <unistd.h>

namespace bench {

class ExitWhenShown : public QObject {
public:
    // Call after widget.show(), which makes its native window; the expose
    // comes through the event loop.
    explicit ExitWhenShown(QWidget &widget)
    {
        QWindow *window = widget.windowHandle();
        if (window && window->isExposed())
            exitSoon();
        else if (window)
            window->installEventFilter(this);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Expose && static_cast<QWindow *>(watched)->isExposed())
            exitSoon();
        return false;
    }

private:
    // Queued, so the expose is handled before.
    void exitSoon()
    {
        QMetaObject::invokeMethod(this, [] { _exit(0); }, Qt::QueuedConnection);
    }
};

} // namespace bench
