// One table of own area codes for every place that takes one: vexal.ini's
// "Ortsnetz" as the program and tarif read it, the billing dialog's field and
// tarif's --ortsnetz.  A German area code is a 0, a digit from 1 to 9 and
// more digits; blanks around it do not count.
#pragma once

namespace areacodetest {

struct TAreaCode {
    const char *Code;
    const char *Taken; // as read: the code without blanks, or empty when it is refused
};

inline constexpr TAreaCode kAreaCodes[] = {
    {"06251", "06251"},
    {"0621", "0621"},
    {"  0711 ", "0711"},
    {"030", "030"},
    {"0", ""},       // the trunk digit alone: a local number would read as a long-distance one
    {"00", ""},      // the international prefix
    {"0049621", ""},
    {"6251", ""},    // without the 0
    {"06251-1", ""},
    {"0 621", ""},
    {"0621a", ""},
};

} // namespace areacodetest
