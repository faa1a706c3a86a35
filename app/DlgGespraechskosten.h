// TDlgGespraechskosten: what one call costs at each company and what to dial.
// The person may give the number (a number the prefixes know sets the zone),
// sets the date (its kind of day shown beside it), the start time (on the
// clock of the offer list's time zone; one the clock skips is refused beside
// it), the length in minutes and seconds and the zone; the list shows every company with
// lines for the call, cheapest total first, then those with an increment no
// line covers.  It is worked out again whenever an input changes; the
// pricing and every text of the list are offerlist's and callprice's.
// A local number without an own area code brings up an input for it, which
// stores the code in the settings file and prices with it.
#pragma once

#include <QDialog>

#include <string>
#include <vector>

#include "tariff/OfferList.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QStandardItemModel;
class QTableView;
class QTimeEdit;

class TDlgGespraechskosten : public QDialog {
    Q_OBJECT

public:
    // zones: the zone box's list with zone its current text; today: the
    // date the call starts on; startMinute: the minute of the day it starts;
    // areaCodeFile: the INI file (vexal.ini) an own area code the person
    // gives is stored in (none: the person is not asked).
    TDlgGespraechskosten(QWidget *owner, offerlist::TOfferList offerList, const std::vector<std::string> &zones,
                         const std::string &zone, TDateTime today, int startMinute, std::string areaCodeFile = {});

    QLineEdit *EdRufnummer = nullptr;
    QLabel *LbZoneHinweis = nullptr;
    // Shown while a local number needs an own area code.
    QWidget *PnlOrtsnetz = nullptr;
    QLineEdit *EdOrtsnetz = nullptr;
    QPushButton *BtOrtsnetz = nullptr;
    QDateEdit *DEdDatum = nullptr;
    QLabel *LbTagesart = nullptr;
    QTimeEdit *TEdBeginn = nullptr;
    // Why the call cannot be priced (a start the clock skips at the change
    // to summer time, an unknown time zone); empty otherwise.
    QLabel *LbBeginnHinweis = nullptr;
    QSpinBox *SEdMinuten = nullptr;
    QSpinBox *SEdSekunden = nullptr;
    QComboBox *CBTarifzone = nullptr;
    // Blocked companies and those without a registration they need are left
    // out of the list unless this is checked.
    QCheckBox *CkAlle = nullptr;
    QTableView *TVKosten = nullptr;
    QStandardItemModel *Kosten = nullptr;

    // The list's rows as shown, one text per column (Windows-1252).
    const offerlist::TRows &Rows() const { return FRows; }
    // What Ctrl+C puts on the clipboard: a header line and the selected
    // rows (all rows when none is selected), cells separated by tabs.
    std::string CopyText() const;

private:
    offerlist::TOfferList FOfferList;
    offerlist::TRows FRows;
    std::string FAreaCodeFile;

    TDateTime startDate() const;
    void numberChanged();
    void takeAreaCode();
    void Recalculate();
};
