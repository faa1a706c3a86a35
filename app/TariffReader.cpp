#include "app/TariffReader.h"

#include "dataset/DidoZazuz.h"

namespace searchrules {
namespace {

TDidoZazuz *newTable(TComponent *owner, const std::string &name, const std::string &file)
{
    auto *table = new TDidoZazuz(owner);
    table->SetName(name);
    table->SetTableName(file);
    table->SetReadOnly(true);
    return table;
}

} // namespace

TTariffReader::TTariffReader(TComponent *owner, const std::string &tariffFile, const std::string &companyFile)
    : TComponent(owner)
{
    FTariffs = newTable(this, "Tariffs", tariffFile);
    FCompanies = newTable(this, "Companies", companyFile);
}

TTariffReader::~TTariffReader()
{
    try {
        FTariffs->Close();
        FCompanies->Close();
    } catch (...) {
    }
    DestroyComponents();
}

// Cut as the search table's lookup fields cut them, so a line reads the same
// here as in the search's result.
std::map<int, TCompany> TTariffReader::Companies()
{
    FCompanies->Open();
    std::map<int, TCompany> companies;
    TField &id = FCompanies->FieldByName("ID");
    TField &firma = FCompanies->FieldByName("Firma");
    TField &netzvorwahl = FCompanies->FieldByName("Netzvorwahl");
    for (FCompanies->First(); !FCompanies->Eof(); FCompanies->Next())
        companies[id.AsInteger()] = {firma.AsString().substr(0, kFirmaSize),
                                     netzvorwahl.AsString().substr(0, kNetzvorwahlSize)};
    FCompanies->Close();
    return companies;
}

std::vector<TResultLine> TTariffReader::Lines(const std::string &zone, const std::string &day,
                                              std::optional<TDateTime> time)
{
    const std::map<int, TCompany> companies = Companies();
    FTariffs->SetFiltered(true);
    Open(*FTariffs, zone, day);
    std::vector<TResultLine> lines = read(companies);
    if (time)
        std::erase_if(lines, [&](const TResultLine &line) { return !Applies(line.ZeitAnfang, line.ZeitEnde, *time); });
    return lines;
}

std::vector<TResultLine> TTariffReader::AllLines()
{
    const std::map<int, TCompany> companies = Companies();
    FTariffs->Close();
    FTariffs->SetFiltered(false);
    FTariffs->SetFilter("");
    FTariffs->Open();
    FTariffs->SetIndexName("");
    return read(companies);
}

std::vector<TResultLine> TTariffReader::read(const std::map<int, TCompany> &companies)
{
    TField &tarif = FTariffs->FieldByName("Tarif");
    TField &id = FTariffs->FieldByName("ID");
    TField &anfang = FTariffs->FieldByName("ZeitAnfang");
    TField &ende = FTariffs->FieldByName("ZeitEnde");
    TField &zone = FTariffs->FieldByName("Tarifzone");
    TField &tag = FTariffs->FieldByName("Tag");
    std::vector<TResultLine> lines;
    for (FTariffs->First(); !FTariffs->Eof(); FTariffs->Next()) {
        TResultLine line;
        line.Tarif = tarif.AsCurrency();
        line.ID = id.AsInteger();
        if (auto company = companies.find(line.ID); company != companies.end()) {
            line.Firma = company->second.Firma;
            line.Netzvorwahl = company->second.Netzvorwahl;
        }
        line.ZeitAnfang = anfang.AsDateTime();
        line.ZeitEnde = ende.AsDateTime();
        line.Tarifzone = zone.AsString();
        line.Tag = tag.AsString();
        lines.push_back(std::move(line));
    }
    FTariffs->Close();
    return lines;
}

} // namespace searchrules
