/*
 * Checks mti::CsvReader against CSV text, and csv::line against that same reader. readAll calls
 * next until it returns false and turns each record into an Expected, wrapping quoted values in
 * quote marks so a quoted empty value differs from a bare one. expectRecords then compares that
 * list with a table, record by record. Malformed input must throw mti::Error with a message naming
 * a line, and a line written by csv::line must read back with null and empty text still apart.
 */
#include "text/Csv.h"
#include "tools/mti/Csv.h"
#include "tools/mti/Error.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// A record as line number and values; a quoted value is shown in quotes.
struct Expected {
    // The line the record starts on; a record whose quoted value spans line breaks takes the
    // number of its first line.
    int line;
    std::vector<std::string> values;
};

// An mti::Error thrown by next is not caught here and reaches the caller, which the
// malformed-input test relies on.
std::vector<Expected> readAll(std::string_view text)
{
    mti::CsvReader reader(text);
    mti::CsvRecord record;
    std::vector<Expected> records;
    while (reader.next(record)) {
        Expected e{record.line, {}};
        for (const auto &value : record.values)
            e.values.push_back(value.quoted ? "\"" + value.text + "\"" : value.text);
        records.push_back(e);
    }
    return records;
}

void expectRecords(std::string_view text, const std::vector<Expected> &expected)
{
    auto records = readAll(text);
    // ASSERT rather than EXPECT, so the loop below never indexes past the shorter list.
    ASSERT_EQ(records.size(), expected.size());
    for (size_t i = 0; i < records.size(); ++i) {
        EXPECT_EQ(records[i].line, expected[i].line) << "record " << i;
        EXPECT_EQ(records[i].values, expected[i].values) << "record " << i;
    }
}

TEST(CsvReader, Records)
{
    expectRecords("", {});
    expectRecords("a,b\r\n1,2\r\n", {{1, {"a", "b"}}, {2, {"1", "2"}}});
    expectRecords("a,b\n1,2", {{1, {"a", "b"}}, {2, {"1", "2"}}});
    // A bare CR also ends a line.
    expectRecords("a\r1\r", {{1, {"a"}}, {2, {"1"}}});
    // A leading byte order mark is not part of the first value.
    expectRecords("\xEF\xBB\xBFName\n", {{1, {"Name"}}});
    expectRecords(",\n", {{1, {"", ""}}});
    expectRecords("\"\",x\n", {{1, {"\"\"", "x"}}});
    // An empty line is still a record with one empty value, and it takes line number 2.
    expectRecords("a\n\nb\n", {{1, {"a"}}, {2, {""}}, {3, {"b"}}});
    expectRecords("a,\"b,c\",\"say \"\"hi\"\"\"\n", {{1, {"a", "\"b,c\"", "\"say \"hi\"\""}}});
    // Line breaks inside quotes stay as written and count for later lines.
    expectRecords("\"x\r\ny\",1\n\"p\nq\nr\",2\nend\n",
                  {{1, {"\"x\r\ny\"", "1"}}, {3, {"\"p\nq\nr\"", "2"}}, {6, {"end"}}});
    expectRecords("Müller,€\n", {{1, {"Müller", "€"}}});
}

TEST(CsvReader, MalformedRecordsNameTheirLine)
{
    struct Case {
        const char *text;
        const char *message;
    } cases[] = {
        {"\"abc", "line 1: a quoted value is not closed"},
        {"a\nb\n\"open\nstill open\n", "line 3: a quoted value is not closed"},
        {"a\n\"x\"y\n", "line 2: a closing quote must be followed by a comma or the end of the line"},
        {"a\n\"x\ny\" z\n", "line 3: a closing quote must be followed by a comma or the end of the line"},
        {"a\nb\"c\n", "line 2: a value that holds a quote must be enclosed in quotes"},
    };
    for (const Case &c : cases) {
        try {
            readAll(c.text);
            ADD_FAILURE() << "accepted: " << c.text;
        } catch (const mti::Error &e) {
            EXPECT_STREQ(e.what(), c.message);
        }
    }
}

TEST(CsvLine, QuotesWhatNeedsIt)
{
    // The null and empty entries test how nothing is written, the comma, quote and CRLF entries
    // each force quotes, and "plain" and "Straße" need none.
    std::vector<std::optional<std::string>> values = {std::nullopt, "", "plain", "a,b", "say \"hi\"",
                                                      "two\r\nlines", "Straße"};
    std::string line = csv::line(values);
    EXPECT_EQ(line, ",\"\",plain,\"a,b\",\"say \"\"hi\"\"\",\"two\r\nlines\",Straße\r\n");

    // Read back, null and empty text stay apart.
    mti::CsvReader reader(line);
    mti::CsvRecord record;
    ASSERT_TRUE(reader.next(record));
    ASSERT_EQ(record.values.size(), values.size());
    for (size_t i = 0; i < values.size(); ++i) {
        // The reader has no null of its own: null comes back as an unquoted empty value and empty
        // text as a quoted one.
        bool isNull = record.values[i].text.empty() && !record.values[i].quoted;
        EXPECT_EQ(isNull, !values[i].has_value()) << i;
        if (values[i]) {
            EXPECT_EQ(record.values[i].text, *values[i]) << i;
        }
    }
    EXPECT_FALSE(reader.next(record));
}

} // namespace
