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
    const TImageField id = FCompanies->ImageField("ID");
    const TImageField firma = FCompanies->ImageField("Firma");
    const TImageField netzvorwahl = FCompanies->ImageField("Netzvorwahl");
    FCompanies->ReadThrough([&](const uint8_t *image) {
        companies[id.AsInteger(image)] = {std::string(firma.AsText(image).substr(0, kFirmaSize)),
                                          std::string(netzvorwahl.AsText(image).substr(0, kNetzvorwahlSize))};
    });
    FCompanies->Close();
    return companies;
}

// A tariff line as the file holds it, before it takes its company's texts:
// small, so that sorting and growing the list of a zone's lines moves little.
struct TTariffReader::TStoredLine {
    Currency Tarif;
    int ID = 0;
    TDateTime ZeitAnfang = 0;
    TDateTime ZeitEnde = 0;
    std::string Tarifzone;
    std::string Tag;
};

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
    std::vector<TStoredLine> stored = read(time);
    std::vector<std::pair<int64_t, size_t>> order(stored.size());
    for (size_t i = 0; i < stored.size(); ++i)
        order[i] = {stored[i].Tarif.value, i};
    std::sort(order.begin(), order.end());
    std::vector<TResultLine> lines;
    lines.reserve(stored.size());
    for (const auto &[price, i] : order)
        lines.push_back(resultLine(std::move(stored[i]), companies));
    return lines;
}

std::vector<TResultLine> TTariffReader::AllLines(const std::map<int, TCompany> &companies)
{
    FTariffs->Close();
    FTariffs->SetFiltered(false);
    FTariffs->SetFilter("");
    FTariffs->Open();
    std::vector<TStoredLine> stored = read(std::nullopt);
    std::vector<TResultLine> lines;
    lines.reserve(stored.size());
    for (TStoredLine &line : stored)
        lines.push_back(resultLine(std::move(line), companies));
    return lines;
}

// Straight from the file's records: only the fields a line holds, each read
// as its field object reads it.
std::vector<TTariffReader::TStoredLine> TTariffReader::read(std::optional<TDateTime> time)
{
    const TImageField tarif = FTariffs->ImageField("Tarif");
    const TImageField id = FTariffs->ImageField("ID");
    const TImageField anfang = FTariffs->ImageField("ZeitAnfang");
    const TImageField ende = FTariffs->ImageField("ZeitEnde");
    const TImageField zone = FTariffs->ImageField("Tarifzone");
    const TImageField tag = FTariffs->ImageField("Tag");
    std::vector<TStoredLine> lines;
    FTariffs->ReadThrough([&](const uint8_t *image) {
        TStoredLine line;
        line.ZeitAnfang = anfang.AsDateTime(image);
        line.ZeitEnde = ende.AsDateTime(image);
        if (time && !Applies(line.ZeitAnfang, line.ZeitEnde, *time))
            return;
        line.Tarif = tarif.AsCurrency(image);
        line.ID = id.AsInteger(image);
        line.Tarifzone = zone.AsText(image);
        line.Tag = tag.AsText(image);
        lines.push_back(std::move(line));
    });
    FTariffs->Close();
    return lines;
}

TResultLine TTariffReader::resultLine(TStoredLine &&stored, const std::map<int, TCompany> &companies)
{
    TResultLine line;
    line.Tarif = stored.Tarif;
    line.ID = stored.ID;
    line.ZeitAnfang = stored.ZeitAnfang;
    line.ZeitEnde = stored.ZeitEnde;
    line.Tarifzone = std::move(stored.Tarifzone);
    line.Tag = std::move(stored.Tag);
    if (auto company = companies.find(line.ID); company != companies.end()) {
        line.Firma = company->second.Firma;
        line.Netzvorwahl = company->second.Netzvorwahl;
    }
    return line;
}

} // namespace searchrules
