// TDlgTagesverlauf: the day's cheapest as a picture.  For one tariff zone and
// kind of day a chart over the 24 hours shows the cheapest price per minute
// as a step line, each company's stretches in its colour and under its name
// in the legend; hovering a stretch tells its times, company and price.  The
// chart can be saved as a PNG file.
#pragma once

#include <QDialog>

#include <functional>
#include <string>
#include <vector>

#include "tariff/DayChart.h"
#include "framework/ui/AskSaveFileName.h"

class QComboBox;
class QLabel;
class QPushButton;
class QChartView;

class TDlgTagesverlauf : public QDialog {
    Q_OBJECT

public:
    // readLines is asked for the lines whenever the zone or day changes; an
    // error it raises is shown and leaves the chart empty.  zones and days:
    // the main window's history lists; zone and day: its current choices
    // (added to the list when it lacks them).
    TDlgTagesverlauf(QWidget *owner, searchrules::TLinesOf readLines, const std::vector<std::string> &zones,
                     const std::string &zone, const std::vector<std::string> &days, const std::string &day);

    // QFileDialog's by default; tests replace it.
    // Asks where to save the picture; Qt's file dialog by default, tests
    // replace it.
    TAskSaveFileName GetSaveFileName = AskSaveFileName;

    QLabel *LblTarifzone = nullptr;
    QComboBox *CBTarifzone = nullptr;
    QLabel *LblTag = nullptr;
    QComboBox *CBTag = nullptr;
    QChartView *ChartTagesverlauf = nullptr;
    QPushButton *BtnPng = nullptr;
    QPushButton *BtnSchliessen = nullptr;

    // The stretches the chart shows.
    const std::vector<daychart::TStretch> &Stretches() const { return FStretches; }

    // Reads the lines of the chosen zone and day and draws them anew.
    void Redraw();
    // Asks for a file name and saves the chart there.
    void BtnPngClick();
    // Writes the chart as a PNG to fileName through a temporary file beside
    // it, renamed into place when complete; a failure is shown as a German
    // message and leaves no file behind.  True when saved.
    bool SavePng(const QString &fileName);

private:
    searchrules::TLinesOf FReadLines;
    std::vector<daychart::TStretch> FStretches;

    void draw();
};
