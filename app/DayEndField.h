// TDayEndField: the end of a tariff line's time window, a date-time field
// holding a time of day that may also be 24:00, the end of the day (1.0).
// A window meant to run to midnight could otherwise end at 23:59 at the
// latest and miss its last minute, since an end of 00:00 is never reached.
//
// "24:00" (or "24:00:00") as its text stores 1.0, and 1.0 reads "24:00" in
// its display and edit texts.  Every other text and value is the plain
// date-time field's.  Only the end gets this: a start of 24:00 names no
// minute of the day, and the search's time box stays below it too.
#pragma once

#include "framework/Fields.h"

class TDayEndField : public TDateTimeField {
public:
    explicit TDayEndField(TComponent *owner = nullptr);
    void SetAsString(std::string_view value) override;

protected:
    std::string GetText(bool displayText) const override;
};
