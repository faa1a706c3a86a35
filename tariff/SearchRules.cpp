#include "tariff/SearchRules.h"

#include <algorithm>
#include <cmath>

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

namespace {

// The date of a value as a day number: its whole part, as the date-time
// values count days (a time of day never makes it the day before).
double dateOf(TDateTime value) { return std::trunc(value); }

} // namespace

bool ValidOn(TDateTime first, TDateTime last, TDateTime date)
{
    const double day = dateOf(date);
    return (first == 0 || dateOf(first) <= day) && (last == 0 || day <= dateOf(last));
}

bool ValidTogether(TDateTime firstA, TDateTime lastA, TDateTime firstB, TDateTime lastB)
{
    auto never = [](TDateTime first, TDateTime last) { return first != 0 && last != 0 && dateOf(last) < dateOf(first); };
    if (never(firstA, lastA) || never(firstB, lastB))
        return false;
    return (firstA == 0 || lastB == 0 || dateOf(firstA) <= dateOf(lastB)) &&
           (firstB == 0 || lastA == 0 || dateOf(firstB) <= dateOf(lastA));
}

std::vector<TResultLine> LinesValidOn(const std::vector<TResultLine> &lines, TDateTime date)
{
    std::vector<TResultLine> valid;
    for (const TResultLine &line : lines)
        if (ValidOn(line.GueltigAb, line.GueltigBis, date))
            valid.push_back(line);
    return valid;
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

TDateTime TimeOfSecond(int second)
{
    return EncodeTime(second / 3600, second / 60 % 60, second % 60, 0);
}

namespace {

// The first second of the day for which holds(its time) is true, where holds
// is false up to some second and true from there on; kSecondsOfDay when
// never.  near, the value's own count of seconds, lets a finite value be
// settled in three looks; anything else is searched over the whole day.
template <class Pred>
int firstSecond(Pred holds, double near)
{
    // The answer lies in [lo, hi]: holds fails below lo and holds from hi on.
    int lo = 0;
    int hi = kSecondsOfDay;
    if (near >= 0 && near <= kSecondsOfDay) {
        const int guess = static_cast<int>(near);
        if (guess > 0 && !holds(TimeOfSecond(guess - 1)))
            lo = guess;
        if (guess + 1 < kSecondsOfDay && holds(TimeOfSecond(guess + 1)))
            hi = guess + 1;
    }
    while (lo < hi) {
        const int mid = lo + (hi - lo) / 2;
        if (holds(TimeOfSecond(mid)))
            hi = mid;
        else
            lo = mid + 1;
    }
    return lo;
}

int ceilMinute(int second)
{
    return (second + 59) / 60;
}

} // namespace

TSecondRange SecondsOf(TDateTime start, TDateTime end)
{
    // Applies holds for start <= t < end: from the first second at or after
    // the start up to the first second that is not before the end.  Written
    // with Applies' own comparisons, so that a start or end between two
    // seconds, beyond the day or not a number falls as the search lets it.
    const int first = firstSecond([&](TDateTime t) { return start <= t; }, start * kSecondsOfDay);
    const int last = firstSecond([&](TDateTime t) { return !(t < end); }, end * kSecondsOfDay);
    return {first, std::max(first, last)};
}

TMinuteRange MinutesOf(TDateTime start, TDateTime end)
{
    // A minute applies when its first second does: TimeOfMinute(m) is
    // TimeOfSecond(60 m), and 60 m lies in [First, End) exactly when m lies
    // in [First / 60, End / 60), both rounded up.
    const TSecondRange seconds = SecondsOf(start, end);
    return {ceilMinute(seconds.First), ceilMinute(seconds.End)};
}

std::string TimeText(TDateTime time)
{
    return time >= DayEnd ? "24:00" : FormatDateTime("hh:mm", time);
}

bool Accepts(TDataSet &line, TDateTime time, std::optional<TDateTime> date)
{
    if (!Applies(line.FieldByName("ZeitAnfang").AsDateTime(), line.FieldByName("ZeitEnde").AsDateTime(), time))
        return false;
    if (!date)
        return true;
    const TField *ab = line.FindField("GueltigAb");
    const TField *bis = line.FindField("GueltigBis");
    return !ab || !bis || ValidOn(ab->AsDateTime(), bis->AsDateTime(), *date);
}

namespace {

template <class Field>
Field *newField(TComponent *owner, TDidoZazuz &table, const char *fieldName, int size = 0, Field *given = nullptr)
{
    auto *field = given ? given : new Field(owner);
    field->SetName(table.Name() + fieldName);
    field->SetFieldName(fieldName);
    if (size > 0)
        field->SetSize(size);
    field->SetDataSet(&table);
    return field;
}

TStringField *newCompanyLookup(TComponent *owner, TDidoZazuz &table, const char *resultField, int size,
                               TDidoZazuz &companies, TStringField *given = nullptr)
{
    auto *field = newField<TStringField>(owner, table, resultField, size, given);
    field->SetFieldKind(fkLookup);
    field->SetLookupDataSet(&companies);
    field->SetKeyFields("ID");
    field->SetLookupKeyFields("ID");
    field->SetLookupResultField(resultField);
    return field;
}

} // namespace

TSearchFields AddSearchFields(TComponent *owner, TDidoZazuz &table, TDidoZazuz &companies, TStringField *firma)
{
    TSearchFields f;
    f.Tarif = newField<TCurrencyField>(owner, table, "Tarif");
    // Always four decimals: prices differ in the third and fourth.
    f.Tarif->SetDisplayFormat("0.0000 DM");
    f.Netzvorwahl = newCompanyLookup(owner, table, "Netzvorwahl", kNetzvorwahlSize, companies);
    f.ID = newField<TIntegerField>(owner, table, "ID");
    f.Firma = newCompanyLookup(owner, table, "Firma", kFirmaSize, companies, firma);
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
    // The table's fields are stored ones: a date field the file has gained
    // since gets its field object here, the table opening once more.
    const bool dated =
        table.FieldDefs().IndexOf("GueltigAb") >= 0 && table.FieldDefs().IndexOf("GueltigBis") >= 0;
    if (dated && !table.FindField("GueltigAb")) {
        table.Close();
        newField<TDateTimeField>(table.Owner(), table, "GueltigAb");
        newField<TDateTimeField>(table.Owner(), table, "GueltigBis");
        table.Open();
    }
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
        if (const TField *ab = table.FindField("GueltigAb"))
            line.GueltigAb = ab->AsDateTime();
        if (const TField *bis = table.FindField("GueltigBis"))
            line.GueltigBis = bis->AsDateTime();
        lines.push_back(std::move(line));
    }
    table.First();
    return lines;
}

} // namespace searchrules
