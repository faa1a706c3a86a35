// create, info and check: the commands about a table's structure.
#include "tools/mti/Commands.h"

#include "text/Cp1252.h"
#include "tools/mti/Error.h"
#include "tools/mti/Schema.h"
#include "tools/mti/Table.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace mti {

// Reads in binary mode so the bytes arrive exactly as stored, with no line-break translation. A
// folder is rejected first, because opening one as a stream would not give a clear message. The
// error_code form keeps is_directory from throwing, so a missing path goes on to the open check
// below.
std::string readTextFile(const std::string &path)
{
    std::error_code code;
    if (std::filesystem::is_directory(path, code))
        throw Error("cannot read " + path + ": it is a folder");
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw Error("cannot read " + path + ": " + std::strerror(errno));
    // The extra parentheses make this a variable definition rather than a function declaration.
    // Reading to the end sets eof and fail as usual, so only bad() afterwards means a read fault.
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad())
        throw Error("cannot read " + path + ": " + std::strerror(errno));
    return text;
}

void createTable(const std::string &file, const std::string &schemaFile)
{
    // The schema is parsed before the existence check, so a faulty schema is reported without
    // touching the target path.
    Schema schema = parseSchema(readTextFile(schemaFile));
    std::error_code code;
    // symlink_status does not follow links, so a dangling link also counts as existing. Any type
    // but not_found stops the command.
    if (std::filesystem::symlink_status(file, code).type() != std::filesystem::file_type::not_found)
        throw Error(file + " already exists; mti create never overwrites a file");

    // The engine takes Windows-1252 texts; these vectors own them for the call.
    std::vector<std::string> texts;
    // Each field, attribute and index adds exactly one text, so this capacity keeps the vector
    // from reallocating. A reallocation would move the strings and leave the c_str pointers
    // already handed out dangling.
    texts.reserve(schema.fields.size() + schema.attributes.size() + schema.indexes.size());
    auto engineText = [&texts](const std::string &utf8) {
        texts.push_back(cp1252::fromUtf8(utf8));
        return texts.back().c_str();
    };
    std::vector<MtFieldDef> fields;
    for (const SchemaField &field : schema.fields)
        fields.push_back({engineText(field.name), field.type, field.size});
    std::vector<MtAttributeDef> attributes;
    for (const SchemaAttribute &attribute : schema.attributes)
        attributes.push_back({attribute.field, attribute.kind, engineText(attribute.text)});
    std::vector<MtIndexDef> indexes;
    for (const SchemaIndex &index : schema.indexes) {
        // The engine takes the case flag as an int, 1 or 0. The key's field numbers are copied
        // into the definition's fixed array by the loop below.
        MtIndexDef def{engineText(index.name), static_cast<int>(index.fields.size()), {},
                       index.caseInsensitive ? 1 : 0};
        for (size_t i = 0; i < index.fields.size(); ++i)
            def.fields[i] = index.fields[i];
        indexes.push_back(def);
    }

    Table table;
    table.check(MtCreateTable(table.handle(), enginePath(file).c_str(), fields.data(),
                              static_cast<int>(fields.size()), attributes.data(),
                              static_cast<int>(attributes.size()), indexes.data(),
                              static_cast<int>(indexes.size())));
}

void showInfo(const std::string &file, std::ostream &out)
{
    Table table;
    // Opened for reading only; fields() gives the field list the output below is built from.
    table.open(file, MT_MODE_READ);
    MtHandle h = table.handle();
    const auto &fields = table.fields();
    for (const FieldInfo &field : fields)
        out << "field " << cp1252::toUtf8(field.name) << ' ' << field.type << ' ' << field.size << '\n';
    for (size_t i = 0; i < fields.size(); ++i) {
        // Every field is asked for every attribute kind from MT_ATTR_REQUIRED through MT_ATTR_MAX.
        // Only kinds the engine reports as present are written.
        for (int kind = MT_ATTR_REQUIRED; kind <= MT_ATTR_MAX; ++kind) {
            char present = 0;
            // Zeroed so the text is terminated even if the engine writes nothing into it.
            char text[MT_NAME_BUFFER] = {};
            table.check(MtFieldAttribute(h, static_cast<int>(i), kind, MT_MAX_NAME, &present, text));
            if (present)
                out << "attribute " << cp1252::toUtf8(fields[i].name) << ' ' << attributeKindName(kind)
                    << ' ' << cp1252::toUtf8(text) << '\n';
        }
    }
    // The count goes through check like the other engine results before it bounds the loop.
    int indexCount = MtIndexCount(h);
    table.check(indexCount);
    // The engine numbers indexes from 1.
    for (int number = 1; number <= indexCount; ++number) {
        char name[MT_NAME_BUFFER] = {};
        int fieldCount = 0;
        int keyFields[MT_MAX_KEY_FIELDS] = {};
        int caseInsensitive = 0;
        table.check(MtIndexInfo(h, number, name, &fieldCount, keyFields, &caseInsensitive));
        out << "index " << cp1252::toUtf8(name) << ' ';
        // Bounded by MT_MAX_KEY_FIELDS as well, so a larger fieldCount cannot read past keyFields.
        // A field number outside the table prints "?". For example, keys 0 and 2 of fields name,
        // age, city print "name;city".
        for (int k = 0; k < fieldCount && k < MT_MAX_KEY_FIELDS; ++k) {
            int field = keyFields[k];
            out << (k ? ";" : "")
                << (field >= 0 && field < static_cast<int>(fields.size()) ? cp1252::toUtf8(fields[field].name)
                                                                          : "?");
        }
        out << (caseInsensitive ? " nocase\n" : "\n");
    }
    int32_t records = MtRecordCount(h);
    table.check(records);
    out << "records: " << records << '\n';
}

void checkTable(const std::string &file, std::ostream &out)
{
    Table table;
    // A negative result means the check found a fault. The engine's own text is used when it has
    // one; otherwise a generic message names the file.
    if (MtCheckTable(table.handle(), enginePath(file).c_str()) < 0) {
        // The engine's finding names the file itself.
        std::string finding = engineErrorText(table.handle());
        throw Error(finding.empty() ? file + ": the file is damaged" : finding);
    }
    out << "ok\n";
}

} // namespace mti
