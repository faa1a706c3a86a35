// TDataSet: the field list, binding fields to the field definitions at open,
// and calculated and lookup fields.
#include "framework/DataSet.h"

#include "framework/Messages.h"
#include "text/Cp1252.h"

#include <vector>

namespace {

// Splits at every semicolon and trims spaces only (not tabs) from each piece, so "Id; Name" gives
// "Id" and "Name". An empty piece stays in the result: "A;;B" gives three names, a trailing ";"
// adds an empty last name, and an empty string gives one empty name.
std::vector<std::string> splitNames(const std::string &names) {
    std::vector<std::string> result;
    size_t start = 0;
    for (;;) {
        const size_t end = names.find(';', start);
        std::string name = names.substr(start, end == std::string::npos ? std::string::npos : end - start);
        // first is npos only for an empty or all-space piece, and then last is not used; otherwise
        // both bound the trimmed name.
        const size_t first = name.find_first_not_of(' ');
        const size_t last = name.find_last_not_of(' ');
        result.push_back(first == std::string::npos ? std::string() : name.substr(first, last - first + 1));
        if (end == std::string::npos)
            return result;
        start = end + 1;
    }
}

} // namespace

// Each name goes through FieldByName, so an unknown or empty name raises the field-not-found error
// instead of putting a null in the list; a name given twice yields the same field twice.
std::vector<TField *> TDataSet::FieldList(const std::string &names) const {
    std::vector<TField *> fields;
    for (const std::string &name : splitNames(names))
        fields.push_back(&FieldByName(name));
    return fields;
}

TVariant TDataSet::FieldValues(const std::string &names) const {
    const std::vector<TField *> fields = FieldList(names);
    // A single name gives the field's value itself; several, as "Id;Name", give an array variant
    // in the order the names were listed.
    if (fields.size() == 1)
        return fields[0]->AsVariant();
    std::vector<TVariant> values;
    for (const TField *field : fields)
        values.push_back(field->AsVariant());
    return TVariant(std::move(values));
}

// Names are compared with the cp1252 case folding, and the first match in list order wins.
TField *TDataSet::FindField(std::string_view name) const {
    for (TField *field : FFields)
        if (cp1252::equalFolded(field->FieldName(), name))
            return field;
    return nullptr;
}

TField &TDataSet::FieldByName(std::string_view name) const {
    TField *field = FindField(name);
    if (!field)
        DatabaseError(FormatMessage(Messages().fieldNotFound, {name}));
    return *field;
}

// The list keeps a raw pointer; ownership stays with the caller, or with FOwnedFields for fields
// made by CreateFields.
void TDataSet::addField(TField *field) {
    field->FDataSet = this;
    FFields.push_back(field);
}

void TDataSet::removeField(TField *field) {
    // std::erase removes every occurrence of the pointer, not only the first.
    std::erase(FFields, field);
    field->FDataSet = nullptr;
}

// Fields made from the definitions are owned through FOwnedFields, while FFields holds the same
// raw pointers; FDefaultFields tells DestroyFields that there are owned fields to free.
void TDataSet::CreateFields() {
    for (int i = 0; i < FFieldDefs.Count(); ++i) {
        std::unique_ptr<TField> field = FFieldDefs[i].CreateField();
        if (!field)
            continue; // a type without a field class stays out of the list
        addField(field.get());
        FOwnedFields.push_back(std::move(field));
    }
    FDefaultFields = true;
}

void TDataSet::DestroyFields() {
    if (!FDefaultFields)
        return;
    // Only owned fields still attached to this dataset are taken off its list before FOwnedFields
    // destroys them all.
    for (const std::unique_ptr<TField> &field : FOwnedFields)
        if (field->FDataSet == this)
            removeField(field.get());
    FOwnedFields.clear();
    FDefaultFields = false;
}

void TDataSet::BindFields(bool binding) {
    // Every field is reset first, so unbinding leaves each number and offset at 0 and a rebind
    // starts the calculated area again from 0.
    FCalcFieldsSize = 0;
    for (TField *field : FFields) {
        field->FFieldNo = 0;
        field->FOffset = 0;
    }
    if (!binding)
        return;
    const MessageTable &m = Messages();
    for (TField *field : FFields) {
        switch (field->FieldKind()) {
        case fkCalculated:
        case fkLookup:
        case fkInternalCalc:
            if (!IsPlainFieldType(field->DataType()))
                DatabaseError(FormatMessage(m.invalidCalcType, {field->FieldName()}));
            // A lookup field needs its dataset, its own key fields and the lookup key and result
            // fields; any one missing raises.
            if (field->FieldKind() == fkLookup &&
                (!field->LookupDataSet() || field->LookupKeyFields().empty() ||
                 field->LookupResultField().empty() || field->KeyFields().empty()))
                DatabaseError(FormatMessage(m.lookupInfoMissing, {field->FieldName()}));
            field->FFieldNo = -1;
            field->FOffset = FCalcFieldsSize;
            // Each calculated slot takes the field's data size plus one byte: calculated fields of
            // sizes 4 and 8 get offsets 0 and 5, and FCalcFieldsSize ends at 14.
            FCalcFieldsSize += field->DataSize() + 1;
            break;
        case fkData: {
            const int index = FFieldDefs.IndexOf(field->FieldName());
            if (index < 0)
                DatabaseError(FormatMessage(m.fieldNotFound, {field->FieldName()}));
            const TFieldDef &def = FFieldDefs[index];
            if (def.DataType() != field->DataType())
                DatabaseError(FormatMessage(m.fieldTypeMismatch,
                                            {field->FieldName(), FieldTypeName(field->DataType()),
                                             FieldTypeName(def.DataType())}));
            // Only string fields must also match the definition's size; any other type needs only
            // an equal type.
            if (field->DataType() == ftString && def.Size() != field->Size())
                DatabaseError(FormatMessage(m.fieldSizeMismatch,
                                            {field->FieldName(), std::to_string(field->Size()),
                                             std::to_string(def.Size())}));
            // Field numbers are 1-based: the definition at index 0 gives 1, leaving 0 for unbound
            // and -1 for calculated fields.
            field->FFieldNo = index + 1;
            break;
        }
        // Aggregate fields keep number and offset 0.
        case fkAggregate:
            break;
        }
    }
}

void TDataSet::CalculateFields(TRecordBuffer buffer) {
    if (!buffer)
        return;
    if (FCalcFieldsSize == 0 && !OnCalcFields) {
        // Nothing to compute, but the buffer still becomes the one the
        // calculated-fields state reads, as a lookup into it expects.
        if (FCalcDepth == 0)
            FCalcBuffer = buffer;
        return;
    }
    // FCalcDepth counts nested calls; the saved buffer lets a nested call give the outer one its
    // buffer back.
    TRecordBuffer previous = FCalcBuffer;
    FCalcBuffer = buffer;
    ++FCalcDepth;
    const TDataSetState old = SetTempState(dsCalcFields);
    try {
        // Lookup values are filled before OnCalcFields runs, so the handler can already read them.
        ClearCalculated(buffer);
        for (TField *field : FFields)
            if (field->FieldKind() == fkLookup)
                computeLookupField(*field);
        run(OnCalcFields);
    } catch (...) {
        RestoreState(old);
        if (--FCalcDepth > 0)
            FCalcBuffer = previous;
        throw;
    }
    // A calculation nested in another gives the outer one its buffer back;
    // otherwise the buffer stays the calculation buffer, so that a dataset
    // may read the computed values in the calculated-fields state afterwards.
    RestoreState(old);
    if (--FCalcDepth > 0)
        FCalcBuffer = previous;
}

// The lookup field takes the result field of the lookup dataset's record
// whose key fields equal this record's; null when none does or that dataset
// is closed.
void TDataSet::computeLookupField(TField &field) {
    TDataSet *lookup = field.LookupDataSet();
    TVariant result = TVariant::Null();
    if (lookup && lookup->Active()) {
        // FieldValues gives one value for a single key field and an array for several, matching
        // the shape of the lookup key list.
        result = lookup->LookupValues(field.LookupKeyFields(), FieldValues(field.KeyFields()),
                                      field.LookupResultField());
    }
    if (result.IsNull() || result.IsEmpty())
        field.Clear();
    else
        field.SetAsVariant(result);
}
