// TFRVexal: the main window.  It shows the current company in a panel of
// data-bound edits, its tariff lines in a grid, the search inputs in the top
// bar and the search result beside the company; its menu and speed bar carry
// the commands.  Controls are placed where the window's design puts them, in
// pixels of a 633 x 431 client area.
//
// The handlers bear the names of their component and event; they reach the
// tables through the data module DMT.  Every handler runs guarded: an error
// is shown in a message box and the window goes on.
#pragma once

#include <QMainWindow>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/MainWindowParts.h"
#include "framework/ui/AskSaveFileName.h"
#include "tariff/CompanyFlags.h"
#include "tariff/TariffReader.h"
#include "framework/Convert.h"

class QAction;
class QDateEdit;
class QFrame;
class QIcon;
class QLabel;
class QRect;
class TDataSet;
class TDBEdit;
class TDBGrid;
class TDBMemo;
class TDBNavigator;
class TFindDialog;
class TFormStorage;
class THistComboBox;
class TMaskEdit;
class TSpeedButton;

class TFRVexal : public QMainWindow, public TMainWindowParts {
    Q_OBJECT

public:
    // Builds the window with its controls, loads the history boxes' lists
    // (vexal.ini in settingsFolder: the executable's folder when empty; the
    // program gives the one its folders decide, tests their own), hands itself to the data module's rules and runs
    // FormCreate.  The data module DMT must exist.
    explicit TFRVexal(QWidget *parent = nullptr, const std::string &settingsFolder = {});
    ~TFRVexal() override;

    // Starts a program with a file, in a folder (the read-me command), and
    // tells later, from the event loop, whether it was started
    // (platform::ShellOpen: the desktop's opener found a program for the
    // file); the window goes on meanwhile.  The platform's by default; tests
    // replace it.
    using TShellOpen = std::function<void(const std::string &program, const std::string &parameter,
                                          const std::string &folder, std::function<void(bool started)> told)>;
    TShellOpen ShellOpen;
    // Asks where to save the result's CSV file; Qt's file dialog by default,
    // tests replace it.
    TAskSaveFileName SaveFileName = AskSaveFileName;
    // The running program's file, whose version information the info dialog
    // shows.
    std::string ProgramFile;
    // Where the read-me command finds Liesdas.txt, ending with "/": the
    // settings folder unless the program's folders put it elsewhere (the
    // user's data folder of an installed program).
    std::string ReadMeFolder;
    // Now, wherever the window reads the time or the day (the search's time
    // and default day, the additions' start): the system's clock by default,
    // tests give a fixed one.
    std::function<TDateTime()> Clock = Now;
    // Asks the first day of a new tariff set, proposing one; none: cancelled.
    // The dialog TDlgTarifstand by default; tests replace it.
    std::function<std::optional<TDateTime>(QWidget *, const std::string &firma, TDateTime proposed)> AskTarifstandDate;

    // ---- Menu MainMenu1 ----
    QAction *Erster1 = nullptr, *Vorheriger1 = nullptr, *Nchster1 = nullptr, *Letzter1 = nullptr;
    QAction *Einfgen1 = nullptr, *Lschen1 = nullptr, *Bearbeiten1 = nullptr;
    QAction *Speichern1 = nullptr, *Abbrechen1 = nullptr;
    // "Neuer Tarifstand…": the current company's lines from a day on.
    QAction *NeuerTarifstand1 = nullptr;
    QAction *Tarife = nullptr, *Suchen1 = nullptr, *Ende1 = nullptr;
    QAction *Liesdastxt1 = nullptr, *Info1 = nullptr;
    // ---- The additions' menu Extras1 ----
    QAction *Gesprchskosten1 = nullptr, *Tarifeprfen1 = nullptr;
    QAction *Tagesverlauf1 = nullptr, *Anrufliste1 = nullptr;
    QAction *AbrechnungundVorwahlen1 = nullptr;

    // ---- Panels and their controls ----
    QFrame *PnlSpeedbar = nullptr, *PnlDB = nullptr, *PnlSuchErg = nullptr, *PnlTarife = nullptr;
    TDBNavigator *DBNvVexal = nullptr;
    TSpeedButton *SBTarife = nullptr, *SBSuchen = nullptr;
    QLabel *Label8 = nullptr, *Label9 = nullptr, *Label10 = nullptr;
    TMaskEdit *MEdZeit = nullptr;
    THistComboBox *HCBTarifzonen = nullptr, *HCBTag = nullptr;
    QLabel *Label7 = nullptr, *Label1 = nullptr, *Label2 = nullptr, *Label3 = nullptr, *Label5 = nullptr,
           *Label6 = nullptr;
    TDBEdit *DBEdFirma = nullptr, *DBEdStrasse = nullptr, *DBEdPLZ = nullptr, *DBEdStadt = nullptr,
            *DBEdNetzvorwahl = nullptr;
    TDBMemo *DBMmText = nullptr;
    QLabel *Label11 = nullptr;
    TDBGrid *DBGrSuchErg = nullptr;
    // The result grid's context menu: "Als CSV speichern…".
    QAction *SuchErgCsv = nullptr;
    QLabel *Label4 = nullptr;
    TDBGrid *DBGrTarife = nullptr;
    // The day whose lines the tariff grid shows; only with a tariff file
    // that has the days of validity.
    QLabel *LblTarifeAm = nullptr;
    QDateEdit *DETarifeAm = nullptr;
    TFindDialog *FDlgGesellschaft = nullptr;
    // The layout store: Form.ini with the placement and the tariff grid's
    // columns, and the window's fixed size.
    std::unique_ptr<TFormStorage> FStorVexal;

    // ---- Handlers ----
    void FormCreate();
    // False when posting failed: the window stays open.
    bool FormCloseQuery();
    void TarifeClick();
    void MTbSuchErgFilterRecord(TDataSet &dataSet, bool &accept);
    void MTbSuchErgAfterScroll(TDataSet &dataSet);
    void Suchen1Click();
    // Saves every line of the search result, with the result grid's columns,
    // as a CSV file the user names.
    void SuchErgCsvClick();
    void FDlgGesellschaftFind();
    void Liesdastxt1Click();
    void Info1Click();
    void Ende1Click();
    void Gesprchskosten1Click();
    void Tarifeprfen1Click();
    void Tagesverlauf1Click();
    // The person's own calls and what they would have cost at each company.
    void Anrufliste1Click();
    // The current company's billing rows, the dialling prefixes and the own
    // area code (vexal.ini in the settings folder).
    void AbrechnungundVorwahlen1Click();
    // A new tariff set of the current company from a day the person gives
    // (the 1st of next month proposed): EnterTarifstand.
    void NeuerTarifstand1Click();
    // The current company's lines valid on date are copied as a set from it,
    // and the set they were in ends the day before (tariffchange); a file
    // without the date fields gets them first, the window's tables on it
    // closed around the change.  The grid then shows the lines of date.
    void EnterTarifstand(TDateTime date);
    // Whether a new tariff set can be entered: a company is current and
    // nothing is being edited.
    bool TarifstandAllowed() const;
    // Stores company id's flags in the company file, adding the fields first
    // when the file has none: then every table on the file is closed around
    // the change and opened again, the same company current.
    void StoreCompanyFlags(int id, const companyflags::TCompanyFlags &flags);

    // Every tariff line of zone and day, cheapest first, whatever its time,
    // read past the window's own tables (the additions' source of lines).
    std::vector<searchrules::TResultLine> ZoneDayLines(const std::string &zone, const std::string &day);

    // ---- What the data module's rules reach ----
    void SetSaveCancelEnabled(bool enabled) override;
    std::vector<std::string> HistoryItems(THistoryBox box) const override;
    void AddToHistory(THistoryBox box, const std::string &text) override;
    void SetTariffPickList(const std::string &fieldName, const std::vector<std::string> &items) override;
    void FocusTariffGrid() override;

protected:
    // Shown: centred on the desktop, then the layout store's restore pass.
    void showEvent(QShowEvent *event) override;
    // Close request: FormCloseQuery, then, when the window closes, the
    // layout store's save pass.
    void closeEvent(QCloseEvent *event) override;

private:
    std::string FSettingsFolder;
    // Made on first use, on the data module's file names.
    std::unique_ptr<searchrules::TTariffReader> FTariffReader;
    // The date the search's lines are valid on: today by the clock when the
    // search ran.
    TDateTime FSearchDate = 0;

    void centreOnDesktop();

    void buildMenu();
    void buildSpeedbar();
    THistComboBox *speedbarHistory(const char *name, const QRect &geometry, int maxItems, const char *section,
                                   const std::string &hint);
    void buildCompanyPanel();
    void buildResultPanel();
    void buildTariffPanel();
    // The validity columns and the date box, once the tariff table has the
    // fields; nothing for a file of the design's layout.
    void showTariffValidity();
    void wireTables();
    void saveHistories();
    // The settings files that could not be written, each named once.
    std::vector<std::string> FUnsavedSettings;
    void saveSetting(const std::string &file, const std::function<void()> &pass);
    void tellUnsavedSettings();
    THistComboBox *historyBox(THistoryBox box) const;
    searchrules::TTariffReader &tariffReader();
    // ZoneDayLines as the additions' dialogs take it.
    searchrules::TLinesOf zoneDayLines();
    // The zone, the day and the minute the additions start on: what a search
    // would take now, without changing the boxes.
    struct TSearchChoice {
        std::string zone, day;
        int minute = 0;
    };
    TSearchChoice searchChoice() const;
};

// The program's icon, in the sizes the resources hold (16 to 256 pixels).
QIcon ProgramIcon();

// The font rule of the window's creation: below 120 dots per inch, a font of
// size points becomes round(size * dpi / 120), halves to even; at 120 and
// above it stays.
int ScaledFontSize(int points, int dpi);
// Applies the rule to each control placed directly on window (the panels);
// controls that take their font from their panel follow it.
void ScaleFonts(QWidget &window, int dpi);

// The program's main window while it runs; nullptr before and after.
extern TFRVexal *FRVexal;
