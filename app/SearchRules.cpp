#include "app/SearchRules.h"

#include <algorithm>
#include <array>

#include "framework/Format.h"

namespace searchrules {
namespace {

std::string quoted(const std::string &text)
{
    std::string out = "'";
    for (char c : text) {
        out += c;
        if (c == '\'')
            out += '\'';
    }
    return out + "'";
}

} // namespace

std::string FilterText(const std::string &zone, const std::string &day)
{
    return " Tarifzone = " + quoted(zone) + " AND Tag = " + quoted(day);
}

bool TryTimeOfDay(const std::string &text, TDateTime &time)
{
    return TryStrToTime(text, time);
}

std::string StartTimeText(const std::string &text, TDateTime now)
{
    TDateTime ignored = 0;
    if (TryTimeOfDay(text, ignored))
        return text;
    return FormatDateTime("hh:mm", now);
}

int DefaultDayIndex(const std::string &weekdayName)
{
    return weekdayName == "Samstag" || weekdayName == "Sonntag" ? 0 : 1;
}

bool Applies(TDateTime start, TDateTime end, TDateTime time)
{
    return start <= time && time < end;
}

TDateTime TimeOfMinute(int minute)
{
    return EncodeTime(minute / 60, minute % 60, 0, 0);
}

bool CheaperFirst(Currency priceA, const std::string &firmaA, int idA, Currency priceB, const std::string &firmaB,
                  int idB)
{
    if (priceA != priceB)
        return priceA < priceB;
    if (firmaA != firmaB)
        return firmaA < firmaB;
    return idA < idB;
}

namespace {

// The time the search names for each minute of the day, rising.
const std::array<TDateTime, kMinutesOfDay> &minuteTimes()
{
    static const std::array<TDateTime, kMinutesOfDay> times = [] {
        std::array<TDateTime, kMinutesOfDay> t{};
        for (int m = 0; m < kMinutesOfDay; ++m)
            t[m] = TimeOfMinute(m);
        return t;
    }();
    return times;
}

// The first minute for which holds(time of the minute) is true, where holds
// is false up to some minute and true from there on; kMinutesOfDay when never.
template <class Pred>
int firstMinute(Pred holds)
{
    const auto &times = minuteTimes();
    return static_cast<int>(std::partition_point(times.begin(), times.end(), [&](TDateTime t) { return !holds(t); }) -
                            times.begin());
}

} // namespace

TMinuteRange MinutesOf(TDateTime start, TDateTime end)
{
    // Applies holds for start <= t < end: from the first minute at or after
    // the start up to the first minute that is not before the end.  Written
    // with Applies' own comparisons, so that a start or end between two
    // minutes, beyond the day or not a number falls as the search lets it.
    const int first = firstMinute([&](TDateTime t) { return start <= t; });
    const int last = firstMinute([&](TDateTime t) { return !(t < end); });
    return {first, std::max(first, last)};
}

std::string TimeText(TDateTime time)
{
    return time >= DayEnd ? "24:00" : FormatDateTime("hh:mm", time);
}

bool Accepts(TDataSet &line, TDateTime time)
{
    return Applies(line.FieldByName("ZeitAnfang").AsDateTime(), line.FieldByName("ZeitEnde").AsDateTime(), time);
}

namespace {

template <class Field>
Field *newField(TComponent *owner, TDidoZazuz &table, const char *fieldName, int size = 0)
{
    auto *field = new Field(owner);
    field->SetName(table.Name() + fieldName);
    field->SetFieldName(fieldName);
    if (size > 0)
        field->SetSize(size);
    field->SetDataSet(&table);
    return field;
}

TStringField *newCompanyLookup(TComponent *owner, TDidoZazuz &table, const char *resultField, int size,
                               TDidoZazuz &companies)
{
    auto *field = newField<TStringField>(owner, table, resultField, size);
    field->SetFieldKind(fkLookup);
    field->SetLookupDataSet(&companies);
    field->SetKeyFields("ID");
    field->SetLookupKeyFields("ID");
    field->SetLookupResultField(resultField);
    return field;
}

} // namespace

TSearchFields AddSearchFields(TComponent *owner, TDidoZazuz &table, TDidoZazuz &companies)
{
    TSearchFields f;
    f.Tarif = newField<TCurrencyField>(owner, table, "Tarif");
    // Always four decimals: prices differ in the third and fourth.
    f.Tarif->SetDisplayFormat("0.0000 DM");
    f.Netzvorwahl = newCompanyLookup(owner, table, "Netzvorwahl", kNetzvorwahlSize, companies);
    f.ID = newField<TIntegerField>(owner, table, "ID");
    f.Firma = newCompanyLookup(owner, table, "Firma", kFirmaSize, companies);
    f.ZeitAnfang = newField<TDateTimeField>(owner, table, "ZeitAnfang");
    f.ZeitEnde = newField<TDateTimeField>(owner, table, "ZeitEnde");
    f.Tarifzone = newField<TStringField>(owner, table, "Tarifzone", 12);
    f.Tag = newField<TStringField>(owner, table, "Tag", 10);
    return f;
}

void Open(TDidoZazuz &table, const std::string &zone, const std::string &day)
{
    table.Close();
    table.SetFilter(FilterText(zone, day));
    table.Open();
    table.SetIndexName("TarifIx");
}

std::vector<TResultLine> ReadLines(TDidoZazuz &table)
{
    std::vector<TResultLine> lines;
    for (table.First(); !table.Eof(); table.Next()) {
        TResultLine line;
        line.Tarif = table.FieldByName("Tarif").AsCurrency();
        line.Netzvorwahl = table.FieldByName("Netzvorwahl").AsString();
        line.ID = table.FieldByName("ID").AsInteger();
        line.Firma = table.FieldByName("Firma").AsString();
        line.ZeitAnfang = table.FieldByName("ZeitAnfang").AsDateTime();
        line.ZeitEnde = table.FieldByName("ZeitEnde").AsDateTime();
        line.Tarifzone = table.FieldByName("Tarifzone").AsString();
        line.Tag = table.FieldByName("Tag").AsString();
        lines.push_back(std::move(line));
    }
    table.First();
    return lines;
}

} // namespace searchrules
