// Reading call lists: the router's export with either header, in
// ISO-8859-1 or UTF-8, Asterisk's records and the plain list; lines that
// cannot be read are named with their number, a file that is no call list
// is refused whole.
#include "tariff/CallLogReader.h"

#include "framework/Exceptions.h"
#include "tests/support/Text.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

using calllog::TCallLogReader;
using calllog::TLogFormat;
using testsupport::u;
using Lines = std::vector<std::string>;

// A call as "JJJJ-MM-TT HH:MM:SS Nummer [Vorwahl] Sekunden(=|~) Art Nebenstelle",
// "~" for whole minutes.
std::string text(const calllog::TLoggedCall &c)
{
    // SplitDateTime gives days and milliseconds since midnight; 18:05 is 65 100 000 ms, which
    // gives 18, 5 and 0.
    int64_t day = 0, ms = 0;
    SplitDateTime(c.Beginn, day, ms);
    const CivilDate d = civilFromDays(day);
    char when[32];
    std::snprintf(when, sizeof when, "%04d-%02d-%02d %02d:%02d:%02d", d.year, d.month, d.day,
                  static_cast<int>(ms / 3600000), static_cast<int>(ms / 60000 % 60), static_cast<int>(ms / 1000 % 60));
    std::string line = when;
    line.append(" ").append(u(c.Rufnummer));
    if (!c.Vorwahl.empty())
        line.append(" [").append(c.Vorwahl).append("]");
    // "=" marks exact seconds, as with Asterisk's billsec, and "~" marks a duration rounded to
    // whole minutes, as with the router's h:mm "0:03", which gives 180~.
    line.append(" ").append(std::to_string(c.Sekunden)).append(c.Genau ? "= " : "~ ").append(u(c.Art));
    if (!c.Nebenstelle.empty())
        line.append(" ").append(u(c.Nebenstelle));
    return line;
}

// Holds the detected format, each call read as text, and each refused line as "Zeile N: Grund".
struct Read {
    TLogFormat format;
    Lines calls;
    Lines refused; // "Zeile N: Grund"
};

// Next is called until it returns false, and only then are the refusals collected, since they are
// gathered while the lines are read.
Read read(const std::string &content, std::optional<TLogFormat> format = std::nullopt,
          const std::string &areaCode = "0621")
{
    std::istringstream in(content);
    // "liste.csv" is the name the whole-file refusal quotes.
    TCallLogReader reader(in, "liste.csv", format, areaCode);
    Read result{reader.Format(), {}, {}};
    calllog::TLoggedCall call;
    while (reader.Next(call))
        result.calls.push_back(text(call));
    for (const auto &r : reader.Refused())
        result.refused.push_back(std::string("Zeile ").append(std::to_string(r.Line)).append(": ").append(u(r.Reason)));
    return result;
}

// The message of the refusal, "" when the file is taken.
std::string refusal(const std::string &content, std::optional<TLogFormat> format = std::nullopt)
{
    // A file that is no call list makes the reader throw an Exception, and its message is
    // returned.
    try {
        read(content, format);
    } catch (const Exception &e) {
        return u(e.Message());
    }
    return "";
}

TEST(CallLogReader, RouterExportOfNewFirmwareInLatin1WithCrLf)
{
    // ISO-8859-1: "M\xFCller" is Müller, "K\xFCche" Küche.
    const std::string file =
        "sep=;\r\n"
        "Typ;Datum;Name;Rufnummer;Landes-/Ortsnetzbereich;Nebenstelle;Eigene Rufnummer;Dauer\r\n"
        "4;14.03.25 18:05;M\xFCller;030 1234567;Berlin;K\xFC" "che;Internet: 4412345;0:03\r\n"
        "1;14.03.25 17:00;;0171 2345678;Mobilfunk;K\xFC" "che;Internet: 4412345;0:12\r\n"
        "2;13.03.25 09:00;;+49 89 123456;M\xFCnchen;;Internet: 4412345;0:00\r\n"
        "3;13.03.25 08:00;;;;;Internet: 4412345;0:00\r\n"
        "4;31.02.25 10:00;;030 1234567;;;Internet: 4412345;0:01\r\n"
        "4;12.03.25 23:58;Oma;01070 0441 98765;Oldenburg;B\xFCro;Internet: 4412345;1:02\r\n"
        "4;12.03.25 12:00;;112;;;Internet: 4412345;0:01\r\n"
        "4;12.03.25 12:30;;4412399;;;Internet: 4412345;0:2\r\n"
        "7;12.03.25 12:40;;4412399;;;Internet: 4412345;0:02\r\n"
        "4;12.03.25 12:50;;gesperrt;;;Internet: 4412345;0:02\r\n"
        "\r\n";
    const Read r = read(file);
    EXPECT_EQ(r.format, TLogFormat::FritzBox);
    // "01070 0441 98765" loses its company prefix into [01070], 1:02 becomes 62 × 60 = 3720 s, +49
    // 89 becomes 089, and type 3 with no number keeps an empty number.
    EXPECT_EQ(r.calls, (Lines{"2025-03-14 18:05:00 0301234567 180~ Festnetz Küche",
                              "2025-03-14 17:00:00 01712345678 720~ Eingehend Küche",
                              "2025-03-13 09:00:00 089123456 0~ Verpasst",
                              "2025-03-13 08:00:00  0~ Abgewiesen",
                              "2025-03-12 23:58:00 044198765 [01070] 3720~ Festnetz Büro",
                              "2025-03-12 12:00:00 112 60~ Notruf"}));
    EXPECT_EQ(r.refused, (Lines{"Zeile 7: Datum „31.02.25 10:00“ gibt es nicht",
                                "Zeile 10: Dauer „0:2“ ist nicht h:mm",
                                "Zeile 11: Typ „7“ ist unbekannt (1 angenommen, 2 verpasst, 3 abgewiesen, 4 ausgehend)",
                                "Zeile 12: Rufnummer „gesperrt“ ist keine Telefonnummer"}));
}

TEST(CallLogReader, OlderAndEnglishHeadersAreFoundByTitleInUtf8)
{
    // Older firmware: seven columns, LF.  UTF-8 without a mark.
    const Read older = read("Typ;Datum;Name;Rufnummer;Nebenstelle;Eigene Rufnummer;Dauer\n"
                            "4;01.01.25 00:10;Jörg;0301234567;Flur;4412345;1:00\n");
    // Columns are found by their titles, so the missing Landes-/Ortsnetzbereich shifts nothing,
    // and 1:00 gives 3600 s.
    EXPECT_EQ(older.calls, (Lines{"2025-01-01 00:10:00 0301234567 3600~ Festnetz Flur"}));
    // English, another order of columns, a byte order mark, quoted fields.
    const Read english = read("\xEF\xBB\xBF" "Duration;Number;Type;Name;Date;Extension\r\n"
                              "0:05;\"+44 20 7946 0958\";4;\"Smith; John\";02.01.25 10:00;Büro\r\n");
    EXPECT_EQ(english.format, TLogFormat::FritzBox);
    // "+44" becomes 0044 and is kind Ausland; the quoted "Smith; John" keeps its semicolon inside
    // one field.
    EXPECT_EQ(english.calls, (Lines{"2025-01-02 10:00:00 00442079460958 300~ Ausland Büro"}));
    EXPECT_TRUE(english.refused.empty());
}

TEST(CallLogReader, AsteriskCountsAnsweredCallsFromAnswerForBillsec)
{
    // accountcode,src,dst,dcontext,clid,channel,dstchannel,lastapp,lastdata,
    // start,answer,end,duration,billsec,disposition,amaflags
    const std::string file =
        "\"\",\"201\",\"0301234567\",\"out\",\"\"\"Anna\"\" <201>\",\"SIP/201-1\",\"SIP/up-2\",\"Dial\","
        "\"SIP/up/0301234567,60\",\"2025-03-14 18:04:50\",\"2025-03-14 18:05:00\",\"2025-03-14 18:06:15\",85,75,"
        "\"ANSWERED\",\"DOCUMENTATION\"\n"
        "\"\",\"201\",\"0171 2345678\",\"out\",\"\",\"SIP/201-2\",\"\",\"Dial\",\"\",\"2025-03-14 19:00:00\","
        "\"\",\"2025-03-14 19:00:30\",30,0,\"NO ANSWER\",\"DOCUMENTATION\"\n"
        "\"\",\"202\",\"0800 1234567\",\"out\",\"\",\"SIP/202-3\",\"\",\"Dial\",\"\",\"2025-03-14 20:00:00\","
        "\"2025-03-14 20:00:05\",\"2025-03-14 20:10:05\",605,600,\"ANSWERED\",\"DOCUMENTATION\"\n"
        "\"\",\"202\",\"030\",\"out\"\n"
        "\"\",\"202\",\"0301234567\",\"out\",\"\",\"SIP/202-3\",\"\",\"Dial\",\"\",\"2025-03-14 20:00:00\","
        "\"2025-13-14 20:00:05\",\"2025-03-14 20:10:05\",605,600,\"ANSWERED\",\"DOCUMENTATION\"\n";
    // Asterisk's records have no header, and the format is known from the 16 quoted fields.
    const Read r = read(file);
    EXPECT_EQ(r.format, TLogFormat::Asterisk);
    // The start is the answer time and the length is billsec (75, not 85); the NO ANSWER call
    // gives neither a call nor a refusal.
    EXPECT_EQ(r.calls, (Lines{"2025-03-14 18:05:00 0301234567 75= Festnetz 201",
                              "2025-03-14 20:00:05 08001234567 600= Gebührenfrei 202"}));
    EXPECT_EQ(r.refused, (Lines{"Zeile 4: die Zeile hat 4 Felder, ein Eintrag von Asterisk 16",
                                "Zeile 5: Datum „2025-13-14 20:00:05“ gibt es nicht"}));
}

TEST(CallLogReader, PlainListTakesSecondsOrClockDurations)
{
    // Durations are plain seconds, mm:ss or h:mm:ss: 01:35 is 95, 1:01:05 is 3665, and 75:00 is
    // 4500, since the minutes may pass 59.
    const Read r = read("Datum;Uhrzeit;Rufnummer;Dauer\n"
                        "14.03.2025;18:05;030 1234567;95\n"
                        "14.03.2025;18:10:30;0171 2345678;01:35\n"
                        "14.03.2025;18:20;**610;1:01:05\n"
                        "14.03.2025;18:30;4412399;75:00\n"
                        "14.03.2025;24:00;030 1234567;60\n"
                        "14.03.2025;18:40;030 1234567;1:75\n"
                        "14.3.2025;18:50;030 1234567;60\n");
    EXPECT_EQ(r.format, TLogFormat::Liste);
    // The local 4412399 gets the area code and becomes 06214412399.
    EXPECT_EQ(r.calls, (Lines{"2025-03-14 18:05:00 0301234567 95= Festnetz",
                              "2025-03-14 18:10:30 01712345678 95= Mobilfunk",
                              "2025-03-14 18:20:00 **610 3665= Intern",
                              "2025-03-14 18:30:00 06214412399 4500= Festnetz"}));
    // 24:00 is no time of day, 1:75 has 75 seconds, and 14.3.2025 lacks the two-digit month.
    EXPECT_EQ(r.refused, (Lines{"Zeile 6: Datum „14.03.2025 24:00“ gibt es nicht",
                                "Zeile 7: Dauer „1:75“ ist weder Sekunden noch [h:]mm:ss",
                                "Zeile 8: Datum „14.3.2025 18:50“ ist nicht TT.MM.JJJJ HH:MM[:SS]"}));
}

TEST(CallLogReader, AFileThatIsNoCallListIsRefusedWhole)
{
    const std::string message =
        "„liste.csv“ ist keine Anrufliste: erwartet ist der Export einer Fritz!Box (Typ;Datum;Name;Rufnummer;…;"
        "Dauer), eine Master.csv von Asterisk oder eine Liste mit der Kopfzeile Datum;Uhrzeit;Rufnummer;Dauer";
    // The PNG header is built with length 10 so that its NUL bytes stay in the string;
    // "Typ;Datum;Name" lacks the Rufnummer and Dauer columns.
    for (const std::string &content : std::vector<std::string>{"", "\n\n", "sep=;\n", "ID,Firma,Netzvorwahl\n1,Telekom,01033\n",
                                      std::string("\x89PNG\r\n\x1a\n\0\0", 10), "Typ;Datum;Name\n4;1;2\n"}) {
        SCOPED_TRACE(content);
        EXPECT_EQ(refusal(content), message);
    }
    // The format given must match what the file is.
    EXPECT_EQ(refusal("Datum;Uhrzeit;Rufnummer;Dauer\n", TLogFormat::FritzBox), message);
    EXPECT_EQ(refusal("Typ;Datum;Rufnummer;Dauer\n", TLogFormat::Liste), message);
    // A header line given as Asterisk is refused as a single line, not as a whole file.
    EXPECT_EQ(refusal("Typ;Datum;Rufnummer;Dauer\n", TLogFormat::Asterisk), "");
    EXPECT_EQ(refusal("Typ;Datum;Rufnummer;Dauer\n"), "");
}

TEST(CallLogReader, GivenFormatReadsAsteriskEvenWhenTheFirstLineIsBroken)
{
    // With the format given, the first line is not used to detect the file, so "kaputt" is refused
    // alone and the next record is still read.
    const Read r = read("kaputt\n\"\",\"201\",\"0301234567\",\"out\",\"\",\"c\",\"d\",\"Dial\",\"\","
                        "\"2025-03-14 18:04:50\",\"2025-03-14 18:05:00\",\"2025-03-14 18:06:15\",85,75,"
                        "\"ANSWERED\",\"DOCUMENTATION\"\n",
                        TLogFormat::Asterisk);
    EXPECT_EQ(r.calls, (Lines{"2025-03-14 18:05:00 0301234567 75= Festnetz 201"}));
    EXPECT_EQ(r.refused, (Lines{"Zeile 1: die Zeile hat 1 Felder, ein Eintrag von Asterisk 16"}));
}

} // namespace
