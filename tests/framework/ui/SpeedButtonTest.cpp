// The flat speed button: its two glyphs, its hint and its click.
#include "framework/ui/SpeedButton.h"

#include "framework/Exceptions.h"
#include "tests/framework/ui/ControlsSupport.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// One solid colour fills the whole pixmap, so any single pixel, such as the centre (8,8), tells
// which glyph the icon gave back.
QPixmap filled(Qt::GlobalColor color)
{
    QPixmap pixmap(16, 16);
    pixmap.fill(color);
    return pixmap;
}

TEST(SpeedButton, ShowsItsNormalOrItsDisabledGlyph)
{
    TSpeedButton button;
    // The first pixmap is the normal glyph and the second the disabled one; each is checked below
    // through its icon mode.
    button.SetGlyph(filled(Qt::blue), filled(Qt::gray));
    EXPECT_TRUE(button.autoRaise());
    EXPECT_EQ(button.iconSize(), QSize(16, 16));
    const QImage normal = button.icon().pixmap(QSize(16, 16), QIcon::Normal).toImage();
    const QImage disabled = button.icon().pixmap(QSize(16, 16), QIcon::Disabled).toImage();
    EXPECT_EQ(normal.pixelColor(8, 8), QColor(Qt::blue));
    EXPECT_EQ(disabled.pixelColor(8, 8), QColor(Qt::gray));
}

TEST(SpeedButton, ItsHintIsItsAccessibleNameAndATipOnlyWhenShown)
{
    TSpeedButton button;
    // The hint holds a CR LF pair; the accessible name and the tip below keep only the LF, while
    // Hint() answers the text exactly as it was set.
    const std::string hint = testsupport::w("Sucht zu den nebenstehenden \r\nAngaben die passendenTarife ");
    button.SetHint(hint);
    const QString lines = QString::fromUtf8("Sucht zu den nebenstehenden \nAngaben die passendenTarife ");
    EXPECT_EQ(button.accessibleName(), lines);
    // With ShowHint off the tip stays empty, yet the accessible name is set either way.
    EXPECT_EQ(button.toolTip(), QString());
    EXPECT_EQ(button.Hint(), hint);
    button.SetShowHint(true);
    EXPECT_EQ(button.toolTip(), lines);
    button.SetShowHint(false);
    EXPECT_EQ(button.toolTip(), QString());
    EXPECT_EQ(button.accessibleName(), lines);
}

TEST(SpeedButton, AClickSignalsAndRunsItsHandlerWhoseErrorIsShown)
{
    controls::Reported reported;
    TSpeedButton button;
    button.resize(22, 22);
    // The button gets a size and is shown so that the simulated click lands on it.
    button.show();
    QSignalSpy clicks(&button, &QToolButton::clicked);
    int runs = 0;
    button.OnClick = [&] {
        ++runs;
        // The exception does not leave the click: it reaches controls::Reported, which collects
        // its text.
        throw EDatabaseError("kaputt");
    };
    QTest::mouseClick(&button, Qt::LeftButton);
    EXPECT_EQ(clicks.count(), 1);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(reported.messages, std::vector<std::string>{"kaputt"});
    // A disabled button takes no click, so the handler count stays at 1.
    button.setEnabled(false);
    QTest::mouseClick(&button, Qt::LeftButton);
    EXPECT_EQ(runs, 1);
}

} // namespace
