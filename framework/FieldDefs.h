// TFieldDefs: the fields a concrete dataset's storage has (name, type, size,
// required), in storage order.  A dataset loads them when it opens
// (LoadFieldDefs) and binds its field objects to them by name.
#pragma once

#include "framework/Field.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

class TFieldDef {
public:
    TFieldDef(std::string name, TFieldType dataType, int size, bool required, int fieldNo)
        : FName(std::move(name)), FDataType(dataType), FSize(size), FRequired(required),
          FFieldNo(fieldNo) {}

    const std::string &Name() const { return FName; }
    TFieldType DataType() const { return FDataType; }
    int Size() const { return FSize; }
    bool Required() const { return FRequired; }
    int FieldNo() const { return FFieldNo; }

    // A new field object of the class that fits the type, named and sized
    // after this definition, owned by nobody; nullptr for ftUnknown.
    std::unique_ptr<TField> CreateField() const;

private:
    std::string FName;
    TFieldType FDataType;
    int FSize;
    bool FRequired;
    int FFieldNo;
};

class TFieldDefs {
public:
    int Count() const { return static_cast<int>(FItems.size()); }
    const TFieldDef &operator[](int index) const { return FItems.at(static_cast<size_t>(index)); }

    // fieldNo 0 takes the position in the list + 1.
    void Add(std::string name, TFieldType dataType, int size = 0, bool required = false,
             int fieldNo = 0);
    void Clear() { FItems.clear(); }
    // The position of the definition of that name (without regard to letter
    // case), or -1.
    int IndexOf(std::string_view name) const;

private:
    std::vector<TFieldDef> FItems;
};

// A new, unowned field object of the class for type (TStringField for
// ftString, ...); nullptr for ftUnknown.
std::unique_ptr<TField> NewFieldOfType(TFieldType type);
