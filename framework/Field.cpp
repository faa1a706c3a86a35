/*
 * Base behaviour shared by every field: type names, dataset membership, lookup links, and value
 * access routed through the owning dataset. Changes to a field's dataset, name, kind or size first
 * pass that dataset's CheckInactive. Every typed accessor here raises a conversion error through
 * AccessError, and each concrete field class overrides the ones its type supports. Reads go to the
 * dataset's FetchFieldValue. Writes go through SetData, which checks the dataset state and then
 * calls PutFieldValue. A lookup dataset is watched with a free notification, so the field drops
 * its pointer when that dataset is removed.
 */
#include "framework/Field.h"

#include "framework/DataSet.h"
#include "framework/Messages.h"

// A value outside the enum falls past the switch and also yields "Unknown".
const char *FieldTypeName(TFieldType type) {
    switch (type) {
    case ftUnknown: return "Unknown";
    case ftString: return "String";
    case ftInteger: return "Integer";
    case ftBoolean: return "Boolean";
    case ftFloat: return "Float";
    case ftCurrency: return "Currency";
    case ftDate: return "Date";
    case ftTime: return "Time";
    case ftDateTime: return "DateTime";
    case ftAutoInc: return "AutoInc";
    case ftBlob: return "Blob";
    case ftMemo: return "Memo";
    case ftGraphic: return "Graphic";
    case ftFmtMemo: return "FmtMemo";
    }
    return "Unknown";
}

// Blob, memo, formatted memo, graphic and unknown types all fall to false.
bool IsPlainFieldType(TFieldType type) {
    switch (type) {
    case ftString:
    case ftInteger:
    case ftAutoInc:
    case ftBoolean:
    case ftFloat:
    case ftCurrency:
    case ftDate:
    case ftTime:
    case ftDateTime:
        return true;
    default:
        return false;
    }
}

TField::TField(TComponent *owner, TFieldType dataType) : TComponent(owner), FDataType(dataType) {}

// Leaving the dataset's field list here keeps the dataset from holding a pointer to a destroyed
// field.
TField::~TField() {
    if (FDataSet)
        FDataSet->removeField(this);
}

// Both CheckInactive calls run before removeField, so if the new dataset's check does not return,
// the field still sits in its old list.
void TField::SetDataSet(TDataSet *dataSet) {
    if (dataSet == FDataSet)
        return;
    if (FDataSet)
        FDataSet->CheckInactive();
    if (dataSet)
        dataSet->CheckInactive();
    if (FDataSet)
        FDataSet->removeField(this);
    if (dataSet)
        dataSet->addField(this);
}

void TField::SetFieldName(std::string name) {
    if (FDataSet)
        FDataSet->CheckInactive();
    FFieldName = std::move(name);
}

void TField::SetFieldKind(TFieldKind kind) {
    if (FDataSet)
        FDataSet->CheckInactive();
    FFieldKind = kind;
}

void TField::SetSize(int size) {
    if (FDataSet)
        FDataSet->CheckInactive();
    // A negative size is stored as 0, so SetSize(-5) gives Size() == 0.
    FSize = size < 0 ? 0 : size;
}

int TField::DataSize() const { return 0; }

const std::string &TField::DisplayName() const {
    // Returns a reference to a member, so the result stays valid only while the field lives and
    // its label and name are unchanged.
    return FDisplayLabel.empty() ? FFieldName : FDisplayLabel;
}

void TField::SetLookupDataSet(TDataSet *dataSet) {
    if (dataSet == FLookupDataSet)
        return;
    // A field cannot look up values in its own dataset; that would make the lookup read from the
    // record it is filling.
    if (dataSet && dataSet == FDataSet)
        throw EDatabaseError(Messages().circularDataLink);
    // The old lookup dataset is released before the new one is registered, so only the current one
    // can call Notification.
    if (FLookupDataSet)
        RemoveFreeNotification(FLookupDataSet);
    FLookupDataSet = dataSet;
    if (dataSet)
        FreeNotification(dataSet);
}

void TField::Notification(TComponent *component, TOperation operation) {
    TComponent::Notification(component, operation);
    // Clears the lookup pointer when that dataset is going away, so later lookups see nullptr
    // instead of a freed object.
    if (operation == TOperation::opRemove && component == FLookupDataSet)
        FLookupDataSet = nullptr;
}

// GetData with a null buffer only reports whether a value exists; a field without a dataset also
// counts as null.
bool TField::IsNull() const { return !GetData(nullptr); }

void TField::Clear() { SetData(nullptr); }

bool TField::CanModify() const {
    if (FReadOnly || !FDataSet || !FDataSet->Active())
        return false;
    // Calculated, lookup and aggregate fields are never writable by users; only data and internal
    // calculated fields go on to ask the dataset.
    if (FFieldKind != fkData && FFieldKind != fkInternalCalc)
        return false;
    return FDataSet->CanModify();
}

void TField::AccessError(const char *typeName) const {
    // For example, reading a float field as Boolean names the field's display name and "Boolean"
    // in the message.
    throw EDatabaseError(FormatMessage(Messages().fieldTypeConvert, {DisplayName(), typeName}));
}

std::string TField::AsString() const { AccessError("String"); }
void TField::SetAsString(std::string_view) { AccessError("String"); }
int32_t TField::AsInteger() const { AccessError("Integer"); }
void TField::SetAsInteger(int32_t) { AccessError("Integer"); }
double TField::AsFloat() const { AccessError("Float"); }
void TField::SetAsFloat(double) { AccessError("Float"); }
// Currency goes through the float accessors, so it works in every subclass that supports AsFloat
// and raises wherever AsFloat raises.
Currency TField::AsCurrency() const { return Currency::FromDouble(AsFloat()); }
void TField::SetAsCurrency(Currency value) { SetAsFloat(value.ToDouble()); }
TDateTime TField::AsDateTime() const { AccessError("DateTime"); }
void TField::SetAsDateTime(TDateTime) { AccessError("DateTime"); }
bool TField::AsBoolean() const { AccessError("Boolean"); }
void TField::SetAsBoolean(bool) { AccessError("Boolean"); }
TVariant TField::AsVariant() const { AccessError("Variant"); }
void TField::SetAsVariant(const TVariant &) { AccessError("Variant"); }

// A closed or missing dataset gives Null; otherwise the dataset reads the field in its dsOldValue
// state.
TVariant TField::OldValue() const {
    if (!FDataSet || !FDataSet->Active())
        return TVariant::Null();
    return FDataSet->OldFieldValue(dsOldValue, *this);
}

void TField::SetText(std::string_view text) {
    if (OnSetText)
        OnSetText(*this, std::string(text));
    else
        SetAsString(text);
}

// The base ignores displayText; only subclasses that honour DisplayFormat and EditFormat tell the
// two apart.
std::string TField::GetText(bool) const { return AsString(); }

bool TField::GetData(void *buffer) const {
    if (!FDataSet)
        return false;
    return FDataSet->FetchFieldValue(*this, buffer);
}

void TField::SetData(const void *buffer) {
    if (!FDataSet)
        throw EDatabaseError(FormatMessage(Messages().fieldWithoutDataSet, {DisplayName()}));
    // Only edit and insert apply the read-only rule, so OnCalcFields, filters, key setting and the
    // dataset's internal states can still fill a read-only field.
    switch (FDataSet->State()) {
    case dsEdit:
    case dsInsert:
        // Typed or assigned input: a read-only data field keeps its value.
        if (FReadOnly && FFieldKind == fkData)
            throw EDatabaseError(FormatMessage(Messages().fieldReadOnly, {DisplayName()}));
        break;
    case dsSetKey:
    case dsCalcFields:
    case dsFilter:
    case dsNewValue:
    case dsInternalCalc:
        break;
    // Any other state, such as browsing, goes to the dataset's DatabaseError with notEditing.
    default:
        FDataSet->DatabaseError(Messages().notEditing);
    }
    FDataSet->PutFieldValue(*this, buffer);
}

// The buffer is not inspected here; the only check is OnValidate.
void TField::Validate(const void *) {
    if (OnValidate)
        OnValidate(*this);
}

void TField::FocusControl() {
    // Sends deFocusControl with this field only while the dataset is open, so controls of a closed
    // dataset are not asked.
    if (FDataSet && FDataSet->Active())
        FDataSet->DataEvent(deFocusControl, this);
}

void TField::Changed() {
    if (OnChange)
        OnChange(*this);
}
