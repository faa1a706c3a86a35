/*
 * Shows a chart of the cheapest price per minute over one day, for the tariff zone and kind of day
 * chosen in two boxes. A change in either box runs Redraw. Redraw asks FReadLines for that zone
 * and day, turns the lines into stretches with daychart::Stretches and keeps them in FStretches.
 * draw then rebuilds every axis and series from FStretches alone. BtnPngClick asks for a file name
 * through GetSaveFileName, and SavePng writes the view as a grabbed picture.
 */
#include "app/DlgTagesverlauf.h"

#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QCursor>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLegendMarker>
#include <QLineSeries>
#include <QPushButton>
#include <QSaveFile>
#include <QToolTip>
#include <QVBoxLayout>
#include <QValueAxis>

#include <algorithm>
#include <map>

#include "framework/Application.h"
#include "framework/ui/ChoiceBox.h"
#include "framework/ui/Guard.h"
#include "framework/ui/QtText.h"

namespace {

const char *const kEmptyText = "Keine Tarife für diese Tarifzone und diesen Tag";

QLabel *labelFor(QWidget *parent, const char *name, const char *caption, QWidget *buddy)
{
    auto *label = new QLabel(QString::fromUtf8(caption), parent);
    label->setObjectName(name);
    label->setBuddy(buddy);
    // The accessible name is the caption without its mnemonic sign, for example "Tarif&zone"
    // becomes "Tarifzone".
    buddy->setAccessibleName(label->text().remove('&'));
    return label;
}

QPushButton *button(QWidget *parent, const char *name, const char *caption)
{
    auto *b = new QPushButton(QString::fromUtf8(caption), parent);
    b->setObjectName(name);
    b->setAccessibleName(b->text().remove('&'));
    return b;
}

// Distinct colours for the companies in the order they first appear: hues a
// golden angle apart.
QColor companyColour(int index) { return QColor::fromHsv((index * 137) % 360, 200, 190); }

// Turns a minute of the day into the x axis's hours, for example 90 becomes 1.5.
double hours(int minute) { return minute / 60.0; }

} // namespace

TDlgTagesverlauf::TDlgTagesverlauf(QWidget *owner, searchrules::TLinesOf readLines, const std::vector<std::string> &zones,
                                   const std::string &zone, const std::vector<std::string> &days,
                                   const std::string &day)
    : QDialog(owner), FReadLines(std::move(readLines))
{
    setObjectName("DlgTagesverlauf");
    setWindowTitle("Tagesverlauf");
    resize(820, 520);

    CBTarifzone = NewChoiceBox(this, "CBTarifzone", zones, zone);
    LblTarifzone = labelFor(this, "LblTarifzone", "Tarif&zone", CBTarifzone);
    CBTag = NewChoiceBox(this, "CBTag", days, day);
    LblTag = labelFor(this, "LblTag", "&Tag", CBTag);

    auto *chart = new QChart;
    chart->setLocalizeNumbers(true);
    chart->legend()->setAlignment(Qt::AlignRight);
    ChartTagesverlauf = new QChartView(chart, this);
    ChartTagesverlauf->setObjectName("ChartTagesverlauf");
    ChartTagesverlauf->setAccessibleName(QString::fromUtf8("Günstigster Tarif je Minute"));
    ChartTagesverlauf->setRenderHint(QPainter::Antialiasing);

    BtnPng = button(this, "BtnPng", "Als &PNG speichern…");
    BtnSchliessen = button(this, "BtnSchliessen", "Schließen");

    auto *choices = new QHBoxLayout;
    choices->addWidget(LblTarifzone);
    choices->addWidget(CBTarifzone);
    choices->addSpacing(16);
    choices->addWidget(LblTag);
    choices->addWidget(CBTag);
    choices->addStretch();
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(BtnPng);
    buttons->addStretch();
    buttons->addWidget(BtnSchliessen);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(choices);
    layout->addWidget(ChartTagesverlauf, 1);
    layout->addLayout(buttons);

    // Guarded shows an error from reading the lines, and the dialog stays open; both boxes and the
    // first drawing use this one lambda.
    auto redraw = [this] { Guarded([this] { Redraw(); }); };
    connect(CBTarifzone, &QComboBox::currentIndexChanged, this, redraw);
    connect(CBTag, &QComboBox::currentIndexChanged, this, redraw);
    connect(BtnPng, &QPushButton::clicked, this, [this] { Guarded([this] { BtnPngClick(); }); });
    connect(BtnSchliessen, &QPushButton::clicked, this, &QDialog::accept);

    // Draws the starting zone and day once, since no box has changed yet.
    redraw();
}

void TDlgTagesverlauf::Redraw()
{
    std::vector<daychart::TStretch> stretches;
    // The result goes into a local first, so FStretches changes only when reading succeeds.
    try {
        stretches = daychart::Stretches(
            FReadLines(fromQString(CBTarifzone->currentText()), fromQString(CBTag->currentText())));
    } catch (...) {
        // Not the previous zone's lines under the new zone's name.
        FStretches.clear();
        draw();
        // The error is passed on after the chart is drawn empty, so the guard can show it.
        throw;
    }
    FStretches = std::move(stretches);
    draw();
}

void TDlgTagesverlauf::draw()
{
    QChart *chart = ChartTagesverlauf->chart();
    chart->removeAllSeries();
    // A removed axis is handed back to us, unlike a removed series.
    for (QAbstractAxis *axis : chart->axes()) {
        chart->removeAxis(axis);
        delete axis;
    }

    auto *x = new QCategoryAxis;
    // The axis spans 0 to 24 hours with a label every 3 hours (nine in all); each label is
    // MinuteText of hour*60, for example 180 for hour 3.
    x->setRange(0, 24);
    x->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    for (int hour = 0; hour <= 24; hour += 3)
        x->append(toQString(daychart::MinuteText(hour * 60)), hour);
    x->setStartValue(0);
    auto *y = new QValueAxis;
    y->setTitleText("DM/Min");
    y->setLabelFormat("%.2f");
    chart->addAxis(x, Qt::AlignBottom);
    chart->addAxis(y, Qt::AlignLeft);

    // One series a stretch, so that nothing joins two stretches of a company
    // across another's; a company's series share its colour, and only its
    // first stands in the legend.  A stretch that follows another begins
    // with the step up or down from its price.
    std::map<int, QColor> colours;
    bool any = false;
    // Both bounds start at 0, so the y range always includes 0, even when every price lies above
    // it.
    double lowest = 0, highest = 0;
    const daychart::TStretch *before = nullptr;
    for (const daychart::TStretch &stretch : FStretches) {
        // An uncovered stretch draws nothing and breaks the step, so the next covered stretch
        // begins without a vertical joint.
        if (!stretch.Covered) {
            before = nullptr;
            continue;
        }
        const double price = stretch.Tarif.ToDouble();
        any = true;
        lowest = std::min(lowest, price);
        highest = std::max(highest, price);
        auto *series = new QLineSeries;
        series->setName(toQString(daychart::CompanyText(stretch)));
        // For example, a price of 0.12 before and 0.08 from minute 360 gives the points (6, 0.12),
        // (6, 0.08), (End/60, 0.08): the drop is drawn in this stretch's colour.
        if (before)
            series->append(hours(stretch.First), before->Tarif.ToDouble());
        series->append(hours(stretch.First), price);
        series->append(hours(stretch.End), price);
        // The colour index is the number of companies coloured so far, so the first three
        // companies get the hues 0, 137 and 274.
        const bool first = !colours.count(stretch.ID);
        if (first)
            colours[stretch.ID] = companyColour(static_cast<int>(colours.size()));
        QPen pen(colours[stretch.ID]);
        pen.setWidth(3);
        series->setPen(pen);
        chart->addSeries(series);
        series->attachAxis(x);
        series->attachAxis(y);
        if (!first)
            chart->legend()->markers(series).front()->setVisible(false);
        const QString text = toQString(daychart::StretchText(stretch));
        connect(series, &QLineSeries::hovered, this, [this, text](const QPointF &, bool entered) {
            if (entered)
                QToolTip::showText(QCursor::pos(), text, ChartTagesverlauf);
            else
                QToolTip::hideText();
        });
        // The pointer stays valid because FStretches is not changed during the loop.
        before = &stretch;
    }
    // For example, a highest price of 0.20 gives 0 to 0.22 before nice numbers are applied; with
    // nothing covered, both bounds are 0 and the range is 0 to 1.
    y->setRange(lowest, highest > lowest ? highest * 1.1 : lowest + 1);
    y->applyNiceNumbers();
    chart->setTitle(any ? QString() : QString::fromUtf8(kEmptyText));
    // The picture in words, for those who cannot see it.
    ChartTagesverlauf->setAccessibleDescription(any ? toQString(daychart::DayText(FStretches))
                                                    : QString::fromUtf8(kEmptyText));
}

void TDlgTagesverlauf::BtnPngClick()
{
    QString fileName = GetSaveFileName(this, "Tagesverlauf als PNG speichern", "Tagesverlauf.png", "PNG-Bilder (*.png)");
    if (fileName.isEmpty())
        return;
    // "Tagesverlauf" becomes "Tagesverlauf.png"; a name with any other suffix is kept as it is and
    // still written as PNG.
    if (QFileInfo(fileName).suffix().isEmpty())
        fileName += ".png";
    SavePng(fileName);
}

bool TDlgTagesverlauf::SavePng(const QString &fileName)
{
    // The view is rendered at its current size.
    const QImage image = ChartTagesverlauf->grab().toImage();
    // QSaveFile writes beside the target and renames on commit; without a
    // commit (a failed write) the target stays as it was.
    QSaveFile file(fileName);
    if (file.open(QIODevice::WriteOnly) && image.save(&file, "PNG") && file.commit())
        return true;
    // Drops whatever was written to the temporary file.
    file.cancelWriting();
    Application.MessageBox("Das Bild konnte nicht als \x84" + fromQString(fileName) + "\x93 gespeichert werden.",
                           "Tagesverlauf", MB_OK | MB_ICONERROR);
    return false;
}
