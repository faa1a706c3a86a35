/*
 * Wraps a QToolButton: a click runs OnClick, when set, through Guarded. The hint is kept with LF
 * line breaks and applied as the accessible name, and also as the tool tip while ShowHint is on.
 */
#include "framework/ui/SpeedButton.h"

#include "framework/ui/Guard.h"
#include "framework/ui/QtText.h"

TSpeedButton::TSpeedButton(QWidget *parent) : QToolButton(parent)
{
    setAutoRaise(true);
    setToolButtonStyle(Qt::ToolButtonIconOnly);
    // Like the buttons of a tool bar, it takes no focus: Tab walks the inputs.
    setFocusPolicy(Qt::NoFocus);
    connect(this, &QToolButton::clicked, this, [this] {
        if (OnClick)
            Guarded(OnClick);
    });
}

void TSpeedButton::SetGlyph(const QPixmap &normal, const QPixmap &disabled)
{
    QIcon icon(normal);
    if (!disabled.isNull())
        icon.addPixmap(disabled, QIcon::Disabled);
    setIcon(icon);
    // A null normal image leaves the icon size as it was.
    if (!normal.isNull())
        setIconSize(normal.size());
}

std::string TSpeedButton::Hint() const
{
    QString hint = FHint;
    hint.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return fromQString(hint);
}

void TSpeedButton::SetHint(const std::string &hint)
{
    FHint = toQString(hint);
    // Stored with LF line breaks, which Hint turns back into CR LF.
    FHint.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    applyHint();
}

void TSpeedButton::SetShowHint(bool value)
{
    FShowHint = value;
    applyHint();
}

void TSpeedButton::applyHint()
{
    setAccessibleName(FHint);
    setToolTip(FShowHint ? FHint : QString());
}
