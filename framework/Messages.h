// The framework core's message table.  The texts are written as UTF-8 in
// Messages.cpp and converted once to Windows-1252, the program's text form;
// code of the core uses the names here, never a literal with umlauts.
// %s and %d mark the places that FormatMessage fills.
#pragma once

#include <array>
#include <initializer_list>
#include <string>
#include <string_view>

struct MessageTable {
    // Text conversions (EConvertError).
    std::string invalidInteger;  // '%s' ist kein gültiger Integerwert
    std::string invalidFloat;    // '%s' ist kein gültiger Gleitkommawert
    std::string invalidDateTime; // '%s' ist keine gültige Datums- und Uhrzeitangabe
    std::string invalidDate;     // '%s' ist kein gültiges Datum
    std::string invalidTime;     // '%s' ist keine gültige Uhrzeit
    std::string invalidDateEncode;
    std::string invalidTimeEncode;
    std::string currencyOverflow; // %s: the number as text

    // Variants (EVariantError).  %s: type names such as String, Double.
    std::string variantConvert;
    std::string variantOverflow;
    std::string variantInvalidOp;
    std::string variantArrayIndex;

    std::string operationAborted;
    std::string unknownError;

    // Program resources (EResNotFound).
    std::string resourceNotFound; // %s: the resource's name

    // Profile (INI) files (EIniFileException).
    std::string iniFileWriteError; // %s: the file's path

    // Components.
    std::string duplicateComponentName; // %s: the name
    std::string invalidComponentName;   // %s: the name

    // Datasets (EDatabaseError, prefixed with the component's name and ": ").
    std::string datasetReadOnly;
    std::string notEditing;
    std::string fieldRequired;      // %s: display name
    std::string datasetEmpty;
    std::string recordNotFound;
    std::string fieldNotFound;      // %s: field name
    std::string datasetOpen;
    std::string datasetClosed;
    std::string invalidCalcType;    // %s: field name
    std::string fieldTypeMismatch;  // %s field, %s expected, %s found
    std::string fieldSizeMismatch;  // %s field, %d expected, %d found

    // Fields.
    std::string fieldReadOnly;      // %s: display name
    std::string fieldRangeError;    // %s value, %s field, %s minimum, %s maximum
    std::string fieldTypeConvert;   // %s field, %s the type asked for
    std::string invalidBoolText;    // %s text, %s field
    std::string lookupInfoMissing;  // %s: field name
    std::string circularDataLink;
    std::string fieldWithoutDataSet; // %s: display name

    // Filter expressions (EDatabaseError without a component name).
    std::string filterInvalidChar;         // %s: the character
    std::string filterUnterminatedString;
    std::string filterUnterminatedName;
    std::string filterExpressionExpected;  // %s: the token found
    std::string filterCloseParenExpected;  // %s: the token found
    std::string filterBadEnd;
    std::string filterTooDeep;

    // Booleans as text.
    std::string trueText;
    std::string falseText;

    // German calendar names; days start with Sunday.
    std::array<std::string, 12> germanShortMonthNames;
    std::array<std::string, 12> germanLongMonthNames;
    std::array<std::string, 7> germanShortDayNames;
    std::array<std::string, 7> germanLongDayNames;
};

// The table, built on first use.
const MessageTable &Messages();

// Fills the %s and %d marks of pattern with args in order ("%%" is a percent
// sign).  A mark without an argument stays as it is, so a wrong count shows
// in the text instead of reading past the arguments.
std::string FormatMessage(std::string_view pattern, std::initializer_list<std::string_view> args);
