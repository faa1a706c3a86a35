#include "tariff/TariffReader.h"

#include "dataset/DidoZazuz.h"

#include <algorithm>
#include <cstdint>
#include <string_view>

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
// Its zone and day are numbers of texts kept once (TStoredLines::Texts).
struct TTariffReader::TStoredLine {
    Currency Tarif;
    TDateTime ZeitAnfang = 0;
    TDateTime ZeitEnde = 0;
    TDateTime GueltigAb = 0;
    TDateTime GueltigBis = 0;
    int ID = 0;
    uint32_t Tarifzone = 0;
    uint32_t Tag = 0;
};

struct TTariffReader::TStoredLines {
    std::vector<TStoredLine> Lines;
    // Every zone and day text of the lines, each once: a file holds few.
    std::vector<std::string> Texts;
    std::map<std::string, uint32_t, std::less<>> Numbers;

    uint32_t numberOf(std::string_view text)
    {
        // Most lines repeat the texts of the line before.
        if (!Texts.empty() && Texts.back() == text)
            return static_cast<uint32_t>(Texts.size() - 1);
        if (auto known = Numbers.find(text); known != Numbers.end())
            return known->second;
        const auto number = static_cast<uint32_t>(Texts.size());
        Texts.emplace_back(text);
        Numbers.emplace(Texts.back(), number);
        return number;
    }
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
    const TStoredLines stored = read(time);
    std::vector<std::pair<int64_t, size_t>> order(stored.Lines.size());
    for (size_t i = 0; i < stored.Lines.size(); ++i)
        order[i] = {stored.Lines[i].Tarif.value, i};
    std::sort(order.begin(), order.end());
    std::vector<TResultLine> lines;
    lines.reserve(order.size());
    for (const auto &[price, i] : order)
        lines.push_back(resultLine(stored.Lines[i], stored, companies));
    return lines;
}

std::vector<TResultLine> TTariffReader::AllLines(const std::map<int, TCompany> &companies)
{
    FTariffs->Close();
    FTariffs->SetFiltered(false);
    FTariffs->SetFilter("");
    FTariffs->Open();
    const TStoredLines stored = read(std::nullopt);
    std::vector<TResultLine> lines;
    lines.reserve(stored.Lines.size());
    for (const TStoredLine &line : stored.Lines)
        lines.push_back(resultLine(line, stored, companies));
    return lines;
}

// Straight from the file's records: only the fields a line holds, each read
// as its field object reads it.
TTariffReader::TStoredLines TTariffReader::read(std::optional<TDateTime> time)
{
    const TImageField tarif = FTariffs->ImageField("Tarif");
    const TImageField id = FTariffs->ImageField("ID");
    const TImageField anfang = FTariffs->ImageField("ZeitAnfang");
    const TImageField ende = FTariffs->ImageField("ZeitEnde");
    const TImageField zone = FTariffs->ImageField("Tarifzone");
    const TImageField tag = FTariffs->ImageField("Tag");
    // A file of the older layout has no days of validity: its lines are
    // valid on every day.
    const std::optional<TImageField> ab = optionalField("GueltigAb");
    const std::optional<TImageField> bis = optionalField("GueltigBis");
    TStoredLines stored;
    FTariffs->ReadThrough([&](const uint8_t *image) {
        TStoredLine line;
        line.ZeitAnfang = anfang.AsDateTime(image);
        line.ZeitEnde = ende.AsDateTime(image);
        if (time && !Applies(line.ZeitAnfang, line.ZeitEnde, *time))
            return;
        line.Tarif = tarif.AsCurrency(image);
        line.ID = id.AsInteger(image);
        line.Tarifzone = stored.numberOf(zone.AsText(image));
        line.Tag = stored.numberOf(tag.AsText(image));
        if (ab)
            line.GueltigAb = ab->AsDateTime(image);
        if (bis)
            line.GueltigBis = bis->AsDateTime(image);
        stored.Lines.push_back(line);
    });
    FTariffs->Close();
    return stored;
}

std::optional<TImageField> TTariffReader::optionalField(const std::string &name)
{
    if (!FTariffs->FindField(name))
        return std::nullopt;
    return FTariffs->ImageField(name);
}

TResultLine TTariffReader::resultLine(const TStoredLine &stored, const TStoredLines &all,
                                      const std::map<int, TCompany> &companies)
{
    TResultLine line;
    line.Tarif = stored.Tarif;
    line.ID = stored.ID;
    line.ZeitAnfang = stored.ZeitAnfang;
    line.ZeitEnde = stored.ZeitEnde;
    line.Tarifzone = all.Texts[stored.Tarifzone];
    line.Tag = all.Texts[stored.Tag];
    line.GueltigAb = stored.GueltigAb;
    line.GueltigBis = stored.GueltigBis;
    if (auto company = companies.find(line.ID); company != companies.end()) {
        line.Firma = company->second.Firma;
        line.Netzvorwahl = company->second.Netzvorwahl;
    }
    return line;
}

} // namespace searchrules
