// TDMT: the data module.  A non-visual container of the four table components
// and three data sources through which the program reaches its two table
// files, the company file and the tariff file, together with the stored
// fields of the tariff table and of the search table.
//
// The constructor builds the components the way a stored form is read: each
// table is created in its loading state, gets its stored properties and its
// fields, and is told afterwards that loading is over.  Every table stays
// closed; the main window opens them.  Assigning a table name checks the
// file, so a missing file draws the table's warning through the application
// object, once per table.
//
// The tables name their files relative to the current folder, each file in
// two spellings ("Data\Telefon.mti" and "Data/Telefon.mti", "Data\tarife.mti"
// and "Data\Tarife.mti"); the table layer maps both to one file.
//
// The rules that keep companies and their tariff lines together are the
// module's event handlers (DMTRules.cpp), wired to the tables and fields in
// the constructor.  Where a rule reaches into the main window (the save and
// cancel menu items, the history boxes, the tariff grid) it goes through
// TMainWindowParts, which the window hands over; without one those rules
// leave the window alone and do the rest.
#pragma once

#include <optional>
#include <utility>
#include <string>

#include "app/CompanyMarkField.h"
#include "app/DayEndField.h"
#include "app/MainWindowParts.h"
#include "dataset/DidoZazuz.h"
#include "framework/Component.h"
#include "framework/DataSource.h"
#include "framework/Fields.h"

class TDMT : public TComponent {
public:
    explicit TDMT(TComponent *owner = nullptr);
    ~TDMT() override;

    // Companies.  No stored fields: they come from the file when it opens.
    TDidoZazuz *MTbGesellschaft = nullptr;
    // Tariff lines of the current company.
    TDidoZazuz *MTbTarife = nullptr;
    // Tariff lines a search found, read-only, with the company's name and
    // dial prefix as lookup fields.
    TDidoZazuz *MTbSuchErg = nullptr;
    // The company file once more, read-only: the new-company rule reads the
    // largest ID through it while MTbGesellschaft is inserting.
    TDidoZazuz *MTbMaxID = nullptr;

    TDataSource *DSGesellschaft = nullptr;
    TDataSource *DSTarife = nullptr;
    TDataSource *DSSuchErg = nullptr;

    // Stored fields of MTbTarife, in their order.
    TDateTimeField *MTbTarifeZeitAnfang = nullptr;
    TDayEndField *MTbTarifeZeitEnde = nullptr; // may be 24:00
    TStringField *MTbTarifeTarifzone = nullptr;
    TCurrencyField *MTbTarifeTarif = nullptr;
    TStringField *MTbTarifeTag = nullptr;
    TIntegerField *MTbTarifeID = nullptr;
    // The days of validity, when the file has them (AddTariffValidityFields);
    // nullptr for a file of the design's layout.
    TDateTimeField *MTbTarifeGueltigAb = nullptr;
    TDateTimeField *MTbTarifeGueltigBis = nullptr;

    // Stored fields of MTbSuchErg, in their order.
    TCurrencyField *MTbSuchErgTarif = nullptr;
    TStringField *MTbSuchErgNetzvorwahl = nullptr;
    TIntegerField *MTbSuchErgID = nullptr;
    TCompanyMarkField *MTbSuchErgFirma = nullptr; // the name with its mark
    TDateTimeField *MTbSuchErgZeitAnfang = nullptr;
    TDateTimeField *MTbSuchErgZeitEnde = nullptr;
    TStringField *MTbSuchErgTarifzone = nullptr;
    TStringField *MTbSuchErgTag = nullptr;

    // The window the rules reach into; nullptr: none.
    TMainWindowParts *MainWindowParts() const { return FMainWindow; }
    void SetMainWindowParts(TMainWindowParts *parts) { FMainWindow = parts; }

    // Reads the companies' flags from the company file for the marks of the
    // search's result (MTbSuchErgFirma): a search calls it before it runs.
    // EDatabaseError in German when the file cannot be read as the company
    // table; the marks are then as they were.
    void ReadCompanyMarks();

    // ---- The rules ----

    // A new company's ID: the ID of the last company in the file's own order
    // (read through MTbMaxID) plus 1; 1 in an empty file.
    void TbGesellschaftNewRecord(TDataSet &dataSet);
    // Editing or inserting a company: the tariff grid starts edits on typing,
    // and Speichern1 and Abbrechen1 are enabled.
    void TbGesellEditIns(TDataSet &dataSet);
    // Posting or cancelling a company switches that off again and stores a
    // tariff line still being changed (after a cancel too); a new line
    // nobody typed into is dropped.  A company is posted only once its line
    // is stored: a line that cannot be stored keeps both in edit.  A cancel
    // drops a line that cannot be stored.
    void TbGesellschaftAfterPostCancel(TDataSet &dataSet);
    // Deleting a company deletes its tariff lines first, without a question
    // for each.  A line that cannot be deleted ends the company's deletion.
    void TbGesellschaftBeforeDelete(TDataSet &dataSet);
    // The tariff table shows the current company's lines: its filter becomes
    // "ID = " and the company's ID.  Without a company (an empty company file)
    // or without an ID yet, it becomes "ID = NULL", the lines of no company,
    // where the bare "ID = " would be a filter the language cannot read.
    void MTbGesellschaftAfterScroll(TDataSet &dataSet);
    // A tariff line can only be started while its company is being edited or
    // inserted (else a silent abort), and gets the company's ID.
    void MTbTarifeNewRecord(TDataSet &dataSet);
    // Deleting a tariff line: without a question while a company's lines are
    // deleted; refused silently while the company is only browsed; otherwise
    // only after "Datesatz löschen ?" is answered with OK.
    void MTbTarifeBeforeDelete(TDataSet &dataSet);
    // A zone or day typed into the tariff grid is stored without blanks at
    // either end, a name the box holds in any letter case as the box spells
    // it; a name the box does not hold yet joins the box's history and the
    // grid column's pick list, and the focus goes back to the grid.
    void MTbTarifeTarifzoneSetText(TField &sender, const std::string &text);
    void MTbTarifeTagSetText(TField &sender, const std::string &text);

    // Gives MTbTarife the fields GueltigAb and GueltigBis once its file has
    // them, reopening the table on the same filter; nothing when it has them
    // or the file has not.
    void AddTariffValidityFields();
    // The tariff table shows the lines valid on date (searchrules::ValidOn);
    // all lines without a date or without the fields.  The table goes to its
    // first line.
    void SetTariffDate(std::optional<TDateTime> date);
    std::optional<TDateTime> TariffDate() const { return FTariffDate; }
    // Accepts the lines valid on the tariff date.
    void MTbTarifeFilterRecord(TDataSet &dataSet, bool &accept);

    // True only while a company's lines are being deleted.
    bool Deleting() const { return FDeleting; }

private:
    TMainWindowParts *FMainWindow = nullptr;
    bool FDeleting = false;
    // The ID of a new company whose insertion is being cancelled, from the
    // cancel's start to its end.
    std::optional<int> FGivenUpID;
    std::optional<TDateTime> FTariffDate;
    // The days of the line current when a new one is started: the new line
    // joins the set the grid shows.
    std::optional<std::pair<TDateTime, TDateTime>> FSetOfNewLine;

    void wireRules();
    void TbGesellschaftBeforeCancel(TDataSet &dataSet);
    void TbGesellschaftAfterCancel(TDataSet &dataSet);
    void storePendingLine();
    // Deletes every line MTbTarife shows, the deleting flag set throughout.
    void deleteTariffLines();
    void newName(TField &field, const std::string &text, TMainWindowParts::THistoryBox box);
};

// The program's data module, created by the program's entry and owned by the
// application object; nullptr before that and after it is destroyed.
extern TDMT *DMT;
