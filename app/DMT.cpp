// TDMT: the stored components of the data module and their properties.
#include "app/DMT.h"

#include "tariff/SearchRules.h"

#include "framework/Application.h"

TDMT *DMT = nullptr;

namespace {

// Prices: up to four decimals in the grid (the search result's fields are
// the search's own), two while a price is typed.
const char *const kTariffDisplay = "0.00## DM";
const char *const kTariffEdit = "0.00";
// Times of day: hours and minutes; typed through a mask that keeps the colon.
const char *const kTimeDisplay = "hh:mm";
const char *const kTimeMask = "!90:00;1;_";

// A table as a stored form creates it: named, and loading until its stored
// properties are all set.
TDidoZazuz *newTable(TComponent *owner, const char *name)
{
    auto *table = new TDidoZazuz(owner);
    table->SetName(name);
    table->BeginLoad();
    return table;
}

TDataSource *newSource(TComponent *owner, const char *name, TDataSet *table)
{
    auto *source = new TDataSource(owner);
    source->SetName(name);
    source->SetAutoEdit(false);
    source->SetDataSet(table);
    return source;
}

// A stored field of table, owned by the module and named after its table and
// its field, joining the table's field list at its end.
template <class Field>
Field *newField(TComponent *owner, TDidoZazuz *table, const char *fieldName, int size = 0)
{
    auto *field = new Field(owner);
    field->SetName(table->Name() + fieldName);
    field->SetFieldName(fieldName);
    if (size > 0)
        field->SetSize(size);
    field->SetDataSet(table);
    return field;
}

void setTimeField(TDateTimeField *field)
{
    field->SetDisplayFormat(kTimeDisplay);
    field->SetEditMask(kTimeMask);
}

} // namespace

TDMT::TDMT(TComponent *owner) : TComponent(owner)
{
    SetName("DMT");

    MTbGesellschaft = newTable(this, "MTbGesellschaft");
    MTbGesellschaft->SetTableName("Data\\Telefon.mti");

    MTbTarife = newTable(this, "MTbTarife");
    MTbTarife->SetTableName("Data\\tarife.mti");
    MTbTarife->SetFiltered(true);

    MTbSuchErg = newTable(this, "MTbSuchErg");
    MTbSuchErg->SetTableName("Data\\Tarife.mti");
    MTbSuchErg->SetReadOnly(true);
    MTbSuchErg->SetFilter("ID = 0");
    MTbSuchErg->SetFiltered(true);

    MTbMaxID = newTable(this, "MTbMaxID");
    MTbMaxID->SetTableName("Data/Telefon.mti");
    MTbMaxID->SetReadOnly(true);

    DSGesellschaft = newSource(this, "DSGesellschaft", MTbGesellschaft);
    DSTarife = newSource(this, "DSTarife", MTbTarife);
    DSSuchErg = newSource(this, "DSSuchErg", MTbSuchErg);

    MTbTarifeZeitAnfang = newField<TDateTimeField>(this, MTbTarife, "ZeitAnfang");
    setTimeField(MTbTarifeZeitAnfang);
    MTbTarifeZeitEnde = newField<TDayEndField>(this, MTbTarife, "ZeitEnde");
    setTimeField(MTbTarifeZeitEnde);
    MTbTarifeTarifzone = newField<TStringField>(this, MTbTarife, "Tarifzone", 12);
    MTbTarifeTarif = newField<TCurrencyField>(this, MTbTarife, "Tarif");
    MTbTarifeTarif->SetDisplayFormat(kTariffDisplay);
    MTbTarifeTarif->SetEditFormat(kTariffEdit);
    MTbTarifeTag = newField<TStringField>(this, MTbTarife, "Tag", 10);
    MTbTarifeID = newField<TIntegerField>(this, MTbTarife, "ID");

    const searchrules::TSearchFields search =
        searchrules::AddSearchFields(this, *MTbSuchErg, *MTbGesellschaft, new TCompanyMarkField(this));
    MTbSuchErgTarif = search.Tarif;
    MTbSuchErgNetzvorwahl = search.Netzvorwahl;
    MTbSuchErgID = search.ID;
    MTbSuchErgFirma = static_cast<TCompanyMarkField *>(search.Firma);
    MTbSuchErgZeitAnfang = search.ZeitAnfang;
    MTbSuchErgZeitEnde = search.ZeitEnde;
    MTbSuchErgTarifzone = search.Tarifzone;
    MTbSuchErgTag = search.Tag;

    wireRules();

    for (TDidoZazuz *table : {MTbGesellschaft, MTbTarife, MTbSuchErg, MTbMaxID})
        table->AfterLoad();
}

void TDMT::ReadCompanyMarks()
{
    MTbSuchErgFirma->SetFlags(companyflags::ReadCompanyFlags(MTbGesellschaft->TableName()));
}

TDMT::~TDMT()
{
    if (DMT == this)
        DMT = nullptr;
    // The stored fields are destroyed before the tables (the last created
    // first), and a field may leave only a closed table; the search table
    // goes first because its lookups read the company table.
    for (TDidoZazuz *table : {MTbSuchErg, MTbTarife, MTbMaxID, MTbGesellschaft}) {
        try {
            table->Close();
        } catch (...) {
            Application.HandleException(std::current_exception());
        }
    }
    DestroyComponents();
}
