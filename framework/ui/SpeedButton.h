// TSpeedButton: a flat tool button with a glyph in two states, the normal
// image and the one shown while the button is disabled.  Its hint is always
// its accessible name, and its tool tip only while hints are shown.  A click
// emits clicked() and runs OnClick through the guard.
#pragma once

#include <QPixmap>
#include <QToolButton>

#include <functional>
#include <string>

class TSpeedButton : public QToolButton {
public:
    explicit TSpeedButton(QWidget *parent = nullptr);

    // Without a disabled image Qt greys the normal one.
    void SetGlyph(const QPixmap &normal, const QPixmap &disabled = QPixmap());

    // Windows-1252; lines are separated by CR LF.
    std::string Hint() const;
    void SetHint(const std::string &hint);
    bool ShowHint() const { return FShowHint; }
    void SetShowHint(bool value);

    std::function<void()> OnClick;

private:
    QString FHint;
    bool FShowHint = false;

    void applyHint();
};
