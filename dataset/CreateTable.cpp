/*
 * Turns the table layer's field and index descriptions into the engine's definition arrays and
 * makes the file through a handle that lives only for this call. The engine's error text, read
 * before the handle is destroyed, is the result.
 */
#include "dataset/CreateTable.h"

#include "engine/Mt.h"

#include <algorithm>

std::string CreateTableFile(const std::string &file, const std::vector<TNewTableField> &fields,
                            const TNewTableIndex &index)
{
    // The name and attribute values are passed as c_str pointers into fields, so they stay valid
    // for the whole call, since fields outlives it.
    std::vector<MtFieldDef> defs;
    std::vector<MtAttributeDef> attributes;
    for (size_t i = 0; i < fields.size(); ++i) {
        const TNewTableField &field = fields[i];
        defs.push_back({field.Name.c_str(), field.Type, field.Size});
        // Attributes refer to their field by position in defs, which matches the position in
        // fields.
        const int at = static_cast<int>(i);
        if (field.Required)
            attributes.push_back({at, MT_ATTR_REQUIRED, "TRUE"});
        if (!field.Min.empty())
            attributes.push_back({at, MT_ATTR_MIN, field.Min.c_str()});
        if (!field.Default.empty())
            attributes.push_back({at, MT_ATTR_DEFAULT, field.Default.c_str()});
    }
    // Checked before any handle is made, since the key fields are copied into a fixed array of
    // MT_MAX_KEY_FIELDS entries.
    if (index.Fields.size() > MT_MAX_KEY_FIELDS)
        return "An index has more fields than a key can hold";
    MtIndexDef def{index.Name.c_str(), static_cast<int>(index.Fields.size()), {}, 0};
    std::copy(index.Fields.begin(), index.Fields.end(), def.fields);
    MtHandle handle = MtCreate(nullptr);
    // Exactly one index is passed, hence the count 1.
    const int result = MtCreateTable(handle, file.c_str(), defs.data(), static_cast<int>(defs.size()),
                                     attributes.data(), static_cast<int>(attributes.size()), &def, 1);
    std::string error;
    if (result < 0) {
        char text[MT_NAME_BUFFER] = {};
        // The text is taken from the handle that failed, before MtDestroy releases it.
        MtErrorText(text, handle, 1);
        error = text;
    }
    MtDestroy(handle);
    return error;
}
