// TField: one field of a dataset's records.  A field reads and writes its value
// through the dataset (FetchFieldValue and PutFieldValue) in the framework
// value form of its type, and converts between that form and text, numbers,
// date-times and variants.  The concrete field classes are in Fields.h and
// BlobField.h.
//
// A field belongs to at most one dataset and joins its field list with
// SetDataSet while that dataset is closed.  Fields a program keeps with its
// data module (persistent fields) have that module as owner; fields a dataset
// makes from its field definitions belong to the dataset.
#pragma once

#include "framework/Component.h"
#include "framework/Convert.h"
#include "framework/Variant.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

class TDataSet;

// The data types of fields and field definitions.
enum TFieldType {
    ftUnknown,
    ftString,
    ftInteger,
    ftBoolean,
    ftFloat,
    ftCurrency,
    ftDate,
    ftTime,
    ftDateTime,
    ftAutoInc,
    ftBlob,
    ftMemo,
    ftGraphic,
    ftFmtMemo,
};

// The name of a type as the field-binding errors show it ("String",
// "Integer", ...).
const char *FieldTypeName(TFieldType type);

// The types a calculated or lookup field may have: they keep their value in
// the record buffer.
bool IsPlainFieldType(TFieldType type);

enum TFieldKind { fkData = 0, fkCalculated = 1, fkLookup = 2, fkInternalCalc = 3, fkAggregate = 4 };

class TField : public TComponent {
public:
    using TFieldSetTextEvent = std::function<void(TField &sender, const std::string &text)>;
    using TFieldNotifyEvent = std::function<void(TField &sender)>;

    ~TField() override;

    // Joins dataset's field list at its end (nullptr leaves the list).  The
    // dataset must be closed.
    TDataSet *DataSet() const { return FDataSet; }
    void SetDataSet(TDataSet *dataSet);

    const std::string &FieldName() const { return FFieldName; }
    void SetFieldName(std::string name);
    TFieldKind FieldKind() const { return FFieldKind; }
    void SetFieldKind(TFieldKind kind);
    TFieldType DataType() const { return FDataType; }
    // Characters of a text field; 0 for the others.
    int Size() const { return FSize; }
    void SetSize(int size);
    // The number the binding gave it: the definition's position + 1 for a
    // data field, -1 for a calculated or lookup field, 0 while unbound.
    int FieldNo() const { return FFieldNo; }
    // The slot of a calculated or lookup field in the calculated area.
    int Offset() const { return FOffset; }
    // Bytes of the value in its framework form.
    virtual int DataSize() const;

    bool Required() const { return FRequired; }
    void SetRequired(bool value) { FRequired = value; }
    bool ReadOnly() const { return FReadOnly; }
    void SetReadOnly(bool value) { FReadOnly = value; }
    const std::string &DefaultExpression() const { return FDefaultExpression; }
    void SetDefaultExpression(std::string value) { FDefaultExpression = std::move(value); }
    const std::string &DisplayFormat() const { return FDisplayFormat; }
    void SetDisplayFormat(std::string value) { FDisplayFormat = std::move(value); }
    const std::string &EditFormat() const { return FEditFormat; }
    void SetEditFormat(std::string value) { FEditFormat = std::move(value); }
    const std::string &EditMask() const { return FEditMask; }
    void SetEditMask(std::string value) { FEditMask = std::move(value); }
    const std::string &DisplayLabel() const { return FDisplayLabel; }
    void SetDisplayLabel(std::string value) { FDisplayLabel = std::move(value); }
    // The label when one is set, else the field name.
    const std::string &DisplayName() const;

    // Replaces SetAsString when text is assigned through SetText.
    TFieldSetTextEvent OnSetText;
    // Runs before a value is stored; raising refuses it.
    TFieldNotifyEvent OnValidate;
    // Runs after a value was stored.
    TFieldNotifyEvent OnChange;

    // Lookup fields: the value of LookupResultField in the record of
    // LookupDataSet whose LookupKeyFields equal this record's KeyFields.
    // Several field names are separated by ';'.
    TDataSet *LookupDataSet() const { return FLookupDataSet; }
    void SetLookupDataSet(TDataSet *dataSet);
    const std::string &LookupKeyFields() const { return FLookupKeyFields; }
    void SetLookupKeyFields(std::string value) { FLookupKeyFields = std::move(value); }
    const std::string &LookupResultField() const { return FLookupResultField; }
    void SetLookupResultField(std::string value) { FLookupResultField = std::move(value); }
    const std::string &KeyFields() const { return FKeyFields; }
    void SetKeyFields(std::string value) { FKeyFields = std::move(value); }

    virtual bool IsNull() const;
    // Stores no value.
    virtual void Clear();
    // The field may be written now: not read-only, dataset open and modifiable.
    bool CanModify() const;

    virtual std::string AsString() const;
    virtual void SetAsString(std::string_view value);
    virtual int32_t AsInteger() const;
    virtual void SetAsInteger(int32_t value);
    virtual double AsFloat() const;
    virtual void SetAsFloat(double value);
    virtual Currency AsCurrency() const;
    virtual void SetAsCurrency(Currency value);
    virtual TDateTime AsDateTime() const;
    virtual void SetAsDateTime(TDateTime value);
    virtual bool AsBoolean() const;
    virtual void SetAsBoolean(bool value);
    // Null when the field has no value.
    virtual TVariant AsVariant() const;
    // Null or empty clears the field.
    virtual void SetAsVariant(const TVariant &value);
    TVariant Value() const { return AsVariant(); }
    void SetValue(const TVariant &value) { SetAsVariant(value); }
    // The value stored in the table, not the one being edited.
    TVariant OldValue() const;

    // The text a user edits (EditFormat) and the text shown (DisplayFormat).
    std::string Text() const { return GetText(false); }
    std::string DisplayText() const { return GetText(true); }
    // Typed text: through OnSetText when one is set, else SetAsString.
    void SetText(std::string_view text);

    // The value in its framework form.  GetData(nullptr) only tells whether
    // there is one.  SetData(nullptr) stores none.
    bool GetData(void *buffer) const;
    void SetData(const void *buffer);
    // The validation a dataset runs before it stores a value (OnValidate).
    virtual void Validate(const void *buffer);
    // Asks the controls showing this field to take the focus.
    void FocusControl();

protected:
    TField(TComponent *owner, TFieldType dataType);

    // The text for display or editing; "" when null.
    virtual std::string GetText(bool displayText) const;
    [[noreturn]] void AccessError(const char *typeName) const;
    // Runs OnChange after a value was stored.
    void Changed();

    void Notification(TComponent *component, TOperation operation) override;

private:
    friend class TDataSet;

    TDataSet *FDataSet = nullptr;
    std::string FFieldName;
    TFieldKind FFieldKind = fkData;
    TFieldType FDataType;
    int FSize = 0;
    int FFieldNo = 0;
    int FOffset = 0;
    bool FRequired = false;
    bool FReadOnly = false;
    std::string FDefaultExpression;
    std::string FDisplayFormat;
    std::string FEditFormat;
    std::string FEditMask;
    std::string FDisplayLabel;
    TDataSet *FLookupDataSet = nullptr;
    std::string FLookupKeyFields;
    std::string FLookupResultField;
    std::string FKeyFields;
};
