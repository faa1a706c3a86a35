// TDlgGespraechskosten: what a whole call costs at each company.  The user
// sets the start time, the length in minutes, the zone and the kind of day;
// the list shows every company with lines of that zone and day, cheapest
// total first, then those with a minute no line covers.  It is worked out
// again whenever an input changes; the lines of a zone and day are read once
// until the zone or day changes.
#pragma once

#include <QDialog>

#include <functional>
#include <string>
#include <vector>

#include "app/SearchRules.h"

class QComboBox;
class QSpinBox;
class QStandardItemModel;
class QTableView;
class QTimeEdit;

class TDlgGespraechskosten : public QDialog {
    Q_OBJECT

public:
    // zones and days: the search boxes' lists, with their current texts
    // zone and day; startMinute: the minute of the day the call starts.
    TDlgGespraechskosten(QWidget *owner, searchrules::TLinesOf linesOf, const std::vector<std::string> &zones,
                         const std::string &zone, const std::vector<std::string> &days, const std::string &day,
                         int startMinute);

    QTimeEdit *TEdBeginn = nullptr;
    QSpinBox *SEdDauer = nullptr;
    QComboBox *CBTarifzone = nullptr;
    QComboBox *CBTag = nullptr;
    QTableView *TVKosten = nullptr;
    QStandardItemModel *Kosten = nullptr;

    // The list's rows as shown, one text per column.
    std::vector<std::vector<std::string>> Rows() const;

private:
    searchrules::TLinesOf FLinesOf;
    std::string FLinesZone, FLinesDay;
    std::vector<searchrules::TResultLine> FLines;
    bool FLinesRead = false;

    void Recalculate();
};
