/*
 * Owns one engine handle from construction to destruction. Opening a file checks the engine's
 * answer and reads where each field lies in a record image into fields_, which later reads of
 * records depend on.
 */
#include "tools/mti/Table.h"

#include "text/Cp1252.h"
#include "tools/mti/Error.h"

namespace mti {

Table::Table() : handle_(MtCreate(nullptr))
{
    if (!handle_)
        throw Error("the table engine cannot be started");
}

Table::~Table()
{
    MtDestroy(handle_);
}

std::string enginePath(const std::string &file)
{
    // Names cross the engine's interface in Windows-1252; a path that is not
    // UTF-8 is passed unchanged rather than turned into question marks.
    return cp1252::isUtf8(file) ? cp1252::fromUtf8(file) : file;
}

void Table::open(const std::string &file, int mode)
{
    const int result = tryOpen(file, mode);
    // The in-use refusal is tested before the general negative result so that it gets its own
    // message.
    if (result == MT_OPEN_IN_USE)
        throw Error("The table " + file + " cannot be opened for exclusive use", engineErrorText(handle_));
    if (result < 0)
        throw Error("The table " + file + " cannot be opened - it may be corrupted. Suggest rebuild",
                    engineErrorText(handle_));
}

int Table::tryOpen(const std::string &file, int mode)
{
    const int result = MtOpenTable(handle_, enginePath(file).c_str(), mode);
    if (result < 0)
        return result;
    int count = MtFieldCount(handle_);
    check(count);
    const int recordSize = MtRecordSize(handle_);
    check(recordSize);
    for (int i = 0; i < count; ++i) {
        char name[MT_NAME_BUFFER] = {};
        FieldInfo field;
        check(MtFieldName(name, handle_, i));
        check(MtFieldInfo(handle_, i, &field.offset, &field.size, &field.type));
        field.name = name;
        // Each field must lie inside the record and clear of its first count bytes, where
        // loadValue reads each field's flag at image[index]. A table that describes itself
        // otherwise throws even from tryOpen.
        if (field.offset < count || field.size < 0 || field.offset + field.size > recordSize)
            throw Error("the table engine describes field " + cp1252::toUtf8(field.name) +
                        " outside the record");
        fields_.push_back(std::move(field));
    }
    return MT_OPEN_OK;
}

std::string engineErrorText(MtHandle h)
{
    char text[MT_NAME_BUFFER] = {};
    MtErrorText(text, h, 1);
    return cp1252::toUtf8(text);
}

void Table::check(long result) const
{
    if (result >= 0)
        return;
    std::string text = engineErrorText(handle_);
    // A failure with no text on the handle still throws, with a fixed message.
    throw Error(text.empty() ? "Unexpected internal DidoZazuz data handling error" : text);
}

} // namespace mti
