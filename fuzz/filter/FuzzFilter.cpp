// Takes arbitrary bytes as a filter text and runs it against a small table
// in memory with a text, an integer, a currency, a date-time, a boolean and
// an auto-increment field, some of them null: parse, activate under every
// combination of filter options, evaluate for every record, deactivate.
// Every outcome must be a result or an exception of the framework's own
// family with a message, and evaluation may raise only where activation said
// it can; anything else (a crash, another exception, a leak, a stack that
// grows while evaluating) ends the run.
#include "filter/ExprFilter.h"
#include "framework/Convert.h"
#include "framework/Exceptions.h"
#include "framework/FormatSettings.h"
#include "tests/framework/MemoryDataSet.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

void fail(const char *what)
{
    std::fprintf(stderr, "fuzz_filter: %s\n", what);
    std::abort();
}

// Any Exception must say what went wrong.
void checkMessage(const Exception &error)
{
    if (error.Message().empty())
        fail("an error without a message");
}

void fill(MemoryDataSet &table)
{
    table.SetName("MTbFuzz");
    table.AddColumn("Nr", ftAutoInc);
    table.AddColumn("Name", ftString, 80);
    table.AddColumn("Anzahl", ftInteger);
    table.AddColumn("Tarif", ftCurrency);
    table.AddColumn("Zeit", ftDateTime);
    table.AddColumn("Aktiv", ftBoolean);
    table.AddColumn("Tarifzone", ftString, 12);
    const TVariant null = TVariant::Null();
    auto at = [](int d, int m, int y, int h, int n) {
        return TVariant::FromDateTime(EncodeDate(y, m, d) + EncodeTime(h, n, 0, 0));
    };
    table.AddRow({1, "Mei", 0, 0.12, at(31, 12, 2024, 8, 0), true, "City"});
    table.AddRow({2, "Meier", -3, 0.15, at(31, 12, 2024, 18, 30), false, "Fern"});
    table.AddRow({3, std::string(80, 'x'), 17, 0.09, at(1, 1, 2025, 0, 0), true, "Regional 50"});
    table.AddRow({4, "Me", null, 0.15, null, null, null});
    table.AddRow({5, "mei*", 2147483647, null, at(30, 12, 2024, 23, 59), false, "city"});
    table.AddRow({6, "MEIER", -2147483647, 922337203685.4775, at(31, 12, 2024, 12, 0), true, "C"});
    table.AddRow({7, null, 1, -0.2, at(1, 1, 1900, 12, 0), false, "Mobilfunk"});
    table.AddRow({8, w("Ärger '' \"x\""), 5});
}

const char *const kColumns[] = {"Nr", "Name", "Anzahl", "Tarif", "Zeit", "Aktiv", "Tarifzone"};

// Every stored value, row by row.
std::vector<TVariant> storedValues(const MemoryDataSet &table)
{
    std::vector<TVariant> values;
    for (int row = 0; row < table.RowCount(); ++row)
        for (const char *column : kColumns)
            values.push_back(table.Stored(row, column));
    return values;
}

// The table every input is evaluated against, filled and opened once: a
// filter only reads it.  What an input sets (the filter text, the options,
// the current record) the next input sets anew; that the rows and the
// table's state stay as they were is checked after every input.
struct Fixture {
    MemoryDataSet table;
    std::vector<TVariant> stored;

    Fixture()
    {
        FormatSettings = TFormatSettings::German();
        fill(table);
        table.Open();
        stored = storedValues(table);
    }

    void checkUnchanged() const
    {
        if (table.State() != dsBrowse || table.Modified() || table.RowCount() != 8)
            fail("an input left the table changed");
        const std::vector<TVariant> now = storedValues(table);
        for (size_t i = 0; i < stored.size(); ++i)
            if (!now[i].SameAs(stored[i]))
                fail("an input changed a stored value");
    }
};

void run(MemoryDataSet &table, TExprFilter &filter, TFilterOptions options)
{
    table.SetFilterOptions(options);
    try {
        filter.SetActive(true);
    } catch (const Exception &error) {
        checkMessage(error);
        if (filter.Active())
            fail("active after a failed activation");
        return;
    }
    if (!filter.Active())
        return; // an empty text
    int stack = -1;
    for (table.First(); !table.Eof(); table.Next()) {
        try {
            filter.Evaluate();
        } catch (const Exception &error) {
            checkMessage(error);
            // The table's filter key skips records unseen on this promise.
            if (!filter.MayRaise())
                fail("evaluation raised although activation said it cannot");
        }
        // The stack holds what the deepest walk needed and no more.
        if (stack >= 0 && filter.Stack().Count() != stack)
            fail("the evaluation stack changed size between records");
        stack = filter.Stack().Count();
    }
    filter.SetActive(false);
    if (filter.Active() || filter.Stack().Count() != 0)
        fail("still active after deactivation");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size > 4096)
        return 0;
    static Fixture fixture;
    MemoryDataSet &table = fixture.table;
    table.SetFilter(std::string(reinterpret_cast<const char *>(data), size));
    {
        TExprFilter filter(table);
        for (TFilterOptions options : {0u, 1u, 2u, 3u})
            run(table, filter, options);
    }
    fixture.checkUnchanged();
    return 0;
}
