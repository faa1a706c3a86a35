// import: CSV records into a table, all or nothing.
#include "text/Cp1252.h"
#include "tools/mti/Commands.h"
#include "tools/mti/Csv.h"
#include "tools/mti/Error.h"
#include "tools/mti/Progress.h"
#include "tools/mti/TableLayer.h"
#include "tools/mti/Values.h"

#include <iostream>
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

// An empty unquoted value is a null.
bool isNull(const CsvValue &value) { return value.text.empty() && !value.quoted; }

std::string fieldText(int line, const FieldInfo &field)
{
    return lineText(line) + ", field " + cp1252::toUtf8(field.name);
}

// Checks a CSV record against the header's columns: a value for each, every
// value UTF-8 without a zero byte.  False for a line that is no record.
bool checkRecord(const std::vector<FieldInfo> &fields, const std::vector<int> &columns,
                 const CsvRecord &record)
{
    // An empty line can only be a record in a file of one column.
    if (columns.size() != 1 && record.values.size() == 1 && isNull(record.values[0]))
        return false;
    if (record.values.size() != columns.size())
        throw Error(lineText(record.line) + ": " + std::to_string(record.values.size()) +
                    (record.values.size() == 1 ? " value" : " values") + ", but the header names " +
                    std::to_string(columns.size()) + (columns.size() == 1 ? " field" : " fields"));
    for (size_t c = 0; c < columns.size(); ++c) {
        const CsvValue &value = record.values[c];
        if (isNull(value))
            continue;
        if (!cp1252::isUtf8(value.text))
            throw Error(fieldText(record.line, fields[columns[c]]) + ": the value is not valid UTF-8");
        if (value.text.find('\0') != std::string::npos)
            throw Error(fieldText(record.line, fields[columns[c]]) + ": the value holds a zero byte");
    }
    return true;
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

// Inserts a checked CSV record through the table layer and posts it.
void insertRecord(TDidoZazuz &table, const std::vector<FieldInfo> &fields, const std::vector<int> &columns,
                  const CsvRecord &record)
{
    try {
        table.Insert();
    } catch (const Exception &e) {
        throw Error(lineText(record.line) + ": " + messageOf(e));
    }
    // Fields the header leaves out keep what the new record got: their
    // defaults, or null.
    for (size_t c = 0; c < columns.size(); ++c) {
        const int index = columns[c];
        const CsvValue &value = record.values[c];
        TField &field = table.Fields(index);
        try {
            if (isNull(value))
                field.Clear();
            else
                assignValue(field, fields[index], value.text);
        } catch (const ValueError &e) {
            throw Error(fieldText(record.line, fields[index]) + ": '" + value.text + "' " + e.what());
        } catch (const Exception &e) {
            throw Error(fieldText(record.line, fields[index]) + ": " + messageOf(e));
        }
    }
    try {
        table.Post();
    } catch (const Exception &e) {
        throw Error(lineText(record.line) + ": " + messageOf(e));
    }
}

} // namespace

size_t importRecords(TDidoZazuz &table, std::string_view csv, Progress *progress)
{
    const std::vector<FieldInfo> fields = engineFields(table);
    CsvReader reader(csv);
    CsvRecord header;
    if (!reader.next(header))
        throw Error("the CSV file is empty: its first line must name the fields");
    const std::vector<int> columns = matchHeader(fields, header);

    CsvRecord record;
    size_t count = 0;
    while (reader.next(record)) {
        if (progress)
            progress->update(static_cast<uint64_t>(reader.linesRead()), reader.offset());
        if (!checkRecord(fields, columns, record))
            continue;
        insertRecord(table, fields, columns, record);
        ++count;
    }
    return count;
}

void importFile(const std::string &file, const std::string &csvFile, std::ostream &out)
{
    std::string csv = readTextFile(csvFile);
    TDidoZazuz table;
    openTable(table, file, false, {});
    size_t count = 0;
    {
        Progress progress(std::cerr, standardErrorIsTerminal(), csv.size());
        TBatch batch(table);
        count = importRecords(table, csv, &progress);
        batch.Commit();
        progress.finish();
    }
    out << count << (count == 1 ? " record imported\n" : " records imported\n");
}

} // namespace mti
