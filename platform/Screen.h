// The screen a window stands on: its logical pixel density and its size, as
// the window's font rule and (later) the stored placement need them.
#pragma once

class QWidget;

namespace platform {

struct ScreenMetrics {
    int pixelsPerInch = 96; // logical dots per inch
    int width = 0;          // pixels
    int height = 0;
};

// The metrics of the screen window is shown on (the primary screen before it
// is shown); the defaults when there is no screen at all.
ScreenMetrics ScreenOf(const QWidget &window);

} // namespace platform
