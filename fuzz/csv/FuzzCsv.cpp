// Arbitrary bytes through the CSV reader and every value parser, and, when the
// bytes read as CSV, through an import into a table that is rolled back after
// each input.  Beside not crashing, a parsed number or date-time must read
// back unchanged from its formatted text.
#include "engine/Mt.h"
#include "framework/Application.h"
#include "tools/mti/Commands.h"
#include "tools/mti/Csv.h"
#include "tools/mti/Error.h"
#include "tools/mti/TableLayer.h"
#include "tools/mti/Values.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <set>
#include <string>

namespace {

const char kSchema[] = "field Zahl I\nfield Wahr B\nfield Betrag C\nfield Zeit D\nfield Wert F\n"
                       "field Real R\nfield Text S 9\nfield Notiz M\nfield Daten L\nfield Nr A\n"
                       "attribute Wert required TRUE\nindex TextIx Text nocase\n";

struct Fixture {
    std::filesystem::path folder;
    std::unique_ptr<TDidoZazuz> table;

    Fixture()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "fuzz-csv-XXXXXX").string();
        if (!mkdtemp(pattern.data()))
            std::abort();
        folder = pattern;
        std::string file = (folder / "fuzz.mti").string();
        std::string schema = (folder / "fuzz.schema").string();
        FILE *out = std::fopen(schema.c_str(), "wb");
        if (!out || std::fputs(kSchema, out) < 0 || std::fclose(out) != 0)
            std::abort();
        mti::createTable(file, schema);
        // A failing record is the input's fault, not a finding: nothing is shown.
        Application.SetExceptionReporter([](const std::string &) {});
        table = std::make_unique<TDidoZazuz>();
        mti::openTable(*table, file, false, {});
    }
    ~Fixture()
    {
        table.reset();
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
};

void require(bool condition)
{
    if (!condition)
        std::abort();
}

void parseValue(std::string_view text)
{
    try {
        double value = mti::parseNumber(text);
        double back = mti::parseNumber(mti::formatNumber(value));
        require(std::memcmp(&value, &back, sizeof value) == 0);
    } catch (const mti::ValueError &) {
    }
    try {
        double value = mti::parseDateTime(text);
        require(mti::parseDateTime(mti::formatDateTime(value)) == value);
    } catch (const mti::ValueError &) {
    }
    try {
        mti::parseCurrency(text);
    } catch (const mti::ValueError &) {
    }
    try {
        int32_t value = mti::parseInteger(text);
        require(mti::parseInteger(std::to_string(value)) == value);
    } catch (const mti::ValueError &) {
    }
    try {
        mti::parseBoolean(text);
    } catch (const mti::ValueError &) {
    }
    try {
        std::string bytes = mti::parseHex(text);
        require(mti::parseHex(mti::formatHex(bytes)) == bytes);
    } catch (const mti::ValueError &) {
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static Fixture fixture;
    std::string_view text(reinterpret_cast<const char *>(data), size);
    parseValue(text);

    try {
        mti::CsvReader reader(text);
        mti::CsvRecord record;
        // Each text once: the parsers keep no state, so a text seen again
        // reaches nothing new, and the throws of the parsers that refuse a
        // text are most of an input's time.
        std::set<std::string> parsed{std::string(text)};
        while (reader.next(record)) {
            require(record.line >= 1);
            for (const mti::CsvValue &value : record.values)
                if (parsed.insert(value.text).second)
                    parseValue(value.text);
        }
    } catch (const mti::Error &) {
        return 0;
    }

    TDidoZazuz &table = *fixture.table;
    MtHandle h = table.Handle();
    require(MtBeginBatch(h) >= 0);
    try {
        mti::importRecords(table, text);
    } catch (const mti::Error &) {
    }
    // A refused record leaves its insert open; it goes with the batch.
    table.Cancel();
    require(MtEndBatch(h, 0) >= 0);
    require(MtRecordCount(h) == 0);
    table.First();
    require(table.IsEmpty());
    return 0;
}
