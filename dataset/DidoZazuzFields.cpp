// TDidoZazuz: field values between the record buffers and the field objects,
// and the field attributes the table file keeps.
#include "dataset/DidoZazuz.h"

#include "dataset/FieldConversion.h"
#include "framework/Convert.h"
#include "framework/Fields.h"
#include "framework/Messages.h"

#include <algorithm>
#include <cstring>
#include <limits>

// Picks the record buffer that field reads and writes use in the current state; a null answer
// means there is no record to work on, such as browsing an empty table or filtering while the
// filter buffer is empty.
TRecordBuffer TDidoZazuz::StateBuffer() const
{
    switch (State()) {
    case dsBrowse:
        return IsEmpty() ? nullptr : ActiveBuffer();
    case dsEdit:
    case dsInsert:
    case dsNewValue:
        return ActiveBuffer();
    case dsCalcFields:
        return CalcBuffer();
    case dsFilter:
        return FFilterBuffer.empty() ? nullptr : const_cast<uint8_t *>(FFilterBuffer.data());
    case dsOldValue:
        return FOldValueBuffer;
    default:
        return nullptr;
    }
}

const TDidoZazuz::TEngineField &TDidoZazuz::engineField(const TField &field) const
{
    // FieldNo counts engine fields from 1, so field 3 maps to FEngineFields[2]; at() throws
    // std::out_of_range for a number past the table's fields.
    return FEngineFields.at(static_cast<size_t>(field.FieldNo() - 1));
}

bool TDidoZazuz::FetchFieldValue(const TField &field, void *target)
{
    // Returns false when there is no buffer or the field is null; a null target only asks whether
    // the field holds a value.
    TRecordBuffer buffer = StateBuffer();
    if (!buffer)
        return false;
    if (field.FieldNo() <= 0) {
        // Calculated and lookup fields live past FCalcOffset, each slot a flag byte followed by
        // DataSize bytes of value.
        const uint8_t *slot = buffer + FCalcOffset + field.Offset();
        if (slot[0] == 0)
            return false;
        if (target)
            std::memcpy(target, slot + 1, static_cast<size_t>(field.DataSize()));
        return true;
    }
    // The buffer begins with one not-null byte per engine field, indexed like FEngineFields.
    if (buffer[field.FieldNo() - 1] == 0)
        return false;
    if (!target)
        return true;
    const TEngineField &info = engineField(field);
    const uint8_t *at = buffer + info.offset;
    TFieldType type = field.DataType();
    // Zeroing first leaves the tail clean when the engine field is narrower: an engine size of 8
    // and a DataSize of 21 copy 8 bytes and leave 13 zeros.
    std::memset(target, 0, static_cast<size_t>(field.DataSize()));
    // Dates and times are kept in the buffer as a double and converted to the field's own layout.
    if (type == ftDate || type == ftTime || type == ftDateTime) {
        double stored;
        std::memcpy(&stored, at, sizeof stored);
        StoredDateTimeToField(stored, type, target);
    } else {
        int size = std::min(info.size, field.DataSize());
        std::memcpy(target, at, static_cast<size_t>(size));
    }
    return true;
}

void TDidoZazuz::PutFieldValue(TField &field, const void *value)
{
    TRecordBuffer buffer = StateBuffer();
    // While calculating, only calculated fields may be written; engine fields belong to the stored
    // record.
    if (field.FieldNo() > 0 && State() == dsCalcFields)
        DatabaseError(Messages().notEditing);
    if (!buffer)
        DatabaseError(Messages().notEditing);
    if (field.FieldNo() <= 0) {
        uint8_t *slot = buffer + FCalcOffset + field.Offset();
        slot[0] = value ? 1 : 0;
        if (value)
            std::memcpy(slot + 1, value, static_cast<size_t>(field.DataSize()));
    } else {
        // Validate runs before the buffer changes, so a rejected value leaves the old one in
        // place.
        field.Validate(value);
        const TEngineField &info = engineField(field);
        uint8_t *at = buffer + info.offset;
        uint8_t &notNull = buffer[field.FieldNo() - 1];
        TFieldType type = field.DataType();
        // An empty string is stored as null, so reading it back reports no value rather than an
        // empty text.
        bool stored = value && !(type == ftString && *static_cast<const char *>(value) == 0);
        // The slot is cleared before writing so that no bytes of a longer previous value survive.
        std::memset(at, 0, static_cast<size_t>(info.size));
        notNull = 0;
        if (stored) {
            if (type == ftDate || type == ftTime || type == ftDateTime) {
                double dateTime = FieldToStoredDateTime(type, value);
                std::memcpy(at, &dateTime, sizeof dateTime);
            } else {
                std::memcpy(at, value, static_cast<size_t>(std::min(info.size, field.DataSize())));
            }
            notNull = 1;
        }
    }
    // Values written while calculated fields are computed raise no deFieldChange.
    if (State() != dsCalcFields)
        DataEvent(deFieldChange, &field);
}

TVariant TDidoZazuz::OldFieldValue(TDataSetState state, const TField &field)
{
    // The stored record is reread into the temp buffer on each call, and FOldValueBuffer points
    // there so that StateBuffer hands it to the base class's read.
    if (state == dsOldValue) {
        // The stored record, read from the table.  A record being inserted has
        // none: its old values are null.
        TRecordBuffer buffer = TempBuffer();
        std::memset(buffer, 0, static_cast<size_t>(FBufferSize));
        TRecordBuffer active = ActiveBuffer();
        if (active && !IsEmpty() && State() != dsInsert) {
            // Moving the engine to the active record's number takes it away from where the window
            // left it, which CursorPosChanged records.
            check(MtGotoRecNo(FHandle, recordNumberOf(active)));
            CursorPosChanged();
            check(MtReadRecord(FHandle, buffer));
        }
        FOldValueBuffer = buffer;
    }
    return TDataSet::OldFieldValue(state, field);
}

namespace {

// A field checks both limits once either is not zero.  A file that sets only
// one limit means no limit on the other side, so that side, when the field
// has none of its own, gets the widest value of the type.
void OpenOtherLimit(TField &field, bool minSet)
{
    // Only integer and float fields carry limits; any other field is left as it is.
    if (auto *integer = dynamic_cast<TIntegerField *>(&field)) {
        // A limit the field already has (not zero) is kept; with only a minimum of 5 on an integer
        // field whose maximum is 0, the maximum becomes INT32_MAX, so 6 and above still pass.
        if (minSet && integer->MaxValue() == 0)
            integer->SetMaxValue(std::numeric_limits<int32_t>::max());
        else if (!minSet && integer->MinValue() == 0)
            integer->SetMinValue(std::numeric_limits<int32_t>::min());
    } else if (auto *real = dynamic_cast<TFloatField *>(&field)) {
        if (minSet && real->MaxValue() == 0)
            real->SetMaxValue(std::numeric_limits<double>::max());
        else if (!minSet && real->MinValue() == 0)
            real->SetMinValue(std::numeric_limits<double>::lowest());
    }
}

} // namespace

void TDidoZazuz::ApplyFieldAttributes()
{
    for (int i = 0; i < FieldCount(); ++i) {
        TField &field = Fields(i);
        // Attributes belong to engine fields: a data field takes those of the
        // engine field it is bound to, whatever its place in the list.
        if (field.FieldKind() != fkData || field.FieldNo() <= 0)
            continue;
        // Auto-increment fields are made read-only whatever the file's attributes say.
        if (field.DataType() == ftAutoInc)
            field.SetReadOnly(true);
        int index = field.FieldNo() - 1;
        bool hasMin = false;
        bool hasMax = false;
        try {
            // Every attribute kind from MT_ATTR_REQUIRED to MT_ATTR_MAX is asked for; present
            // stays zero when the file has none of that kind.
            for (int kind = MT_ATTR_REQUIRED; kind <= MT_ATTR_MAX; ++kind) {
                char present = 0;
                char text[MT_NAME_BUFFER] = {};
                check(MtFieldAttribute(FHandle, index, kind, MT_MAX_NAME, &present, text));
                if (!present)
                    continue;
                std::string value = text;
                if (kind == MT_ATTR_REQUIRED) {
                    // Any non-empty text makes the field required; a present but empty text clears
                    // it.
                    field.SetRequired(!value.empty());
                } else if (kind == MT_ATTR_DEFAULT) {
                    field.SetDefaultExpression(value);
                } else if (auto *integer = dynamic_cast<TIntegerField *>(&field);
                           integer && field.DataType() == ftInteger) {
                    // Kinds other than required and default set the minimum when they are
                    // MT_ATTR_MIN and the maximum otherwise, only where the field's class and type
                    // match; text "12" on an ftInteger field becomes 12.
                    int32_t number = StrToInt(value);
                    kind == MT_ATTR_MIN ? integer->SetMinValue(number) : integer->SetMaxValue(number);
                    (kind == MT_ATTR_MIN ? hasMin : hasMax) = true;
                } else if (auto *real = dynamic_cast<TFloatField *>(&field);
                           real && (field.DataType() == ftFloat || field.DataType() == ftCurrency)) {
                    double number = StrToFloat(value);
                    kind == MT_ATTR_MIN ? real->SetMinValue(number) : real->SetMaxValue(number);
                    (kind == MT_ATTR_MIN ? hasMin : hasMax) = true;
                }
            }
        } catch (const Exception &) {
            // An attribute that does not convert ends this field's attributes.
        }
        // Limits set before a conversion failure still count here.
        if (hasMin != hasMax)
            OpenOtherLimit(field, hasMin);
    }
}
