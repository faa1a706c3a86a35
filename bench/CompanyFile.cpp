/*
 * Generates the benchmark's company records from each id and writes them through the engine into a
 * new table file. One splitMix64 hash of the id selects name parts, street, postcode and town from
 * the fixed word tables, and fillCompany lays them into a record image at the layout's offsets.
 * createCompanyFile's callback first checks the layout against kFields, then for each id writes
 * the image, attaches the note as a blob when there is one, and inserts.
 */
#include "bench/CompanyFile.h"

#include "bench/Image.h"
#include "bench/TariffFile.h"

#include <array>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <vector>

namespace bench {
namespace {

// Names as companies call themselves; some hold umlauts, so that the text
// conversion between the file's UTF-8 and the image's Windows-1252 is part of
// every search.
constexpr std::array<const char *, 8> kStems = {"Tele", "Fon", "Ruf", "Netz", "Sprech", "W\xE4hl", "Draht", "Funk"};
constexpr std::array<const char *, 8> kEndings = {"com", "net", "plus", "direkt", "partner", "werk", "linie", "punkt"};
constexpr std::array<const char *, 8> kRegions = {"Nord", "S\xFC" "d", "Ost", "West", "Mitte", "Rhein", "Main", "Elbe"};
constexpr std::array<const char *, 4> kForms = {"AG", "GmbH", "GmbH & Co. KG", "e.K."};
constexpr std::array<const char *, 6> kStreets = {"Hauptstra\xDF" "e", "Bahnhofstra\xDF" "e", "Lindenweg",
                                                  "Am Markt", "Schillerplatz", "Industriestra\xDF" "e"};
constexpr std::array<const char *, 8> kTowns = {"Berlin", "Hamburg", "M\xFCnchen", "K\xF6ln",
                                                "Frankfurt am Main", "D\xFCsseldorf", "Leipzig", "N\xFCrnberg"};

constexpr std::array<ExpectedField, kCompanyFieldCount> kFields = {{
    {"ID", 'I'}, {"Firma", 'S'}, {"Strasse", 'S'}, {"PLZ", 'S'},
    {"Stadt", 'S'}, {"Netzvorwahl", 'S'}, {"Text", 'M'},
}};

} // namespace

void checkCompanyLayout(const Layout &layout)
{
    checkFields(layout, kFields, "company file");
}

std::string companyName(int32_t id)
{
    // Separate bit fields of one hash pick each part of the name: bits 0 to 2 the stem, 3 to 5 the
    // ending, 6 to 8 the region, 9 and 10 the form, so 8 × 8 × 8 × 4 = 2048 combinations.
    uint64_t r = splitMix64(static_cast<uint64_t>(id));
    return std::string(kStems[r % 8]) + kEndings[(r >> 3) % 8] + " " + kRegions[(r >> 6) % 8] + " " +
           kForms[(r >> 9) % 4];
}

void fillCompany(const Layout &layout, int32_t id, unsigned char *image, std::string &note)
{
    uint64_t r = splitMix64(static_cast<uint64_t>(id));
    std::memset(image, 0, layout.recordSize);
    const auto &f = layout.fields;
    // Bytes 0 to kText - 1 are set to 1 before any field is stored; byte kText is set last, from
    // whether the company has a note.
    for (int i = 0; i < kText; ++i)
        image[i] = 1;
    storeInt32(image + f[kCompanyId].offset, id);
    putText(f[kFirma], image, companyName(id));
    // The house number is 1 + (r >> 16) % 120, so it runs from 1 to 120.
    putText(f[kStrasse], image, std::string(kStreets[(r >> 12) % kStreets.size()]) + " " +
                                    std::to_string(1 + (r >> 16) % 120));
    char digits[8];
    // Postcodes run from 1067 to 99066 and are zero-padded to five digits, so 1067 becomes
    // "01067"; digits holds five digits and the terminator.
    std::snprintf(digits, sizeof digits, "%05u", static_cast<unsigned>(1067 + (r >> 24) % 98000));
    putText(f[kPlz], image, digits);
    putText(f[kStadt], image, kTowns[(r >> 40) % kTowns.size()]);
    // The dial prefix is "010" plus the id's last two digits: id 7 gives "01007", id 123 gives
    // "01023".
    std::snprintf(digits, sizeof digits, "010%02u", static_cast<unsigned>(id % 100));
    putText(f[kNetzvorwahl], image, digits);
    // Every third company has a note.
    note.clear();
    if (id % 3 == 0)
        note = "Abrechnung im Minutentakt.\r\nKundenservice werktags von 8 bis 20 Uhr.";
    image[kText] = note.empty() ? 0 : 1;
}

// The new company's note, held by the engine for the record being inserted.
static void writeNote(EngineTable &table, unsigned char *image, const std::string &note)
{
    MtHandle h = table.get();
    // The blob is opened on the memo field against the image of the record being inserted; a
    // handle of 0 means the engine gave none.
    intptr_t blob = MtBlob(h, MT_BLOB_OPEN, kText, 0, 0, 0, image);
    if (blob == 0)
        throw std::runtime_error("the engine opened no blob for a new company's note");
    table.check(static_cast<int>(MtBlob(h, MT_BLOB_WRITE, kText, 0, static_cast<int32_t>(note.size()), blob,
                                        const_cast<char *>(note.data()))),
                "MtBlob write");
}

void createCompanyFile(const std::string &path, int32_t count)
{
    const std::vector<MtFieldDef> fields = {
        {"ID", 'I', 0},    {"Firma", 'S', 81},       {"Strasse", 'S', 41}, {"PLZ", 'S', 6},
        {"Stadt", 'S', 33}, {"Netzvorwahl", 'S', 7}, {"Text", 'M', 0},
    };
    buildTableFile(path, fields, {{"FirmaIx", kFirma}, {"IdIx", kCompanyId}},
                   [&](EngineTable &table, const Layout &layout) {
                       checkCompanyLayout(layout);
                       MtHandle h = table.get();
                       std::vector<unsigned char> image(layout.recordSize);
                       std::string note;
                       for (int32_t id = 1; id <= count; ++id) {
                           fillCompany(layout, id, image.data(), note);
                           // For each record the order is image, MtWriteRecord, note, MtInsert, so
                           // the note is attached before the record is inserted.
                           table.check(MtWriteRecord(h, image.data()), "MtWriteRecord");
                           if (!note.empty())
                               writeNote(table, image.data(), note);
                           table.check(MtInsert(h), "MtInsert");
                       }
                   });
}

} // namespace bench
