// import: CSV records into a table, all or nothing.
#include "text/Cp1252.h"
#include "tools/mti/Commands.h"
#include "tools/mti/Csv.h"
#include "tools/mti/Error.h"
#include "tools/mti/Record.h"
#include "tools/mti/Table.h"

#include <vector>

namespace mti {

namespace {

std::string lineText(int line) { return "line " + std::to_string(line); }

// The field number of each header column.
std::vector<int> matchHeader(const Table &table, const CsvRecord &header)
{
    const auto &fields = table.fields();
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

// Fields whose required attribute is set: they may not be left null.
std::vector<bool> requiredFields(const Table &table)
{
    std::vector<bool> required;
    for (size_t i = 0; i < table.fields().size(); ++i) {
        char present = 0;
        char text[MT_NAME_BUFFER] = {};
        table.check(MtFieldAttribute(table.handle(), static_cast<int>(i), MT_ATTR_REQUIRED, MT_MAX_NAME,
                                     &present, text));
        // The table layer's rule: a required attribute with an empty text
        // means not required.
        required.push_back(present && text[0] != '\0');
    }
    return required;
}

} // namespace

size_t importRecords(Table &table, std::string_view csv)
{
    CsvReader reader(csv);
    CsvRecord header;
    if (!reader.next(header))
        throw Error("the CSV file is empty: its first line must name the fields");
    const std::vector<int> columns = matchHeader(table, header);
    const std::vector<bool> required = requiredFields(table);
    const auto &fields = table.fields();
    MtHandle h = table.handle();

    std::vector<unsigned char> image(table.recordSize());
    std::vector<std::string> blobs(fields.size());
    CsvRecord record;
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

        table.check(MtInitRecord(h, image.data()));
        for (std::string &blob : blobs)
            blob.clear();
        for (size_t c = 0; c < columns.size(); ++c) {
            const CsvValue &value = record.values[c];
            if (value.text.empty() && !value.quoted)
                continue; // null
            const int field = columns[c];
            const std::string where = lineText(line) + ", field " + cp1252::toUtf8(fields[field].name);
            if (!cp1252::isUtf8(value.text))
                throw Error(where + ": the value is not valid UTF-8");
            if (value.text.find('\0') != std::string::npos)
                throw Error(where + ": the value holds a zero byte");
            try {
                storeValue(image.data(), field, fields[field], value.text, blobs[field]);
            } catch (const ValueError &e) {
                throw Error(where + ": '" + value.text + "' " + e.what());
            }
        }
        // The engine keeps a blob field null exactly when its content is
        // empty, so an empty memo counts as no value.
        for (size_t f = 0; f < fields.size(); ++f)
            if (required[f] && fields[f].type != 'A' &&
                (image[f] == 0 || (isBlobType(fields[f].type) && blobs[f].empty())))
                throw Error(lineText(line) + ", field " + cp1252::toUtf8(fields[f].name) +
                            ": a value is required");

        try {
            table.check(MtWriteRecord(h, image.data()));
            for (size_t f = 0; f < fields.size(); ++f) {
                if (!isBlobType(fields[f].type) || image[f] == 0 || blobs[f].empty())
                    continue;
                intptr_t blob = MtBlob(h, MT_BLOB_OPEN, static_cast<int>(f), 0, 0, 0, image.data());
                if (blob == 0)
                    table.check(-1);
                intptr_t written = MtBlob(h, MT_BLOB_WRITE, static_cast<int>(f), 0,
                                          static_cast<int32_t>(blobs[f].size()), blob, blobs[f].data());
                table.check(written);
                if (written != static_cast<intptr_t>(blobs[f].size()))
                    throw Error("the table engine stored only part of the content");
            }
            table.check(MtInsert(h));
        } catch (const Error &e) {
            throw Error(lineText(line) + ": " + e.what());
        }
        ++count;
    }
    return count;
}

void importFile(const std::string &file, const std::string &csvFile, std::ostream &out)
{
    std::string csv = readTextFile(csvFile);
    Table table;
    table.open(file, MT_MODE_WRITE);
    table.check(MtBeginBatch(table.handle()));
    size_t count = 0;
    try {
        count = importRecords(table, csv);
    } catch (...) {
        MtEndBatch(table.handle(), 0);
        throw;
    }
    table.check(MtEndBatch(table.handle(), 1));
    out << count << (count == 1 ? " record imported\n" : " records imported\n");
}

} // namespace mti
