/*
 * Fills ScreenMetrics from the window's screen, or the primary screen when the window has none
 * yet, rounding the logical density to a whole number (96.4 gives 96); without any screen the
 * defaults stay.
 */
#include "platform/Screen.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <cmath>

namespace platform {

ScreenMetrics ScreenOf(const QWidget &window)
{
    ScreenMetrics metrics;
    const QScreen *screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return metrics;
    metrics.pixelsPerInch = static_cast<int>(std::lround(screen->logicalDotsPerInch()));
    metrics.width = screen->size().width();
    metrics.height = screen->size().height();
    return metrics;
}

} // namespace platform
