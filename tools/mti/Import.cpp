// import: CSV records into a table, all or nothing.
#include "text/Cp1252.h"
#include "tools/mti/Commands.h"
#include "tools/mti/Csv.h"
#include "tools/mti/Error.h"
#include "tools/mti/Record.h"
#include "tools/mti/Table.h"
#include "tools/mti/Values.h"

#include <functional>
#include <vector>

namespace mti {

namespace {

std::string lineText(int line) { return "line " + std::to_string(line); }

// The field number of each header column.
std::vector<int> matchHeader(const std::vector<FieldInfo> &fields, const CsvRecord &header)
{
    std::vector<int> columns;
    for (const CsvValue &value : header.values) {
        if (!cp1252::isUtf8(value.text))
            throw Error(lineText(header.line) + ": a field name is not valid UTF-8");
        std::string name = cp1252::fromUtf8(value.text);
        int found = -1;
        for (size_t i = 0; i < fields.size(); ++i)
            if (cp1252::equalFolded(fields[i].name, name))
                found = static_cast<int>(i);
        if (found < 0)
            throw Error(lineText(header.line) + ": the table has no field named '" + value.text + "'");
        for (int column : columns)
            if (column == found)
                throw Error(lineText(header.line) + ": the field " + value.text + " is named twice");
        if (fields[found].type == 'A')
            throw Error(lineText(header.line) + ", field " + value.text +
                        ": an AutoInc field is numbered by the table; leave it out of the CSV file");
        columns.push_back(found);
    }
    return columns;
}

// One CSV record for a sink: its line, and for each header column the field
// number and the value (nullptr for a null), checked to be UTF-8 without a
// zero byte.
struct Row {
    int line = 0;
    std::vector<const std::string *> values;
};

// Reads csv against the table's fields and hands every record to store;
// answers the number of records.
size_t readRows(const std::vector<FieldInfo> &fields, std::string_view csv,
                const std::function<void(const std::vector<int> &columns, const Row &row)> &store)
{
    CsvReader reader(csv);
    CsvRecord header;
    if (!reader.next(header))
        throw Error("the CSV file is empty: its first line must name the fields");
    const std::vector<int> columns = matchHeader(fields, header);

    CsvRecord record;
    Row row;
    size_t count = 0;
    while (reader.next(record)) {
        const int line = record.line;
        // An empty line can only be a record in a file of one column.
        if (columns.size() != 1 && record.values.size() == 1 && record.values[0].text.empty() &&
            !record.values[0].quoted)
            continue;
        if (record.values.size() != columns.size())
            throw Error(lineText(line) + ": " + std::to_string(record.values.size()) +
                        (record.values.size() == 1 ? " value" : " values") + ", but the header names " +
                        std::to_string(columns.size()) + (columns.size() == 1 ? " field" : " fields"));
        row.line = line;
        row.values.clear();
        for (size_t c = 0; c < columns.size(); ++c) {
            const CsvValue &value = record.values[c];
            if (value.text.empty() && !value.quoted) {
                row.values.push_back(nullptr);
                continue;
            }
            const std::string where = lineText(line) + ", field " + cp1252::toUtf8(fields[columns[c]].name);
            if (!cp1252::isUtf8(value.text))
                throw Error(where + ": the value is not valid UTF-8");
            if (value.text.find('\0') != std::string::npos)
                throw Error(where + ": the value holds a zero byte");
            row.values.push_back(&value.text);
        }
        store(columns, row);
        ++count;
    }
    return count;
}

// Converts the CSV text of a value (UTF-8, in mti's own number and date
// forms) and hands it to the field's value assignment, which checks it
// against the field's limits and validation.  A text field takes the text
// whole or not at all: the field would cut it to its size.
void assignValue(TField &field, const FieldInfo &info, std::string_view text)
{
    switch (info.type) {
    case 'I':
        field.SetAsInteger(parseInteger(text));
        break;
    case 'B':
        field.SetAsBoolean(parseBoolean(text));
        break;
    case 'C':
        field.SetAsFloat(parseCurrency(text));
        break;
    case 'F':
    case 'R':
        field.SetAsFloat(parseNumber(text));
        break;
    case 'D':
        field.SetAsDateTime(parseDateTime(text));
        break;
    case 'S': {
        std::string value = cp1252::fromUtf8(text);
        if (static_cast<int>(value.size()) > field.Size())
            throw ValueError("is longer than " + std::to_string(field.Size()) + " characters");
        field.SetAsString(value);
        break;
    }
    case 'M':
    case 'E':
        field.SetAsString(cp1252::fromUtf8(text));
        break;
    case 'L':
    case 'G':
        field.SetAsString(parseHex(text));
        break;
    default:
        throw ValueError(std::string("cannot be stored: fields of type ") + info.type + " are not supported");
    }
}

} // namespace

size_t importRecords(TDidoZazuz &table, std::string_view csv)
{
    const std::vector<FieldInfo> fields = engineFields(table);
    return readRows(fields, csv, [&](const std::vector<int> &columns, const Row &row) {
        try {
            table.Insert();
        } catch (const Exception &e) {
            throw Error(lineText(row.line) + ": " + messageOf(e));
        }
        // Fields the header leaves out keep what the new record got: their
        // defaults, or null.
        for (size_t c = 0; c < columns.size(); ++c) {
            const int index = columns[c];
            TField &field = table.Fields(index);
            const std::string where = lineText(row.line) + ", field " + cp1252::toUtf8(fields[index].name);
            try {
                if (row.values[c])
                    assignValue(field, fields[index], *row.values[c]);
                else
                    field.Clear();
            } catch (const ValueError &e) {
                throw Error(where + ": '" + *row.values[c] + "' " + e.what());
            } catch (const Exception &e) {
                throw Error(where + ": " + messageOf(e));
            }
        }
        try {
            table.Post();
        } catch (const Exception &e) {
            throw Error(lineText(row.line) + ": " + messageOf(e));
        }
    });
}

void importFile(const std::string &file, const std::string &csvFile, std::ostream &out)
{
    std::string csv = readTextFile(csvFile);
    TDidoZazuz table;
    openTable(table, file, false, {});
    size_t count = 0;
    {
        Batch batch(table);
        count = importRecords(table, csv);
        batch.commit();
    }
    out << count << (count == 1 ? " record imported\n" : " records imported\n");
}

} // namespace mti
