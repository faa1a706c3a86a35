// export: a table's records as CSV, read through the table layer one record
// at a time, in the file's order or an index's, under the table's filter; or
// only the record a key search makes current.
#include "text/Cp1252.h"
#include "text/Csv.h"
#include "tools/mti/Commands.h"
#include "tools/mti/Csv.h"
#include "tools/mti/Error.h"
#include "tools/mti/Record.h"
#include "tools/mti/TableLayer.h"

#include <vector>

namespace mti {

namespace {

class CsvWriter {
public:
    CsvWriter(TDidoZazuz &table, std::ostream &out)
        : FTable(table), FOut(out), FFields(engineFields(table)),
          FBuffer(static_cast<size_t>(table.BufferSize()))
    {
    }

    void header()
    {
        std::vector<std::optional<std::string>> names;
        for (const FieldInfo &field : FFields)
            names.emplace_back(cp1252::toUtf8(field.name));
        FOut << csv::line(names);
    }

    // The table's current record; false when it has none.
    bool current()
    {
        if (!FTable.CopyActiveRecord(FBuffer.data()))
            return false;
        FValues.resize(FFields.size());
        for (size_t f = 0; f < FFields.size(); ++f) {
            FBlob.clear();
            if (isBlobType(FFields[f].type) && FBuffer[f] != 0)
                FBlob = FTable.Fields(static_cast<int>(f)).AsString();
            FValues[f] = loadValue(FBuffer.data(), static_cast<int>(f), FFields[f], FBlob);
        }
        FOut << csv::line(FValues);
        return true;
    }

private:
    TDidoZazuz &FTable;
    std::ostream &FOut;
    const std::vector<FieldInfo> FFields;
    std::vector<unsigned char> FBuffer;
    std::vector<std::optional<std::string>> FValues;
    std::string FBlob;
};

// The key values as the table layer takes them: one value for one field, an
// array for several; an empty text asks for a null field.
TVariant keyValues(const std::vector<std::string> &values)
{
    std::vector<TVariant> keys;
    for (const std::string &value : values)
        keys.push_back(value.empty() ? TVariant::Null() : TVariant(cp1252::fromUtf8(value)));
    if (keys.size() == 1)
        return keys.front();
    return TVariant(std::move(keys));
}

} // namespace

void exportTable(const std::string &file, const ExportOptions &options, std::ostream &out)
{
    FilterFailures failures;
    TDidoZazuz table;
    openTable(table, file, true, options.filter);
    try {
        if (options.index)
            table.SetIndexName(cp1252::fromUtf8(*options.index));
        CsvWriter writer(table, out);
        if (options.locate) {
            // The search comes first, so that a failing one writes nothing.
            const LocateOptions &locate = *options.locate;
            bool found = table.LocateKey(cp1252::fromUtf8(locate.fields), keyValues(locate.values),
                                         (locate.caseInsensitive ? ksCaseInsensitive : 0u) |
                                             (locate.partialKey ? ksPartialKey : 0u));
            writer.header();
            if (found)
                writer.current();
        } else {
            writer.header();
            for (table.First(); !table.Eof() && out; table.Next())
                if (!writer.current())
                    break;
        }
    } catch (const Exception &e) {
        throw Error(messageOf(e));
    }
    failures.raise();
    out.flush();
    if (!out)
        throw Error("cannot write the records to standard output");
}

} // namespace mti
