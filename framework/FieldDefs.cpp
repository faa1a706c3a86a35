/*
 * Maps field types to concrete field classes, and keeps the list of storage field definitions.
 * Each definition builds its field object through NewFieldOfType and copies its name, string size
 * and required flag. Names are looked up without regard to letter case, and the first match wins.
 */
#include "framework/FieldDefs.h"

#include "framework/BlobField.h"
#include "framework/Fields.h"
#include "text/Cp1252.h"

// Any value outside the cases, like ftUnknown, returns nullptr and leaves callers to skip the
// definition.
std::unique_ptr<TField> NewFieldOfType(TFieldType type) {
    switch (type) {
    case ftString: return std::make_unique<TStringField>();
    case ftInteger: return std::make_unique<TIntegerField>();
    case ftAutoInc: return std::make_unique<TAutoIncField>();
    case ftBoolean: return std::make_unique<TBooleanField>();
    case ftFloat: return std::make_unique<TFloatField>();
    case ftCurrency: return std::make_unique<TCurrencyField>();
    case ftDate: return std::make_unique<TDateField>();
    case ftTime: return std::make_unique<TTimeField>();
    case ftDateTime: return std::make_unique<TDateTimeField>();
    case ftBlob: return std::make_unique<TBlobField>();
    case ftMemo: return std::make_unique<TMemoField>();
    case ftFmtMemo: return std::make_unique<TFmtMemoField>();
    case ftGraphic: return std::make_unique<TGraphicField>();
    case ftUnknown: break;
    }
    return nullptr;
}

std::unique_ptr<TField> TFieldDef::CreateField() const {
    std::unique_ptr<TField> field = NewFieldOfType(FDataType);
    if (!field)
        return nullptr;
    field->SetFieldName(FName);
    // Only string fields take the definition's size; other types keep the size their class gives
    // them.
    if (FDataType == ftString)
        field->SetSize(FSize);
    field->SetRequired(FRequired);
    return field;
}

void TFieldDefs::Add(std::string name, TFieldType dataType, int size, bool required, int fieldNo) {
    // The third definition added with fieldNo 0 gets 3. An explicit number is stored as given,
    // with no check against numbers already in the list.
    if (fieldNo == 0)
        fieldNo = Count() + 1;
    FItems.emplace_back(std::move(name), dataType, size, required, fieldNo);
}

int TFieldDefs::IndexOf(std::string_view name) const {
    // Compares with Windows-1252 case folding, so "NAME" finds "Name"; with duplicate names the
    // earliest definition is returned.
    for (size_t i = 0; i < FItems.size(); ++i)
        if (cp1252::equalFolded(FItems[i].Name(), name))
            return static_cast<int>(i);
    return -1;
}
