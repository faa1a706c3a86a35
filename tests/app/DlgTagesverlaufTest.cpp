// The day's chart: its series for a small set of lines, the redraw when the
// zone changes, the hover text, and saving it as a PNG file.
#include "app/DlgTagesverlauf.h"

#include "framework/Application.h"
#include "framework/Exceptions.h"
#include "framework/FormatSettings.h"
#include "tests/tariff/Fixture.h"
#include "tests/support/TempDir.h"
#include "tests/support/Text.h"

#include <QAccessible>
#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QImage>
#include <QLegendMarker>
#include <QLineSeries>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QToolTip>
#include <QValueAxis>

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using tarifftest::at;
using tarifftest::resultLine;

// Brückentel is cheapest at night and again from 20:00, Alpha by day; no
// line covers 06:00 to 08:00.
const std::vector<searchrules::TResultLine> kCity = {
    resultLine(at(0, 0), at(6, 0), 0.05, 1, "Br\xFC" "ckentel"),
    resultLine(at(8, 0), at(20, 0), 0.09, 2, "Alpha"),
    resultLine(at(8, 0), DayEnd, 0.12, 1, "Br\xFC" "ckentel"),
    resultLine(at(20, 0), DayEnd, 0.04, 1, "Br\xFC" "ckentel"),
};

// Gives the dialog its line source. Each call is recorded as "zone/day" in asked, so a test can
// check which reads a redraw makes. With fail set the call throws EDatabaseError. Otherwise only
// City on WT yields lines.
struct Reader {
    std::vector<std::string> asked;
    bool fail = false;
    searchrules::TLinesOf get()
    {
        // The function captures this, so the Reader must outlive any dialog that holds it. The
        // fixture member does, because each dialog is a local of a test body and is destroyed
        // first.
        return [this](const std::string &zone, const std::string &day) {
            asked.push_back(zone + "/" + day);
            if (fail)
                throw EDatabaseError("Tabelle nicht lesbar");
            // Every other pair yields an empty list, for example Fern/WT, City/WE or Region with
            // an empty day; the empty-chart tests rely on this.
            return zone == "City" && day == "WT" ? kCity : std::vector<searchrules::TResultLine>{};
        };
    }
};

class DlgTagesverlaufTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // German settings give prices a decimal comma, as in "0,0900 DM".
        FormatSettings = TFormatSettings::German();
        // A box is recorded as "caption: text" and answered with IDOK, so no real dialog blocks
        // the test.
        Application.SetMessageBoxHook([this](const std::string &text, const std::string &caption, int) {
            messages.push_back(testsupport::u(caption + ": " + text));
            return IDOK;
        });
        Application.SetExceptionReporter([this](const std::string &text) { messages.push_back(testsupport::u(text)); });
    }
    void TearDown() override
    {
        // The hooks capture this; clearing them keeps later tests from writing into a destroyed
        // fixture's messages.
        Application.SetMessageBoxHook({});
        Application.SetExceptionReporter({});
    }

    std::unique_ptr<TDlgTagesverlauf> open(const std::string &zone = "City", const std::string &day = "WT")
    {
        // City is zone 0 and WT is day 1, so Key_Down on the zone box reaches Fern and Key_Up on
        // the day box reaches WE.
        auto dialog = std::make_unique<TDlgTagesverlauf>(nullptr, reader.get(), std::vector<std::string>{"City", "Fern"},
                                                         zone, std::vector<std::string>{"WE", "WT"}, day);
        dialog->show();
        // The view needs real geometry before the mapping, grabbing and hover tests can work.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
        return dialog;
    }

    static std::vector<QLineSeries *> series(TDlgTagesverlauf &dialog)
    {
        std::vector<QLineSeries *> all;
        // qobject_cast yields null for any series that is not a QLineSeries; the tests then call
        // through it, so they expect line series only.
        for (QAbstractSeries *s : dialog.ChartTagesverlauf->chart()->series())
            all.push_back(qobject_cast<QLineSeries *>(s));
        return all;
    }

    Reader reader;
    std::vector<std::string> messages;
};

TEST_F(DlgTagesverlaufTest, EachStretchIsAStepInItsCompanysColourAndName)
{
    auto dialog = open();
    EXPECT_EQ(dialog->windowTitle(), "Tagesverlauf");
    // Opening reads exactly once, for the zone and day it was given.
    EXPECT_EQ(reader.asked, std::vector<std::string>{"City/WT"});
    EXPECT_EQ(dialog->CBTarifzone->currentText(), "City");
    EXPECT_EQ(dialog->CBTag->currentText(), "WT");

    // Hours on x, DM per minute on y; a stretch after another starts with
    // the step from the price before.
    const std::vector<QLineSeries *> all = series(*dialog);
    // Four lines give three series. The 0.12 line is never cheapest, because Alpha's 0.09
    // undercuts it until 20:00 and Brückentel's own 0.04 does after that. The uncovered
    // 06:00–08:00 gets no series.
    ASSERT_EQ(all.size(), 3u);
    using Points = QList<QPointF>;
    EXPECT_EQ(all[0]->name(), QString::fromUtf8("Brückentel"));
    EXPECT_EQ(all[0]->points(), (Points{{0, 0.05}, {6, 0.05}})) << "00:00-06:00, then the gap";
    EXPECT_EQ(all[1]->name(), "Alpha");
    EXPECT_EQ(all[1]->points(), (Points{{8, 0.09}, {20, 0.09}}));
    EXPECT_EQ(all[2]->name(), QString::fromUtf8("Brückentel"));
    // A stretch that directly follows another one starts with a vertical step: at x=20 from
    // Alpha's 0.09 down to 0.04. Alpha's stretch follows the gap, so it starts flat.
    EXPECT_EQ(all[2]->points(), (Points{{20, 0.09}, {20, 0.04}, {24, 0.04}}));
    EXPECT_EQ(all[2]->pen().color(), all[0]->pen().color()) << "one colour a company";
    EXPECT_NE(all[1]->pen().color(), all[0]->pen().color());
    QLegend *legend = dialog->ChartTagesverlauf->chart()->legend();
    EXPECT_TRUE(legend->markers(all[0]).front()->isVisible());
    EXPECT_TRUE(legend->markers(all[1]).front()->isVisible());
    // Series of one company share a pen colour, and only the first of them shows a legend marker.
    EXPECT_FALSE(legend->markers(all[2]).front()->isVisible()) << "each company once in the legend";
    EXPECT_EQ(dialog->ChartTagesverlauf->chart()->title(), "");

    auto *x = qobject_cast<QCategoryAxis *>(dialog->ChartTagesverlauf->chart()->axes(Qt::Horizontal).value(0));
    ASSERT_TRUE(x);
    // Labels every three hours, nine of them from 0 to 24.
    EXPECT_EQ(x->categoriesLabels(),
              (QStringList{"00:00", "03:00", "06:00", "09:00", "12:00", "15:00", "18:00", "21:00", "24:00"}));
    EXPECT_EQ(x->min(), 0);
    EXPECT_EQ(x->max(), 24);
    auto *y = qobject_cast<QValueAxis *>(dialog->ChartTagesverlauf->chart()->axes(Qt::Vertical).value(0));
    ASSERT_TRUE(y);
    EXPECT_EQ(y->titleText(), "DM/Min");
    // The range is checked only loosely: it must include 0 and the highest cheapest price, 0.09.
    EXPECT_LE(y->min(), 0.0);
    EXPECT_GE(y->max(), 0.09);

    EXPECT_EQ(dialog->CBTarifzone->accessibleName(), "Tarifzone");
    EXPECT_EQ(dialog->CBTag->accessibleName(), "Tag");
    EXPECT_EQ(dialog->ChartTagesverlauf->accessibleName(), QString::fromUtf8("Günstigster Tarif je Minute"));
    EXPECT_EQ(dialog->BtnPng->accessibleName(), QString::fromUtf8("Als PNG speichern…"));
    EXPECT_EQ(dialog->BtnSchliessen->accessibleName(), QString::fromUtf8("Schließen"));
    EXPECT_TRUE(messages.empty());
}

// Qt's warnings while the chart is drawn, except the offscreen platform's
// notes on what it cannot do.
std::vector<std::string> warnings;
void collectWarning(QtMsgType type, const QMessageLogContext &, const QString &text)
{
    // Debug and info output are not warnings.
    if (type != QtDebugMsg && type != QtInfoMsg && !text.contains("This plugin does not support"))
        warnings.push_back(text.toStdString());
}

TEST_F(DlgTagesverlaufTest, RendersOffscreenWithoutWarnings)
{
    warnings.clear();
    // The inner block destroys the dialog before the old handler is restored, so warnings raised
    // while it closes are collected too.
    const QtMessageHandler before = qInstallMessageHandler(collectWarning);
    {
        auto dialog = open();
        const QImage picture = dialog->ChartTagesverlauf->grab().toImage().convertToFormat(QImage::Format_RGB32);
        ASSERT_FALSE(picture.isNull());
        // Alpha's line is drawn in Alpha's colour.
        const QRgb alpha = series(*dialog).at(1)->pen().color().rgb();
        int alphaPixels = 0;
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                alphaPixels += picture.pixel(x, y) == alpha;
        EXPECT_GT(alphaPixels, 100);
    }
    qInstallMessageHandler(before);
    EXPECT_EQ(warnings, std::vector<std::string>{});
}

TEST_F(DlgTagesverlaufTest, HoveringAStretchTellsItsTimesCompanyAndPrice)
{
    auto dialog = open();
    QChart *chart = dialog->ChartTagesverlauf->chart();
    const std::vector<QLineSeries *> all = series(*dialog);
    ASSERT_EQ(all.size(), 3u);
    // The middle of Alpha's stretch, from the chart's values to the view's
    // pixels.
    const QPointF inScene = chart->mapToScene(chart->mapToPosition(QPointF(14, 0.09), all[1]));
    const QPoint inView = dialog->ChartTagesverlauf->mapFromScene(inScene);
    // The cursor starts 30 pixels below the line, so the second move enters it as a real hover.
    QTest::mouseMove(dialog->ChartTagesverlauf->viewport(), inView + QPoint(0, 30));
    QTest::mouseMove(dialog->ChartTagesverlauf->viewport(), inView);
    // QTRY_VERIFY runs the event loop until the tooltip appears or the wait times out.
    QTRY_VERIFY(QToolTip::isVisible());
    EXPECT_EQ(QToolTip::text(), QString::fromUtf8("08:00–20:00, Alpha, 0,0900 DM"));
    QToolTip::hideText();
}

TEST_F(DlgTagesverlaufTest, AnotherZoneRedrawsAndAnEmptyOneSaysSo)
{
    auto dialog = open();
    dialog->CBTarifzone->setFocus();
    // The zone change alone triggers the read of Fern/WT. Its empty result leaves no series and
    // sets the chart title instead.
    QTest::keyClick(dialog->CBTarifzone, Qt::Key_Down);
    EXPECT_EQ(dialog->CBTarifzone->currentText(), "Fern");
    EXPECT_EQ(reader.asked, (std::vector<std::string>{"City/WT", "Fern/WT"}));
    EXPECT_TRUE(series(*dialog).empty());
    EXPECT_EQ(dialog->ChartTagesverlauf->chart()->title(),
              QString::fromUtf8("Keine Tarife für diese Tarifzone und diesen Tag"));
    // An empty day still yields exactly one stretch.
    ASSERT_EQ(dialog->Stretches().size(), 1u);

    QTest::keyClick(dialog->CBTarifzone, Qt::Key_Up);
    QTest::keyClick(dialog->CBTag, Qt::Key_Up);
    // Up on the zone box rereads City/WT; Up on the day box, from WT to WE, reads City/WE, which
    // is empty again.
    EXPECT_EQ(reader.asked, (std::vector<std::string>{"City/WT", "Fern/WT", "City/WT", "City/WE"}));
    EXPECT_TRUE(series(*dialog).empty());

    // Saving the empty chart works.
    testsupport::TempDir dir;
    // With no series the chart still renders, and the file holds a readable image.
    EXPECT_TRUE(dialog->SavePng(QString::fromStdString(dir.file("leer.png"))));
    EXPECT_FALSE(QImage(QString::fromStdString(dir.file("leer.png"))).isNull());
    EXPECT_TRUE(messages.empty());
}

// What a screen reader reads of the chart: its name, and the stretches of the
// day in words as its description.
// The chart hands a removed axis back instead of deleting it: each redraw
// must free the two axes it replaces, or every zone or day chosen leaves
// them behind.
TEST_F(DlgTagesverlaufTest, ARedrawFreesTheAxesItReplaces)
{
    auto dialog = open();
    QChart *chart = dialog->ChartTagesverlauf->chart();
    // A QPointer turns null once its object is deleted. Each of the two first axes must therefore
    // be gone after the redraw, while the chart again holds two new ones.
    std::vector<QPointer<QAbstractAxis>> before;
    for (QAbstractAxis *axis : chart->axes())
        before.emplace_back(axis);
    ASSERT_EQ(before.size(), 2u);

    dialog->CBTarifzone->setFocus();
    QTest::keyClick(dialog->CBTarifzone, Qt::Key_Down);
    ASSERT_EQ(reader.asked, (std::vector<std::string>{"City/WT", "Fern/WT"}));
    EXPECT_EQ(chart->axes().size(), 2);
    for (const QPointer<QAbstractAxis> &axis : before)
        EXPECT_TRUE(axis.isNull());
}

TEST_F(DlgTagesverlaufTest, AScreenReaderHearsTheStretchesOfTheDay)
{
    auto dialog = open();
    QAccessibleInterface *chart = QAccessible::queryAccessibleInterface(dialog->ChartTagesverlauf);
    ASSERT_NE(chart, nullptr);
    EXPECT_EQ(chart->text(QAccessible::Name), QString::fromUtf8("Günstigster Tarif je Minute"));
    // The uncovered 06:00–08:00 is named "kein Tarif", and the 0.12 line never appears.
    EXPECT_EQ(chart->text(QAccessible::Description),
              QString::fromUtf8("00:00–06:00, Brückentel, 0,0500 DM; 06:00–08:00, kein Tarif; "
                                "08:00–20:00, Alpha, 0,0900 DM; 20:00–24:00, Brückentel, 0,0400 DM"));

    QTest::keyClick(dialog->CBTarifzone, Qt::Key_Down);
    ASSERT_EQ(dialog->CBTarifzone->currentText(), "Fern");
    // After an empty read the description takes the chart's empty-title text.
    EXPECT_EQ(chart->text(QAccessible::Description),
              QString::fromUtf8("Keine Tarife für diese Tarifzone und diesen Tag"));
}

TEST_F(DlgTagesverlaufTest, AZoneOrDayTheListsLackIsAddedAndChosen)
{
    auto dialog = open("Region", "");
    EXPECT_EQ(dialog->CBTarifzone->currentText(), "Region");
    // "Region" is not among City and Fern, so it is added as a third item and chosen.
    EXPECT_EQ(dialog->CBTarifzone->count(), 3);
    // An empty day matches no item, so nothing is chosen, yet the read still happens with the
    // empty day, as "Region/".
    EXPECT_EQ(dialog->CBTag->currentIndex(), -1) << "no day chosen: none";
    EXPECT_EQ(reader.asked, std::vector<std::string>{"Region/"});
}

TEST_F(DlgTagesverlaufTest, AReaderThatFailsIsShownAndLeavesTheChartEmpty)
{
    auto dialog = open();
    ASSERT_EQ(series(*dialog).size(), 3u);
    reader.fail = true;
    // The failing read goes to the exception reporter, and the old City/WT series are cleared
    // rather than kept under the new day.
    QTest::keyClick(dialog->CBTag, Qt::Key_Up);
    EXPECT_EQ(messages, std::vector<std::string>{"Tabelle nicht lesbar"});
    EXPECT_TRUE(series(*dialog).empty()) << "not City's weekday lines under the weekend";
}

TEST_F(DlgTagesverlaufTest, TheButtonSavesThePictureAsPng)
{
    auto dialog = open();
    testsupport::TempDir dir;
    QString asked;
    // The hook replaces the file dialog and records the caption and filter it was given.
    dialog->GetSaveFileName = [&](QWidget *, const QString &caption, const QString &, const QString &filter) {
        asked = caption + " | " + filter;
        return QString::fromStdString(dir.file("verlauf")); // no suffix: .png is added
    };
    QTest::mouseClick(dialog->BtnPng, Qt::LeftButton);
    EXPECT_EQ(asked, "Tagesverlauf als PNG speichern | PNG-Bilder (*.png)");
    const QImage saved(QString::fromStdString(dir.file("verlauf.png")), "PNG");
    ASSERT_FALSE(saved.isNull());
    // The file is written at device pixels: the widget's size times its pixel ratio.
    EXPECT_EQ(saved.size(), dialog->ChartTagesverlauf->size() * dialog->ChartTagesverlauf->devicePixelRatio());
    // Only verlauf.png is present, with no suffixless or temporary file beside it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1) << "no temporary file left";
    EXPECT_TRUE(messages.empty());

    // Cancelled: nothing is written.
    dialog->GetSaveFileName = [](QWidget *, const QString &, const QString &, const QString &) { return QString(); };
    QTest::mouseClick(dialog->BtnPng, Qt::LeftButton);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
    EXPECT_TRUE(messages.empty());
}

TEST_F(DlgTagesverlaufTest, ASaveThatFailsIsReportedAndWritesNothing)
{
    auto dialog = open();
    testsupport::TempDir dir;
    // A folder at the target path makes the write of that name fail.
    std::filesystem::create_directory(dir.path() / "ordner.png");
    const struct {
        std::string target;
        const char *what;
    } cases[] = {
        {dir.file("fehlt/bild.png"), "a folder that does not exist"},
        {dir.file("ordner.png"), "a folder in the file's place"},
    };
    for (const auto &c : cases) {
        messages.clear();
        // The function is replaced on every pass, so the reference to c never outlives it.
        dialog->GetSaveFileName = [&](QWidget *, const QString &, const QString &, const QString &) {
            return QString::fromStdString(c.target);
        };
        QTest::mouseClick(dialog->BtnPng, Qt::LeftButton);
        // The hook joins caption and text, so the caption "Tagesverlauf" comes first.
        EXPECT_EQ(messages, std::vector<std::string>{"Tagesverlauf: Das Bild konnte nicht als „" + c.target +
                                                     "“ gespeichert werden."})
            << c.what;
    }
    std::vector<std::string> left;
    // The recursive walk also shows that neither "fehlt" nor anything inside ordner.png was
    // created.
    for (const auto &entry : std::filesystem::recursive_directory_iterator(dir.path()))
        left.push_back(entry.path().filename().string());
    EXPECT_EQ(left, std::vector<std::string>{"ordner.png"}) << "nothing half-written";
}

} // namespace
