// The tariff lines and companies as the program's additions read them (the
// whole-call price, the day's chart, the checks, the tarif tool): tables of
// their own on the two files, so the main window's search result and current
// company stay where they are.  The lines of a zone and kind of day are found
// as the search finds them (its filter text, opened ordered by price); the
// company's name and dial prefix come from the company file, read once per
// call, rather than from a lookup per line.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "dataset/ImageField.h"
#include "tariff/SearchRules.h"
#include "framework/Component.h"

class TDidoZazuz;

namespace searchrules {

// A company's texts as a result line shows them (cut to kFirmaSize and
// kNetzvorwahlSize characters).
struct TCompany {
    std::string Firma;
    std::string Netzvorwahl;
};

class TTariffReader : public TComponent {
public:
    // Closed tables named after tariffFile and companyFile (engine names, as
    // the data module gives them); each call opens what it needs and closes
    // it again, so nothing is held open between calls.
    TTariffReader(TComponent *owner, const std::string &tariffFile, const std::string &companyFile);
    ~TTariffReader() override;

    // The tables, for a caller that opens them its own way first.
    TDidoZazuz &TariffTable() { return *FTariffs; }
    TDidoZazuz &CompanyTable() { return *FCompanies; }

    // Every company by ID.
    std::map<int, TCompany> Companies();
    // The lines of zone and day, cheapest first (the search's order): those
    // that apply at time, or all of them whatever their time when time is
    // empty.  Firma and Netzvorwahl are empty where no company has the
    // line's ID.
    std::vector<TResultLine> Lines(const std::string &zone, const std::string &day,
                                   std::optional<TDateTime> time = std::nullopt);
    // The lines carry their days of validity (GueltigAb, GueltigBis; 0 when
    // the file has no such fields): they are given whatever their dates.
    // Every line of the tariff file, in the file's order, with the names of
    // companies (as Companies() gave them).
    std::vector<TResultLine> AllLines(const std::map<int, TCompany> &companies);

private:
    TDidoZazuz *FTariffs = nullptr;
    TDidoZazuz *FCompanies = nullptr;

    struct TStoredLine;
    struct TStoredLines;
    // The lines of the open tariff table from first to last (those that
    // apply at time, when given); closes it.
    TStoredLines read(std::optional<TDateTime> time);
    // The open tariff table's field name, when the file has it.
    std::optional<TImageField> optionalField(const std::string &name);
    // A stored line of all with its texts and its company's.
    static TResultLine resultLine(const TStoredLine &stored, const TStoredLines &all,
                                  const std::map<int, TCompany> &companies);
};

} // namespace searchrules
