/*
 * Wraps one engine handle so that every failing engine call becomes a std::runtime_error with the
 * engine's own error text. It also reads an open table's record layout: the image starts with one
 * null-flag byte per field, followed by each field's value at the offset the engine reports.
 * checkFields, putText, sameRecord and describeRecord all work through that layout, so readLayout
 * has to run on the open table before they are used.
 */
#include "bench/EngineTable.h"

#include "bench/Image.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <string>

namespace bench {

EngineTable::EngineTable() : handle_(MtCreate(nullptr))
{
    if (handle_ == nullptr) {
        char text[MT_NAME_BUFFER] = {};
        // No handle exists to ask, so the error text is requested without one.
        MtErrorText(text, nullptr, 1);
        throw std::runtime_error(std::string("MtCreate failed: ") + text);
    }
}

EngineTable::~EngineTable()
{
    MtDestroy(handle_);
}

int EngineTable::check(int result, const char *operation) const
{
    if (result >= 0)
        return result;
    char text[MT_NAME_BUFFER] = {};
    MtErrorText(text, handle_, 1);
    throw std::runtime_error(std::string(operation) + " failed (" + std::to_string(result) + "): " + text);
}

void EngineTable::open(const std::string &path, int mode)
{
    int result = MtOpenTable(handle_, path.c_str(), mode);
    if (result != MT_OPEN_OK)
        check(result < 0 ? result : -1, ("MtOpenTable " + path).c_str());
}

void EngineTable::useIndex(const char *name)
{
    int number = MtFindIndex(handle_, name);
    if (number < 0)
        throw std::runtime_error(std::string("no index ") + name);
    check(MtSetIndex(handle_, number), "MtSetIndex");
}

Layout readLayout(const EngineTable &table)
{
    MtHandle h = table.get();
    Layout layout;
    layout.recordSize = table.check(MtRecordSize(h), "MtRecordSize");
    int count = table.check(MtFieldCount(h), "MtFieldCount");
    for (int i = 0; i < count; ++i) {
        FieldSlot slot;
        char name[MT_NAME_BUFFER] = {};
        table.check(MtFieldName(name, h, i), "MtFieldName");
        slot.name = name;
        table.check(MtFieldInfo(h, i, &slot.offset, &slot.size, &slot.type), "MtFieldInfo");
        // The first count bytes of the image hold the null flags, one per field. A value starting
        // inside them or running past recordSize is rejected.
        if (slot.offset < count || slot.offset + slot.size > layout.recordSize)
            throw std::runtime_error("field " + slot.name + " lies outside the record image");
        layout.fields.push_back(slot);
    }
    return layout;
}

void checkFields(const Layout &layout, std::span<const ExpectedField> expected, const char *file)
{
    if (layout.fields.size() != expected.size())
        throw std::runtime_error("the " + std::string(file) + " has " + std::to_string(layout.fields.size()) +
                                 " fields, expected " + std::to_string(expected.size()));
    for (size_t i = 0; i < expected.size(); ++i)
        if (layout.fields[i].name != expected[i].name || layout.fields[i].type != expected[i].type)
            throw std::runtime_error("field " + std::to_string(i) + " of the " + file + " is " +
                                     layout.fields[i].name + ", expected " + expected[i].name);
}

void putText(const FieldSlot &f, unsigned char *image, std::string_view text)
{
    std::memset(image + f.offset, 0, f.size);
    // Always leaves at least one zero byte: a field of size 13 takes at most 12 characters.
    std::memcpy(image + f.offset, text.data(), std::min<size_t>(text.size(), f.size - 1));
}

bool sameRecord(const Layout &layout, const unsigned char *a, const unsigned char *b)
{
    for (size_t i = 0; i < layout.fields.size(); ++i) {
        // Flags are compared only as present or null, not by their byte value, and a null field's
        // bytes are never compared.
        if ((a[i] != 0) != (b[i] != 0))
            return false;
        if (a[i] == 0)
            continue;
        const FieldSlot &f = layout.fields[i];
        if (f.type == 'S') {
            // strncmp stops at the terminator, so leftover bytes after it do not make two equal
            // texts differ.
            if (std::strncmp(reinterpret_cast<const char *>(a + f.offset),
                             reinterpret_cast<const char *>(b + f.offset), f.size) != 0)
                return false;
        } else if (std::memcmp(a + f.offset, b + f.offset, f.size) != 0) {
            return false;
        }
    }
    return true;
}

std::string describeRecord(const Layout &layout, const unsigned char *image)
{
    std::string out;
    for (size_t i = 0; i < layout.fields.size(); ++i) {
        const FieldSlot &f = layout.fields[i];
        out += (i ? ", " : "") + f.name + "=";
        if (image[i] == 0) {
            out += "null";
            continue;
        }
        const unsigned char *p = image + f.offset;
        // Types are grouped by how their value is stored: 32-bit integers, 16-bit integers,
        // doubles and bounded texts. Any other type shows as ?.
        switch (f.type) {
        case 'A':
        case 'I':
            out += std::to_string(loadInt32(p));
            break;
        case 'B':
            out += std::to_string(loadInt16(p));
            break;
        case 'C':
        case 'D':
        case 'F':
        case 'R':
            out += std::to_string(loadDouble(p));
            break;
        case 'S':
            out += '\'';
            out.append(reinterpret_cast<const char *>(p), strnlen(reinterpret_cast<const char *>(p), f.size));
            out += '\'';
            break;
        default:
            out += "?";
        }
    }
    return out;
}

} // namespace bench
