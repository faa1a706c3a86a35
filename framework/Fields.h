// The field classes that keep their value in the record buffer: text,
// integers, truth values, floating-point numbers and currency, dates and
// times.  Framework value forms: text zero-terminated (Size + 1 bytes),
// integers 32-bit, truth values 16-bit, floats and currency 8-byte doubles,
// a date a 32-bit day number (days since 1899-12-30 + 693594), a time 32-bit
// milliseconds since midnight, a date-time an 8-byte double of milliseconds
// (day number * 86 400 000 + milliseconds since midnight).
#pragma once

#include "framework/Field.h"

class TStringField : public TField {
public:
    explicit TStringField(TComponent *owner = nullptr);
    int DataSize() const override { return Size() + 1; }

    // Null reads as "".  Writing cuts the text to Size characters.
    std::string AsString() const override;
    void SetAsString(std::string_view value) override;
    // Reads the value into buffer, reusing its storage: a reader that keeps
    // its buffer allocates nothing once the buffer has held Size + 1 bytes.
    // False, and buffer empty, when the field is null.
    bool ReadString(std::string &buffer) const;
    int32_t AsInteger() const override;
    void SetAsInteger(int32_t value) override;
    double AsFloat() const override;
    void SetAsFloat(double value) override;
    TDateTime AsDateTime() const override;
    void SetAsDateTime(TDateTime value) override;
    bool AsBoolean() const override;
    void SetAsBoolean(bool value) override;
    TVariant AsVariant() const override;
    void SetAsVariant(const TVariant &value) override;
};

// Checks against MinValue and MaxValue when either is not zero.
class TIntegerField : public TField {
public:
    explicit TIntegerField(TComponent *owner = nullptr);
    int DataSize() const override { return 4; }

    int32_t MinValue() const { return FMinValue; }
    void SetMinValue(int32_t value) { FMinValue = value; }
    int32_t MaxValue() const { return FMaxValue; }
    void SetMaxValue(int32_t value) { FMaxValue = value; }

    std::string AsString() const override;
    void SetAsString(std::string_view value) override;
    int32_t AsInteger() const override;
    void SetAsInteger(int32_t value) override;
    double AsFloat() const override;
    void SetAsFloat(double value) override;
    Currency AsCurrency() const override;
    void SetAsCurrency(Currency value) override;
    TVariant AsVariant() const override;
    void SetAsVariant(const TVariant &value) override;

protected:
    TIntegerField(TComponent *owner, TFieldType dataType);
    std::string GetText(bool displayText) const override;

private:
    int32_t FMinValue = 0;
    int32_t FMaxValue = 0;
};

// Numbered by the table; opened tables make it read-only.
class TAutoIncField : public TIntegerField {
public:
    explicit TAutoIncField(TComponent *owner = nullptr);
};

class TBooleanField : public TField {
public:
    explicit TBooleanField(TComponent *owner = nullptr);
    int DataSize() const override { return 2; }

    // The texts for true and false, separated by ';'.
    const std::string &DisplayValues() const { return FDisplayValues; }
    void SetDisplayValues(std::string value);

    bool AsBoolean() const override;
    void SetAsBoolean(bool value) override;
    // One of the display values (or "True" / "False") without regard to
    // letter case; "" clears.
    std::string AsString() const override;
    void SetAsString(std::string_view value) override;
    TVariant AsVariant() const override;
    void SetAsVariant(const TVariant &value) override;

private:
    std::string FDisplayValues;
    std::string FTrueText;
    std::string FFalseText;
};

// Checks against MinValue and MaxValue when either is not zero.
class TFloatField : public TField {
public:
    explicit TFloatField(TComponent *owner = nullptr);
    int DataSize() const override { return 8; }

    double MinValue() const { return FMinValue; }
    void SetMinValue(double value) { FMinValue = value; }
    double MaxValue() const { return FMaxValue; }
    void SetMaxValue(double value) { FMaxValue = value; }

    std::string AsString() const override;
    void SetAsString(std::string_view value) override;
    int32_t AsInteger() const override;
    void SetAsInteger(int32_t value) override;
    double AsFloat() const override;
    void SetAsFloat(double value) override;
    Currency AsCurrency() const override;
    void SetAsCurrency(Currency value) override;
    TVariant AsVariant() const override;
    void SetAsVariant(const TVariant &value) override;

protected:
    TFloatField(TComponent *owner, TFieldType dataType);
    // DisplayFormat for display, EditFormat for editing; without one the
    // number's own shortest text.
    std::string GetText(bool displayText) const override;

private:
    double FMinValue = 0;
    double FMaxValue = 0;
};

// An amount kept as a double; its variant is a currency.  Every assignment
// (float, text, variant, currency) refuses an amount the currency cannot
// hold with the conversions' currency overflow error, so what is stored can
// always be read back as a value.
class TCurrencyField : public TFloatField {
public:
    explicit TCurrencyField(TComponent *owner = nullptr);
    void SetAsFloat(double value) override;
    TVariant AsVariant() const override;
};

// Date-time, and the base of the date and time fields.  Display text uses
// DisplayFormat, edit text EditFormat; without one, the date, the time or
// both by the format settings.
class TDateTimeField : public TField {
public:
    explicit TDateTimeField(TComponent *owner = nullptr);
    int DataSize() const override;

    std::string AsString() const override;
    void SetAsString(std::string_view value) override;
    double AsFloat() const override;
    void SetAsFloat(double value) override;
    TDateTime AsDateTime() const override;
    void SetAsDateTime(TDateTime value) override;
    TVariant AsVariant() const override;
    void SetAsVariant(const TVariant &value) override;

protected:
    TDateTimeField(TComponent *owner, TFieldType dataType);
    std::string GetText(bool displayText) const override;

private:
    // The value of the current record, read once; false when it has none.
    bool readDateTime(TDateTime &value) const;
    std::string defaultText(TDateTime value) const;
};

// Keeps the day; a time of day assigned to it is dropped.
class TDateField : public TDateTimeField {
public:
    explicit TDateField(TComponent *owner = nullptr);
};

// Keeps the time of day; a date assigned with it is dropped.
class TTimeField : public TDateTimeField {
public:
    explicit TTimeField(TComponent *owner = nullptr);
};
