#include "app/TariffReader.h"

#include "dataset/DidoZazuz.h"

#include <algorithm>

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

// The search walks the price index and tests each line it meets; to take
// every line of a zone and day, reading the file in its own order and sorting
// the lines that match by price is far cheaper than looking each line up from
// the index.  Equal prices stay in file order, as the index keeps them.
std::vector<TResultLine> TTariffReader::Lines(const std::string &zone, const std::string &day,
                                              std::optional<TDateTime> time)
{
    const std::map<int, TCompany> companies = Companies();
    FTariffs->Close();
    FTariffs->SetFilter(FilterText(zone, day));
    FTariffs->SetFiltered(true);
    FTariffs->Open();
    std::vector<TResultLine> lines = read(companies, time);
    // Sorted as numbers (price, then place in the file), then moved into
    // place once: the lines themselves are large.
    std::vector<std::pair<int64_t, size_t>> order(lines.size());
    for (size_t i = 0; i < lines.size(); ++i)
        order[i] = {lines[i].Tarif.value, i};
    std::sort(order.begin(), order.end());
    std::vector<TResultLine> sorted;
    sorted.reserve(lines.size());
    for (const auto &[price, i] : order)
        sorted.push_back(std::move(lines[i]));
    return sorted;
}

std::vector<TResultLine> TTariffReader::AllLines(const std::map<int, TCompany> &companies)
{
    FTariffs->Close();
    FTariffs->SetFiltered(false);
    FTariffs->SetFilter("");
    FTariffs->Open();
    return read(companies, std::nullopt);
}

std::vector<TResultLine> TTariffReader::read(const std::map<int, TCompany> &companies,
                                             std::optional<TDateTime> time)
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
        line.ZeitAnfang = anfang.AsDateTime();
        line.ZeitEnde = ende.AsDateTime();
        if (time && !Applies(line.ZeitAnfang, line.ZeitEnde, *time))
            continue;
        line.Tarif = tarif.AsCurrency();
        line.ID = id.AsInteger();
        if (auto company = companies.find(line.ID); company != companies.end()) {
            line.Firma = company->second.Firma;
            line.Netzvorwahl = company->second.Netzvorwahl;
        }
        line.Tarifzone = zone.AsString();
        line.Tag = tag.AsString();
        lines.push_back(std::move(line));
    }
    FTariffs->Close();
    return lines;
}

} // namespace searchrules
