/*
 * Builds each test's tariff file with four records through the engine, sets German format
 * settings, and routes the application's message boxes and reported exceptions into the fixture's
 * vectors until TearDown removes both hooks. makeTable, probe and walk give tests a named closed
 * table, event recording and a one-field listing of the visible records.
 */
#include "tests/dataset/Fixture.h"

#include "framework/Application.h"

namespace datasettest {

void CursorTest::SetUp()
{
    FormatSettings = TFormatSettings::German();
    path_ = dir_.file("tarife.mti");
    ASSERT_EQ(enginetest::createTariffTable(path_), 0);
    enginetest::Table t;
    ASSERT_EQ(t.open(path_), MT_OPEN_OK);
    // The null first value leaves ID to the auto-increment field, giving IDs 1 to 4 in this order.
    t.insert({Value(), "Delta", "Nah", 0.30, 3, Value::truth(true), 45000.5});
    t.insert({Value(), "alpha", "Fern", 0.10, 1, Value::truth(false), 45001.25});
    t.insert({Value(), "Charly", "Nah", 0.20, 2, Value(), 45002.0});
    t.insert({Value(), "Bravo", "Fern", 0.40, 4, Value::truth(true), 45003.75});

    // Answering IDOK lets a box return at once while its text is kept in boxes.
    Application.SetMessageBoxHook([this](const std::string &text, const std::string &, int) {
        boxes.push_back(text);
        return IDOK;
    });
    Application.SetExceptionReporter([this](const std::string &message) { reported.push_back(message); });
}

void CursorTest::TearDown()
{
    Application.SetMessageBoxHook({});
    Application.SetExceptionReporter({});
}

std::unique_ptr<TTestTable> CursorTest::makeTable(const std::string &path)
{
    auto table = std::make_unique<TTestTable>();
    table->SetName("MTbTarife");
    table->SetTableName(path);
    return table;
}

void CursorTest::probe(TDataSet &table)
{
    // note builds a handler that captures the event name and appends it to events.
    auto note = [this](const char *name) { return [this, name](TDataSet &) { events.push_back(name); }; };
    table.BeforeOpen = note("BeforeOpen");
    table.AfterOpen = note("AfterOpen");
    table.BeforeClose = note("BeforeClose");
    table.AfterClose = note("AfterClose");
    table.BeforeScroll = note("BeforeScroll");
    table.AfterScroll = note("AfterScroll");
}

std::vector<std::string> CursorTest::walk(TDataSet &table, const char *field)
{
    std::vector<std::string> names;
    table.First();
    // The cap of 100 ends the walk even if Eof never turns true, so a longer view is cut off.
    for (int n = 0; !table.Eof() && n < 100; ++n) {
        names.push_back(table.FieldByName(field).AsString());
        table.Next();
    }
    return names;
}

} // namespace datasettest
