// export: a table's records as CSV, one record read at a time.
#include "text/Cp1252.h"
#include "tools/mti/Commands.h"
#include "tools/mti/Csv.h"
#include "tools/mti/Error.h"
#include "tools/mti/Record.h"
#include "tools/mti/Table.h"

#include <vector>

namespace mti {

namespace {

// The content of blob field number field of the current record.
std::string readBlob(const Table &table, int field, unsigned char *image)
{
    MtHandle h = table.handle();
    intptr_t blob = MtBlob(h, MT_BLOB_OPEN, field, MtRecordId(h), 0, 0, image);
    if (blob == 0)
        table.check(-1);
    intptr_t size = MtBlob(h, MT_BLOB_SIZE, field, 0, 0, blob, nullptr);
    table.check(size);
    std::string content(static_cast<size_t>(size), '\0');
    if (size > 0) {
        intptr_t read = MtBlob(h, MT_BLOB_READ, field, 0, static_cast<int32_t>(size), blob, content.data());
        table.check(read);
        content.resize(static_cast<size_t>(read));
    }
    return content;
}

} // namespace

void exportTable(const std::string &file, const std::optional<std::string> &index, std::ostream &out)
{
    Table table;
    table.open(file, MT_MODE_READ);
    MtHandle h = table.handle();
    if (index) {
        int number = MtFindIndex(h, cp1252::fromUtf8(*index).c_str());
        if (number < 0)
            throw Error("the table " + file + " has no index named '" + *index + "'");
        table.check(MtSetIndex(h, number));
    }

    const auto &fields = table.fields();
    std::vector<std::optional<std::string>> values;
    for (const FieldInfo &field : fields)
        values.emplace_back(cp1252::toUtf8(field.name));
    out << csvLine(values);

    std::vector<unsigned char> image(table.recordSize());
    std::string blob;
    table.check(MtFirst(h));
    while (!MtIsEof(h) && !MtNoCurrent(h)) {
        table.check(MtReadRecord(h, image.data()));
        for (size_t f = 0; f < fields.size(); ++f) {
            blob.clear();
            if (isBlobType(fields[f].type) && image[f] != 0)
                blob = readBlob(table, static_cast<int>(f), image.data());
            values[f] = loadValue(image.data(), static_cast<int>(f), fields[f], blob);
        }
        out << csvLine(values);
        if (!out)
            break;
        table.check(MtNext(h));
    }
    out.flush();
    if (!out)
        throw Error("cannot write the records to standard output");
}

} // namespace mti
