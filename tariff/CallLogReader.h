// Reading a person's call list: a router's export ("Anrufliste" CSV of a
// FRITZ!Box), a telephone system's records (Asterisk's Master.csv) or a
// plain list of our own (Datum;Uhrzeit;Rufnummer;Dauer).  The reader goes
// through the file line by line and hands out one call at a time, so a
// caller can say how far it is, stop, and keep no more than it wants in
// memory.  A line that cannot be read is noted with its number and a German
// reason and the rest is read; a file that is no call list at all is refused
// before the first call.  Texts are Windows-1252.
#pragma once

#include "framework/Convert.h"
#include "tariff/PhoneNumber.h"

#include <cstdint>
#include <istream>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace calllog {

enum class TLogFormat { FritzBox, Asterisk, Liste };

// "fritzbox", "asterisk", "liste": the names the tool's --format takes.
std::optional<TLogFormat> FormatOfName(const std::string &name);

// The kinds of a call that is not outgoing, beside the number kinds of
// phonenumber::KindText that an outgoing call has.
inline constexpr char kIncoming[] = "Eingehend";
inline constexpr char kMissed[] = "Verpasst";
inline constexpr char kBlocked[] = "Abgewiesen";

struct TLoggedCall {
    // Date and time of day it began, civil time, to the second.
    TDateTime Beginn = 0;
    // The number, normalised (phonenumber::Normalise); an incoming call's
    // number as it came when it is none.
    std::string Rufnummer;
    // The call-by-call prefix dialled before it, empty for none.
    std::string Vorwahl;
    int Sekunden = 0;
    // True when Sekunden is exact, false when the list gave whole minutes,
    // each started one counted (the router's way).
    bool Genau = true;
    std::string Nebenstelle;
    // An outgoing call's number kind (phonenumber::KindText), else kIncoming,
    // kMissed or kBlocked.
    std::string Art;
};

struct TRefusedLine {
    int Line = 0;
    std::string Reason;
};

class TCallLogReader {
public:
    // Reads the start of in to learn its format, or takes the one given (a
    // list with a header must still have it).  An Exception with a German
    // text naming name when it is no call list: nothing is read from it.
    // ownAreaCode (with its 0, may be empty) reads numbers without one.
    TCallLogReader(std::istream &in, std::string name, std::optional<TLogFormat> format,
                   std::string ownAreaCode);

    TLogFormat Format() const { return FFormat; }
    // The next call of the file into call; false at its end.  Lines that
    // cannot be read are skipped and noted in Refused().
    bool Next(TLoggedCall &call);
    const std::vector<TRefusedLine> &Refused() const { return FRefused; }
    // How far it is: lines and bytes read so far.
    int LineNumber() const { return FLineNumber; }
    uint64_t BytesRead() const { return FBytesRead; }

private:
    std::istream &FIn;
    std::string FName;
    std::string FOwnAreaCode;
    TLogFormat FFormat = TLogFormat::FritzBox;
    char FSeparator = ';';
    bool FUtf8 = false; // a byte order mark: every line is UTF-8
    std::vector<int> FColumns; // where each field a format reads stands
    std::optional<std::string> FPending; // a first line that is already a call
    int FLineNumber = 0;
    uint64_t FBytesRead = 0;
    std::vector<TRefusedLine> FRefused;
    // Numbers read so far and what they are: a person calls the same
    // numbers again and again, and reading one through the numbering plan
    // costs far more than the rest of its line.  Emptied when full.
    mutable std::unordered_map<std::string, std::optional<phonenumber::TNumber>> FNumbers;

    bool readLine(std::string &line);
    bool readHeader(const std::vector<std::string> &titles, std::optional<TLogFormat> format);
    // The call of one line, or the reason it has none (empty: no call, as an
    // unanswered attempt of the telephone system).
    bool readCall(const std::string &line, TLoggedCall &call, std::string &reason);
    bool readRouter(const std::vector<std::string> &fields, TLoggedCall &call, std::string &reason);
    bool readAsterisk(const std::vector<std::string> &fields, TLoggedCall &call, std::string &reason);
    bool readList(const std::vector<std::string> &fields, TLoggedCall &call, std::string &reason);
    bool readNumber(const std::string &text, bool outgoing, TLoggedCall &call, std::string &reason) const;
};

// The fields of one CSV line split at separator: a field in double quotes
// may hold the separator and doubled quotes.
std::vector<std::string> SplitFields(const std::string &line, char separator);

} // namespace calllog
