// Arbitrary bytes through the call-list reader, once with the format found
// from the file and once with each format given.  A file is refused only by
// an Exception; every call read has a start on the calendar, a length of no
// less than nothing, a kind, and (when outgoing) a number of digits, "*" and
// "#" only; refused lines are numbered in order within the lines read.
#include "framework/Exceptions.h"
#include "tariff/CallLogReader.h"
#include "tariff/PhoneNumber.h"

#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

namespace {

void require(bool condition)
{
    if (!condition)
        std::abort();
}

bool outgoing(const std::string &art) { return phonenumber::KindOfText(art).has_value(); }

void readAll(const std::string &bytes, std::optional<calllog::TLogFormat> format)
{
    std::istringstream in(bytes);
    std::optional<calllog::TCallLogReader> reader;
    try {
        reader.emplace(in, "fuzz.csv", format, "0621");
    } catch (const Exception &) {
        return;
    }
    calllog::TLoggedCall call;
    while (reader->Next(call)) {
        int64_t day = 0, ms = 0;
        require(SplitDateTime(call.Beginn, day, ms));
        require(call.Sekunden >= 0);
        require(!call.Art.empty());
        if (outgoing(call.Art))
            require(!call.Rufnummer.empty() &&
                    call.Rufnummer.find_first_not_of("0123456789*#") == std::string::npos);
        require(call.Vorwahl.empty() || call.Vorwahl.rfind("010", 0) == 0);
    }
    int last = 0;
    for (const calllog::TRefusedLine &line : reader->Refused()) {
        require(line.Line > last && line.Line <= reader->LineNumber());
        require(!line.Reason.empty());
        last = line.Line;
    }
    require(reader->BytesRead() <= bytes.size());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::string bytes(reinterpret_cast<const char *>(data), size);
    readAll(bytes, std::nullopt);
    for (calllog::TLogFormat format :
         {calllog::TLogFormat::FritzBox, calllog::TLogFormat::Asterisk, calllog::TLogFormat::Liste})
        readAll(bytes, format);
    return 0;
}
