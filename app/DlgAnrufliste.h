// TDlgAnrufliste: the person's own calls (Data/anrufe.mti) and what they
// would have cost at each company.  "Importieren…" adds a call list file;
// the period chooses the calls the figures cover (all, a month, a year, or
// from–to); the tabs show the companies, a bar chart of their totals, the
// months, the calls, the calls not priced and the lines the last import
// could not read.  Calls before a date, or all, can be removed after a
// question.
//
// Reading a long file and pricing a long list go on with a progress dialog
// whose "Abbrechen" stops them; the window keeps drawing meanwhile and starts
// nothing else.  A cancelled import stores nothing.
#pragma once

#include <QDialog>

#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>

#include "app/CallListText.h"
#include "framework/ui/AskSaveFileName.h"
#include "tariff/CallData.h"
#include "tariff/TariffReader.h"

class QChartView;
class QComboBox;
class QDateEdit;
class QLabel;
class QProgressDialog;
class QPushButton;
class QTabWidget;
class TTextTableView;

class TDlgAnrufliste : public QDialog {
    Q_OBJECT

public:
    // What the figures are priced on, read by the caller as the call dialog
    // reads it.
    struct TSources {
        std::map<int, searchrules::TCompany> Companies;
        searchrules::TLinesOf LinesOf;
        calldata::TCallData Data;
        std::string OwnAreaCode; // with its 0, may be empty
        std::string CallFile = calllog::kCallFile;
        // The companies no call's cheapest answer falls on (blocked, or
        // needing a registration not made: companyflags::LeftOut); their
        // own figures are still shown.
        std::set<int> LeftOut = {};
    };
    TDlgAnrufliste(QWidget *owner, TSources sources);

    // Asks for the file to import; Qt's file dialog by default, tests
    // replace it.
    using TAskOpenFileName =
        std::function<QString(QWidget *parent, const QString &caption, const QString &folder, const QString &filter)>;
    TAskOpenFileName OpenFileName;
    TAskSaveFileName SaveFileName = AskSaveFileName;

    QPushButton *BtnImportieren = nullptr;
    QLabel *LblErgebnis = nullptr;
    QLabel *LblZeitraum = nullptr;
    QComboBox *CBZeitraum = nullptr;
    QLabel *LblVon = nullptr;
    QDateEdit *DEVon = nullptr;
    QLabel *LblBis = nullptr;
    QDateEdit *DEBis = nullptr;
    QLabel *LblErsparnis = nullptr;
    QLabel *LblMinuten = nullptr;
    QTabWidget *TabsAnrufliste = nullptr;
    TTextTableView *TVGesellschaften = nullptr;
    QChartView *ChartGesellschaften = nullptr;
    TTextTableView *TVMonate = nullptr;
    TTextTableView *TVGespraeche = nullptr;
    TTextTableView *TVNichtBerechnet = nullptr;
    TTextTableView *TVNichtLesbar = nullptr;
    QPushButton *BtnCsv = nullptr;
    QLabel *LblEntfernenVor = nullptr;
    QDateEdit *DEEntfernenVor = nullptr;
    QPushButton *BtnEntfernen = nullptr;
    QPushButton *BtnAlleEntfernen = nullptr;
    QPushButton *BtnSchliessen = nullptr;

    // The period's choices in CBZeitraum.
    enum TPeriodKind { pkAlles, pkMonat, pkJahr, pkVonBis };
    calllog::TPeriod Period() const;

    // Asks for a file and imports it.
    void BtnImportierenClick();
    // Adds the calls of fileName to the call file and shows the figures anew.
    void Import(const QString &fileName);
    // Reads the period's calls and shows their figures.
    void Recompute();
    // Asks whether to remove the calls before the chosen day, or all of them.
    void BtnEntfernenClick();
    void BtnAlleEntfernenClick();
    // Asks for a file name and saves table's rows there as CSV.
    void SaveCsv(const TTextTableView &table, const QString &suggested);
    // True while an import or a pricing runs.
    bool Busy() const { return FBusy; }

protected:
    void showEvent(QShowEvent *event) override;
    // Escape and the window's close button stop a running import or pricing
    // rather than closing the window under it.
    void reject() override;

private:
    TSources FSources;
    bool FBusy = false;
    bool FShown = false;
    // The period changed while the figures were being priced.
    bool FStale = false;
    QProgressDialog *FProgress = nullptr;
    // The start of the latest call, as the last pricing of all calls saw it.
    std::optional<TDateTime> FLatest;

    void periodKindChanged();
    void periodChanged();
    void showReport(const calllog::TReport &report);
    void drawChart(const calllog::TReport &report);
    // A progress dialog over the window for one piece of work.
    QProgressDialog *newProgress(const QString &label, int maximum);
};
