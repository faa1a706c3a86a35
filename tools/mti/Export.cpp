// export: a table's records as CSV, read through the table layer one record
// at a time, in the file's order or an index's, under the table's filter.
#include "dataset/DidoZazuz.h"
#include "framework/Application.h"
#include "text/Cp1252.h"
#include "tools/mti/Commands.h"
#include "tools/mti/Csv.h"
#include "tools/mti/Error.h"
#include "tools/mti/Record.h"
#include "tools/mti/Table.h"

#include <algorithm>
#include <vector>

namespace mti {

namespace {

std::string engineText(MtHandle h)
{
    char text[MT_NAME_BUFFER] = {};
    MtErrorText(text, h, 1);
    return cp1252::toUtf8(text);
}

// The content of blob field number field of the record with that identity.
// The table layer has no blob streams yet, so the engine is asked directly.
std::string readBlob(MtHandle h, int field, int32_t identity, unsigned char *image)
{
    auto check = [h](intptr_t result) {
        if (result < 0)
            throw Error(engineText(h).empty() ? "Unexpected internal DidoZazuz data handling error"
                                              : engineText(h));
        return result;
    };
    intptr_t blob = MtBlob(h, MT_BLOB_OPEN, field, identity, 0, 0, image);
    if (blob == 0)
        check(-1);
    intptr_t size = check(MtBlob(h, MT_BLOB_SIZE, field, 0, 0, blob, nullptr));
    std::string content(static_cast<size_t>(size), '\0');
    if (size > 0) {
        intptr_t read = check(MtBlob(h, MT_BLOB_READ, field, 0, static_cast<int32_t>(size), blob, content.data()));
        content.resize(static_cast<size_t>(read));
    }
    return content;
}

// Where each field's value lies in a record image.
std::vector<FieldInfo> fieldsOf(const TDidoZazuz &table)
{
    std::vector<FieldInfo> fields;
    for (int i = 0; i < table.FieldDefs().Count(); ++i) {
        FieldInfo field;
        field.name = table.FieldDefs()[i].Name();
        if (MtFieldInfo(table.Handle(), i, &field.offset, &field.size, &field.type) < 0)
            throw Error(engineText(table.Handle()));
        fields.push_back(std::move(field));
    }
    return fields;
}

void writeRecords(TDidoZazuz &table, std::ostream &out)
{
    const std::vector<FieldInfo> fields = fieldsOf(table);
    std::vector<std::optional<std::string>> values;
    for (const FieldInfo &field : fields)
        values.emplace_back(cp1252::toUtf8(field.name));
    out << csvLine(values);

    std::vector<unsigned char> buffer(static_cast<size_t>(table.BufferSize()));
    std::string blob;
    for (table.First(); !table.Eof() && out; table.Next()) {
        if (!table.CopyActiveRecord(buffer.data()))
            break;
        for (size_t f = 0; f < fields.size(); ++f) {
            blob.clear();
            if (isBlobType(fields[f].type) && buffer[f] != 0)
                blob = readBlob(table.Handle(), static_cast<int>(f), table.RecordNumber(), buffer.data());
            values[f] = loadValue(buffer.data(), static_cast<int>(f), fields[f], blob);
        }
        out << csvLine(values);
    }
}

} // namespace

void exportTable(const std::string &file, const ExportOptions &options, std::ostream &out)
{
    // A record test that fails is reported through the application's
    // exception handler and the record left out; the export then fails with
    // that message instead of passing for complete.
    std::vector<std::string> filterErrors;
    Application.SetExceptionReporter([&filterErrors](const std::string &message) {
        if (std::find(filterErrors.begin(), filterErrors.end(), message) == filterErrors.end())
            filterErrors.push_back(message);
    });
    struct RestoreReporter {
        ~RestoreReporter() { Application.SetExceptionReporter({}); }
    } restore;

    TDidoZazuz table;
    try {
        table.SetReadOnly(true);
        table.SetTableName(enginePath(file));
        if (options.filter) {
            // Applied by the first fetch of the open.
            table.SetFilter(cp1252::fromUtf8(*options.filter));
            table.SetFilterOptions((options.caseInsensitive ? foCaseInsensitive : 0u) |
                                   (options.noPartialCompare ? foNoPartialCompare : 0u));
            table.SetFiltered(true);
        }
        try {
            table.Open();
        } catch (const EDatabaseError &e) {
            // The engine's own finding goes before the table layer's text.
            throw Error(cp1252::toUtf8(e.Message()), engineText(table.Handle()));
        }
        if (options.index)
            table.SetIndexName(cp1252::fromUtf8(*options.index));
        writeRecords(table, out);
    } catch (const Exception &e) {
        throw Error(cp1252::toUtf8(e.Message()));
    }
    if (!filterErrors.empty()) {
        std::string earlier;
        for (size_t i = 0; i + 1 < filterErrors.size(); ++i) {
            if (i > 0)
                earlier.push_back('\n');
            earlier.append(cp1252::toUtf8(filterErrors[i]));
        }
        throw Error(cp1252::toUtf8(filterErrors.back()), earlier);
    }
    out.flush();
    if (!out)
        throw Error("cannot write the records to standard output");
}

} // namespace mti
