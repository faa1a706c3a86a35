/*
 * Builds the synthetic test data for the call-list and call-pricing benchmarks. listedCall derives
 * one call from its index n alone, through splitMix64, so the router export and the stored CSV
 * list the same calls. tariffSet, billingRules and zonePrefixes make a fixed tariff set for
 * kLogCompanies companies. writeTariffFolder writes these as CSV files and builds the engine
 * tables from them with the mti tool. Every file is written beside its target and renamed into
 * place when complete.
 */
#include "bench/CallListData.h"

#include "bench/Child.h"
#include "bench/TariffFile.h"
#include "text/Cp1252.h"

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <stdexcept>

namespace bench {
namespace {

namespace fs = std::filesystem;

// The first day of the calls.
const int64_t kFirstDay = daysFromCivil({2001, 1, 1});
// 96 ten-minute slots from 07:00 end at 22:50; n / 96 picks the day and n % 96 the slot.
constexpr int kCallsPerDay = 96; // one every ten minutes from 07:00 to 23:00

// count digits drawn from bits, the first one 2 to 9 (no subscriber number
// begins with 0 or 1).
std::string digits(uint64_t bits, int count)
{
    // bits % 8 gives 0..7, so the first digit is '2' to '9'. The remaining digits come from a
    // fresh splitMix64 value, taken one decimal digit at a time.
    std::string text(1, static_cast<char>('2' + bits % 8));
    bits = splitMix64(bits);
    for (int i = 1; i < count; ++i, bits /= 10)
        text += static_cast<char>('0' + bits % 10);
    return text;
}

// An area code (with its 0), the digits of its subscriber numbers, and the
// zone the tariff set's prefixes give it.
struct Area {
    const char *code;
    int subscriberDigits;
    const char *zone;
};
// Each entry's zone agrees with the entry for its code in zonePrefixes, which gives these codes
// those zones.
constexpr std::array<Area, 5> kRegional = {{{"06252", 6, "Regio 50"},
                                            {"06151", 6, "Regio 50"},
                                            {"0621", 7, "Regio 200"},
                                            {"069", 8, "Regio 200"},
                                            {"030", 8, "Fern"}}};
constexpr std::array<Area, 2> kFar = {{{"089", 8, "Fern"}, {"040", 8, "Fern"}}};
constexpr std::array<Area, 3> kMobile = {{{"0151", 8, "Mobilfunk"}, {"0171", 7, "Mobilfunk"}, {"0176", 8, "Mobilfunk"}}};

const char *const kExtensions[] = {"B\xFCro", "K\xFC" "che", "Wohnzimmer"};
const char *const kNames[] = {"M\xFCller", "J\xF6rg", "Tante Grete", "", "Praxis Dr. Wei\xDF"};

constexpr std::array<const char *, 6> kZones = {"City", "Regio 50", "Regio 200", "Fern", "Mobilfunk", "Ausland EU"};
// Per minute, in ten-thousandths of a mark, before a company's own share.
constexpr std::array<int, 6> kZoneBase = {200, 350, 500, 700, 1900, 1200};

// A fixed-line or mobile number of an area: dialled with a blank after the
// area code, stored without it.
void areaNumber(ListedCall &call, const Area &area, uint64_t bits)
{
    // Example: code "069" with subscriber "2345678" gives dialled "069 2345678" and number
    // "0692345678". Only the "Mobilfunk" zone makes the call a mobile one.
    const std::string subscriber = digits(bits, area.subscriberDigits);
    call.dialled = std::string(area.code) + " " + subscriber;
    call.number = area.code + subscriber;
    call.zone = area.zone;
    call.art = area.zone == std::string("Mobilfunk") ? "Mobilfunk" : "Festnetz";
}

// An outgoing call to a line with a zone, chosen by pick (0 to 99).
void pricedNumber(ListedCall &call, int pick, uint64_t bits)
{
    // pick splits 0..99 into local 30, regional 25, far 10, mobile 23, abroad 8 and call-by-call
    // 4. The area picks use bits % size and the digits use bits / 8.
    if (pick < 30) { // a local call: the router shows it without the area code
        const std::string subscriber = digits(bits, 7);
        call.dialled = subscriber;
        call.number = kOwnAreaCode + subscriber;
        call.zone = "City";
        call.art = "Festnetz";
    } else if (pick < 55) {
        areaNumber(call, kRegional[bits % kRegional.size()], bits / 8);
    } else if (pick < 65) {
        areaNumber(call, kFar[bits % kFar.size()], bits / 8);
    } else if (pick < 88) {
        areaNumber(call, kMobile[bits % kMobile.size()], bits / 8);
    } else if (pick < 96) {
        const std::string d = digits(bits / 2, 4);
        if (bits % 2 == 0) {
            call.dialled = "+44 20 7946 " + d;
            call.number = "0044207946" + d;
        } else {
            call.dialled = "+33 1 42 68 " + d.substr(0, 2) + " " + d.substr(2);
            call.number = "00331426" "8" + d;
        }
        call.zone = "Ausland EU";
        call.art = "Ausland";
    } else { // dialled through a company's call-by-call prefix
        areaNumber(call, kFar[bits % kFar.size()], bits / 8);
        // (bits >> 20) % kLogCompanies + 11 matches prefixOf(k + 1) for k from 0, so each prefix
        // belongs to a company with IDs 1..kLogCompanies.
        call.prefix = "010" + std::to_string(11 + (bits >> 20) % kLogCompanies);
        call.dialled = call.prefix + " " + call.dialled;
    }
}

std::string twoDigits(int value)
{
    // Pads to two digits: 7 gives "07", and 12 stays "12".
    return value < 10 ? "0" + std::to_string(value) : std::to_string(value);
}

void writeAtomically(const std::string &path, const std::function<void(std::ostream &)> &write)
{
    // Writes into path + ".building" and flushes; the stream closes when the block ends, and only
    // then is the file renamed over path. A failed write throws before path is touched.
    const std::string building = path + ".building";
    {
        std::ofstream out(building, std::ios::binary | std::ios::trunc);
        write(out);
        if (!out.flush())
            throw std::runtime_error("cannot write " + building);
    }
    fs::rename(building, path);
}

std::string amountText(int64_t tenThousandths)
{
    // For non-negative amounts, the remainder is padded by adding 10000 and dropping the leading
    // 1. Example: 12345 gives "1" + "." + "2345" = "1.2345", and 500 gives "0.0500".
    return std::to_string(tenThousandths / 10000) + "." + std::to_string(10000 + tenThousandths % 10000).substr(1);
}

std::string firmaOf(int id)
{
    // Every fifth with an umlaut, so that its conversion is part of the read.
    return (id % 5 == 0 ? "Br\xFC" "ckentel " : "Fernsprech-Kontor ") + twoDigits(id) + " GmbH";
}

std::string prefixOf(int id) { return "010" + std::to_string(10 + id); }

void makeTable(const std::string &mti, const std::string &table, const std::string &schema, const std::string &csv)
{
    // Any old table is removed first, so create starts from nothing. The import's output goes into
    // the exception message.
    removeTableFile(table);
    if (!runChild({mti, "create", table, schema}).succeeded)
        throw std::runtime_error("mti create " + table + " " + schema + " failed");
    const ChildOutput imported = runChild({mti, "import", table, csv});
    if (!imported.succeeded)
        throw std::runtime_error("mti import " + table + " " + csv + " failed: " + imported.output);
}

} // namespace

ListedCall listedCall(uint64_t n, CallMix mix)
{
    // Person and the other mix use odd and even seeds, so the same n gives different calls in the
    // two mixes, but always the same call within one mix.
    const uint64_t h = splitMix64(n * 2 + (mix == CallMix::Person ? 1 : 0));
    ListedCall call;
    // Example: n = 0 starts between 07:00 and 07:09 on the first day; n = 96 starts in the same
    // window on the next day.
    const int minute = 7 * 60 + static_cast<int>(n % kCallsPerDay) * 10 + static_cast<int>(h % 10);
    call.start = JoinDateTime(kFirstDay + static_cast<int64_t>(n / kCallsPerDay), minute * 60000LL);
    call.extension = kExtensions[(h >> 4) % 3];
    // Lengths run from 1 to 12 minutes. In one case out of 20 another 30 to 119 minutes are added.
    call.minutes = 1 + static_cast<int>((h >> 8) % 12);
    if ((h >> 12) % 20 == 0)
        call.minutes += 30 + static_cast<int>((h >> 16) % 90); // now and then a long one
    // Only the Person mix draws a kind; any other mix gets 99, so all its calls are outgoing and
    // priced.
    const int kind = mix == CallMix::Person ? static_cast<int>((h >> 24) % 100) : 99;
    const int pick = static_cast<int>((h >> 32) % 100);
    const uint64_t bits = splitMix64(h);
    if (kind < 14) {
        // Incoming, missed or free calls: stored, never priced.
        pricedNumber(call, 30 + pick % 66, bits);
        call.zone = nullptr;
        call.prefix.clear();
        // Kinds 0..7 are typ 1, kinds 8..11 are typ 2 with zero minutes, and kinds 12..13 keep the
        // default typ with a free number.
        if (kind < 8) {
            call.typ = 1;
            call.art = "Eingehend";
        } else if (kind < 12) {
            call.typ = 2;
            call.art = "Verpasst";
            call.minutes = 0;
        } else {
            const std::string d = digits(bits, 7);
            call.dialled = "0800 " + d;
            call.number = "0800" + d;
            call.art = "Geb\xFChrenfrei";
        }
    } else {
        pricedNumber(call, pick, bits);
    }
    return call;
}

void writeRouterExport(const std::string &path, int64_t count, CallMix mix)
{
    writeAtomically(path, [&](std::ostream &out) {
        out << "sep=;\r\nTyp;Datum;Name;Rufnummer;Landes-/Ortsnetzbereich;Nebenstelle;Eigene Rufnummer;Dauer\r\n";
        // n counts down, so the newest call comes first. A calls list of count entries always
        // holds calls 0..count-1 whatever the order.
        for (int64_t n = count - 1; n >= 0; --n) {
            const ListedCall call = listedCall(static_cast<uint64_t>(n), mix);
            int64_t day = 0, ms = 0;
            SplitDateTime(call.start, day, ms);
            const CivilDate date = civilFromDays(day);
            const int minute = static_cast<int>(ms / 60000);
            // The date is written as dd.mm.yy hh:mm and the length as h:mm, e.g. 75 minutes as
            // "1:15". A call without a zone leaves its column empty. The text fields are written
            // unconverted.
            out << call.typ << ';' << twoDigits(date.day) << '.' << twoDigits(date.month) << '.'
                << twoDigits(date.year % 100) << ' ' << twoDigits(minute / 60) << ':' << twoDigits(minute % 60) << ';'
                << kNames[n % 5] << ';' << call.dialled << ';' << (call.zone ? call.zone : "") << ';'
                << call.extension << ";Internet: 4412345;" << call.minutes / 60 << ':' << twoDigits(call.minutes % 60)
                << "\r\n";
        }
    });
}

void writeStoredCsv(const std::string &path, int64_t count, CallMix mix)
{
    writeAtomically(path, [&](std::ostream &out) {
        out << "Beginn,Rufnummer,Vorwahl,Sekunden,Genau,Nebenstelle,Art\n";
        for (int64_t n = count - 1; n >= 0; --n) {
            const ListedCall call = listedCall(static_cast<uint64_t>(n), mix);
            int64_t day = 0, ms = 0;
            SplitDateTime(call.start, day, ms);
            const CivilDate date = civilFromDays(day);
            const int minute = static_cast<int>(ms / 60000);
            // This file uses year-month-day times, seconds (minutes * 60), the number without
            // blanks and the prefix in its own column. The extension and type are converted to
            // UTF-8.
            out << date.year << '-' << twoDigits(date.month) << '-' << twoDigits(date.day) << ' '
                << twoDigits(minute / 60) << ':' << twoDigits(minute % 60) << ":00," << call.number << ','
                << call.prefix << ',' << call.minutes * 60 << ",FALSE," << cp1252::toUtf8(call.extension) << ','
                << cp1252::toUtf8(call.art) << '\n';
        }
    });
}

std::vector<searchrules::TResultLine> tariffSet()
{
    std::vector<searchrules::TResultLine> lines;
    for (int id = 1; id <= kLogCompanies; ++id) {
        const int morning = 7 + id % 3, evening = 17 + id % 3;
        for (size_t z = 0; z < kZones.size(); ++z) {
            // About one zone in 13 is left out per company. Example: id 1 skips z = 2, since 7 + 6
            // = 13.
            if ((id * 7 + static_cast<int>(z) * 3) % 13 == 0)
                continue; // no tariff in this zone
            // A company's base is the zone's base plus an offset from -150 to +249, the same in
            // every run.
            const int64_t base = kZoneBase[z] + static_cast<int64_t>(splitMix64(id * 31 + z) % 400) - 150;
            const auto line = [&](const char *day, int from, int to, int64_t price) {
                searchrules::TResultLine l;
                // Prices are clamped to at least 50. Times are stored as fractions of a day, e.g.
                // 8 as 8 / 24.0.
                l.Tarif = Currency{std::max<int64_t>(price, 50)};
                l.Netzvorwahl = prefixOf(id);
                l.ID = id;
                l.Firma = firmaOf(id);
                l.ZeitAnfang = from / 24.0;
                l.ZeitEnde = to / 24.0;
                l.Tarifzone = kZones[z];
                l.Tag = day;
                lines.push_back(l);
            };
            // Every tenth company has daytime lines only: calls outside them
            // find a gap.
            if (id % 10 != 9)
                line("WT", 0, morning, base * 6 / 10);
            // The daytime runs from morning (7..9) to evening (17..19), depending on id % 3, at
            // twice the base; night is cheaper at 0.6 and evening at the base.
            line("WT", morning, evening, base * 2);
            if (id % 10 != 9)
                line("WT", evening, 24, base);
            // Even IDs get one weekend line for the whole day; odd IDs split the weekend at noon
            // into two lines.
            if (id % 2 == 0) {
                line("WE", 0, 24, base * 8 / 10);
            } else {
                line("WE", 0, 12, base * 9 / 10);
                line("WE", 12, 24, base * 7 / 10);
            }
        }
    }
    return lines;
}

std::vector<callprice::TBillingRule> billingRules()
{
    static const int kTakte[5][2] = {{60, 60}, {1, 1}, {60, 1}, {30, 30}, {10, 10}};
    std::vector<callprice::TBillingRule> rules;
    for (int id = 1; id <= kLogCompanies; ++id) {
        // id % 5 is 1..4 here, picking the first and following billing steps for the company.
        if (id % 5 == 0)
            continue; // no row: every started minute
        callprice::TBillingRule rule;
        rule.ID = id;
        rule.ErsterTakt = kTakte[id % 5][0];
        rule.Folgetakt = kTakte[id % 5][1];
        rule.Einwahl = Currency{id % 7 == 3 ? 390 : 0};
        rule.Mindestpreis = Currency{id % 11 == 5 ? 500 : 0};
        rules.push_back(rule);
        // The first rule is pushed before the zone is set, so it keeps the default zone; the copy
        // pushed after it is the mobile one. Example: id 6 gets steps of 1/1 plus a Mobilfunk rule
        // of 60/60.
        if (id % 8 == 6) { // mobile calls billed by the minute
            rule.Tarifzone = "Mobilfunk";
            rule.ErsterTakt = rule.Folgetakt = 60;
            rules.push_back(rule);
        }
    }
    return rules;
}

std::vector<callprice::TPrefix> zonePrefixes()
{
    // "0" begins every other entry and "00" begins no entry except itself.
    return {{"0", "Fern"},       {"00", "Ausland EU"}, {"015", "Mobilfunk"}, {"016", "Mobilfunk"},
            {"017", "Mobilfunk"}, {"06251", "City"},     {"06252", "Regio 50"}, {"06151", "Regio 50"},
            {"0621", "Regio 200"}, {"069", "Regio 200"}};
}

std::map<std::pair<std::string, std::string>, std::vector<searchrules::TResultLine>> linesByZoneAndDay()
{
    std::map<std::pair<std::string, std::string>, std::vector<searchrules::TResultLine>> lines;
    // Lines keep the order tariffSet made them in within each (zone, day) group.
    for (const searchrules::TResultLine &line : tariffSet())
        lines[{line.Tarifzone, line.Tag}].push_back(line);
    return lines;
}

void writeTariffFolder(const std::string &folder, const std::string &mti, const std::string &schemaDir)
{
    const fs::path dir(folder);
    fs::create_directories(dir / "Data");
    writeAtomically((dir / "vexal.ini").string(), [](std::ostream &out) {
        out << "[Anschluss]\nOrtsnetz=" << kOwnAreaCode << "\n";
    });
    const auto csv = [&](const char *name) { return (dir / name).string(); };
    writeAtomically(csv("tarife.csv"), [](std::ostream &out) {
        out << "ZeitAnfang,ZeitEnde,Tarifzone,Tarif,Tag,ID\n";
        // Adding 0.5 rounds the fraction back to a whole hour, e.g. 8 / 24.0 gives "08:00" and an
        // end of 24 gives "24:00".
        for (const searchrules::TResultLine &l : tariffSet())
            out << twoDigits(static_cast<int>(l.ZeitAnfang * 24 + 0.5)) << ":00,"
                << twoDigits(static_cast<int>(l.ZeitEnde * 24 + 0.5)) << ":00," << l.Tarifzone << ','
                << amountText(l.Tarif.value) << ',' << l.Tag << ',' << l.ID << '\n';
    });
    writeAtomically(csv("Telefon.csv"), [](std::ostream &out) {
        out << "ID,Firma,Strasse,PLZ,Stadt,Netzvorwahl,Text\n";
        for (int id = 1; id <= kLogCompanies; ++id)
            out << id << ',' << cp1252::toUtf8(firmaOf(id)) << ",Hauptstra\xC3\x9F" "e " << id << ",64625,Bensheim,"
                << prefixOf(id) << ",\n";
    });
    writeAtomically(csv("takte.csv"), [](std::ostream &out) {
        out << "ID,Tarifzone,ErsterTakt,Folgetakt,Einwahl,Mindestpreis\n";
        for (const callprice::TBillingRule &r : billingRules())
            out << r.ID << ',' << r.Tarifzone << ',' << r.ErsterTakt << ',' << r.Folgetakt << ','
                << amountText(r.Einwahl.value) << ',' << amountText(r.Mindestpreis.value) << '\n';
    });
    writeAtomically(csv("vorwahlen.csv"), [](std::ostream &out) {
        out << "Vorwahl,Tarifzone\n";
        for (const callprice::TPrefix &p : zonePrefixes())
            out << p.Vorwahl << ',' << p.Tarifzone << '\n';
    });
    const fs::path schemas(schemaDir);
    // The CSV files must be complete before this point, as each table is created from its schema
    // and filled from the CSV written above.
    makeTable(mti, (dir / "Data/tarife.mti").string(), (schemas / "tarife.schema").string(), csv("tarife.csv"));
    makeTable(mti, (dir / "Data/Telefon.mti").string(), (schemas / "Telefon.schema").string(), csv("Telefon.csv"));
    makeTable(mti, (dir / "Data/takte.mti").string(), (schemas / "takte.schema").string(), csv("takte.csv"));
    makeTable(mti, (dir / "Data/vorwahlen.mti").string(), (schemas / "vorwahlen.schema").string(),
              csv("vorwahlen.csv"));
}

} // namespace bench
