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
// Of the rules that keep companies and tariff lines together, the one that
// makes the tariff table follow the current company is wired here; the others
// come with the maintenance of the data.
#pragma once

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
    TDateTimeField *MTbTarifeZeitEnde = nullptr;
    TStringField *MTbTarifeTarifzone = nullptr;
    TCurrencyField *MTbTarifeTarif = nullptr;
    TStringField *MTbTarifeTag = nullptr;
    TIntegerField *MTbTarifeID = nullptr;

    // Stored fields of MTbSuchErg, in their order.
    TCurrencyField *MTbSuchErgTarif = nullptr;
    TStringField *MTbSuchErgNetzvorwahl = nullptr;
    TIntegerField *MTbSuchErgID = nullptr;
    TStringField *MTbSuchErgFirma = nullptr;
    TDateTimeField *MTbSuchErgZeitAnfang = nullptr;
    TDateTimeField *MTbSuchErgZeitEnde = nullptr;
    TStringField *MTbSuchErgTarifzone = nullptr;
    TStringField *MTbSuchErgTag = nullptr;

    // The tariff table shows the current company's lines: its filter becomes
    // "ID = " and the company's ID.  Without a company (an empty company file)
    // or without an ID yet, it becomes "ID = NULL", the lines of no company,
    // where the bare "ID = " would be a filter the language cannot read.
    void MTbGesellschaftAfterScroll(TDataSet &dataSet);
};

// The program's data module, created by the program's entry and owned by the
// application object; nullptr before that and after it is destroyed.
extern TDMT *DMT;
