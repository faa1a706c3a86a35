// Reading a table's view straight from the engine's record images: the same
// records in the same order as the cursor's own moves, each value as its
// field object reads it.
#include "tests/dataset/Fixture.h"
#include "tests/support/Text.h"

#include "framework/Exceptions.h"

#include <cmath>

namespace datasettest {
namespace {

using testsupport::u;
using Lines = std::vector<std::string>;

// This fixture adds only the read helper below, which turns each image of the view into one text
// line.
class ReadThroughTest : public CursorTest {
protected:
    // Each record of t's view as "Firma Zone Preis Anzahl Start", Preis in
    // ten-thousandths and Start in milliseconds of its day number, read from
    // the images.
    static Lines read(TTestTable &t)
    {
        // The image fields are looked up once and then applied to every image pointer ReadThrough
        // passes. Preis 0.1 becomes 1000, and a start of day 45000.5 becomes kDay plus 43200000.
        const TImageField firma = t.ImageField("Firma"), zone = t.ImageField("Zone"), preis = t.ImageField("Preis"),
                          anzahl = t.ImageField("Anzahl"), start = t.ImageField("Start");
        Lines lines;
        t.ReadThrough([&](const uint8_t *image) {
            lines.push_back(std::string(firma.AsText(image)) + " " + std::string(zone.AsText(image)) + " " +
                            std::to_string(preis.AsCurrency(image).value) + " " +
                            std::to_string(anzahl.AsInteger(image)) + " " +
                            std::to_string(std::llround(start.AsDateTime(image) * 86400000.0)));
        });
        return lines;
    }
};

// Day 45000 at 00:00 in milliseconds, the fixture's start values from it.
constexpr int64_t kDay = 45000LL * 86400000;

// The first four lines are the fixture's records in file order, with their start times at 12:00,
// 06:00, 00:00 and 18:00 of successive days.
TEST_F(ReadThroughTest, GivesTheViewsRecordsInItsOrderWithTheFieldsValues)
{
    {
        enginetest::Table engine;
        ASSERT_EQ(engine.open(tariffPath()), MT_OPEN_OK);
        // Null but its name; and a start a third of a millisecond past 00:00,
        // which the field reads to the millisecond.
        engine.insert({Value(), "Echo", Value(), Value(), Value(), Value(), Value()});
        // Preis 0.03885 reads as 389 ten-thousandths, since 388.5 rounds up. The start, a third of
        // a millisecond past day 45004, reads as exactly day 45004.
        engine.insert({Value(), "Fox", "Fern", 0.03885, 7, Value(), 45004.0 + 1.0 / 3 / 86400000});
    }
    auto t = table();
    t->Open();
    EXPECT_EQ(read(*t), (Lines{"Delta Nah 3000 3 " + std::to_string(kDay + 43200000),
                               "alpha Fern 1000 1 " + std::to_string(kDay + 86400000 + 21600000),
                               "Charly Nah 2000 2 " + std::to_string(kDay + 2 * 86400000LL),
                               "Bravo Fern 4000 4 " + std::to_string(kDay + 3 * 86400000LL + 64800000),
                               "Echo  0 0 0", "Fox Fern 389 7 " + std::to_string(kDay + 4 * 86400000LL)}));

    // Echo's null Zone fails the filter. Under FirmaIx, the Fern records come in case-blind name
    // order.
    t->SetFilter("Zone = 'Fern'");
    t->SetFiltered(true);
    t->SetIndexName("FirmaIx");
    EXPECT_EQ(read(*t), (Lines{"alpha Fern 1000 1 " + std::to_string(kDay + 86400000 + 21600000),
                               "Bravo Fern 4000 4 " + std::to_string(kDay + 3 * 86400000LL + 64800000),
                               "Fox Fern 389 7 " + std::to_string(kDay + 4 * 86400000LL)}))
        << "the index's order, without regard to case";

    // The handler's test takes part as in every move.
    t->SetOnFilterRecord([](TDataSet &d, bool &accept) { accept = d.FieldByName("Anzahl").AsInteger() > 1; });
    // The handler drops alpha, whose Anzahl is 1, leaving Bravo with 4 and Fox with 7.
    EXPECT_EQ(read(*t), (Lines{"Bravo Fern 4000 4 " + std::to_string(kDay + 3 * 86400000LL + 64800000),
                               "Fox Fern 389 7 " + std::to_string(kDay + 4 * 86400000LL)}));
    EXPECT_EQ(t->FieldByName("Firma").AsString(), "Bravo") << "on the first record afterwards";
    const TImageField start = t->ImageField("Start");
    TDateTime foxStart = -1;
    // The visitor overwrites foxStart on each image, so the last record of the view, Fox, decides
    // the result.
    t->ReadThrough([&](const uint8_t *image) { foxStart = start.AsDateTime(image); });
    EXPECT_EQ(foxStart, 45004.0) << "to the millisecond, as the field reads it";
    t->Last();
    EXPECT_EQ(t->FieldByName("Start").AsDateTime(), 45004.0);
    t->First();
    t->Next();
    EXPECT_EQ(t->FieldByName("Firma").AsString(), "Fox");
    t->Next();
    EXPECT_TRUE(t->Eof());
    EXPECT_TRUE(reported.empty());
}

TEST_F(ReadThroughTest, AVisitorsFailureReachesTheCallerAndTheTableIsOnItsFirstRecord)
{
    auto t = table();
    t->Open();
    // ReadThrough starts at the first record even though the cursor was moved to the last one
    // first.
    t->Last();
    const TImageField firma = t->ImageField("Firma");
    int seen = 0;
    try {
        t->ReadThrough([&](const uint8_t *image) {
            // The second image is alpha's, so the exception carries its name out of ReadThrough
            // unchanged.
            if (++seen == 2)
                throw EDatabaseError("Abbruch bei " + std::string(firma.AsText(image)));
        });
        ADD_FAILURE() << "no failure";
    } catch (const EDatabaseError &e) {
        EXPECT_EQ(e.Message(), "Abbruch bei alpha");
    }
    EXPECT_EQ(seen, 2);
    // After the failure, the table stands on its first record and a walk still sees all four
    // records.
    EXPECT_EQ(t->FieldByName("Firma").AsString(), "Delta");
    EXPECT_EQ(walk(*t), (Lines{"Delta", "alpha", "Charly", "Bravo"}));
}

TEST_F(ReadThroughTest, AFieldIsReadOnlyAsItsOwnKindAndMustBeStored)
{
    auto t = table();
    t->Open();
    const TImageField zone = t->ImageField("Zone"), start = t->ImageField("Start");
    std::vector<std::string> messages;
    auto failure = [&](const std::function<void()> &read) {
        try {
            read();
        } catch (const Exception &e) {
            messages.push_back(u(e.Message()));
        }
    };
    t->ReadThrough([&](const uint8_t *image) {
        // Only the first image is tried, so each of the four reads adds exactly one message.
        if (!messages.empty())
            return;
        failure([&] { zone.AsInteger(image); });
        // Start is read as a date-time, and even the Float reader refuses it. Each reader accepts
        // only its own kind.
        failure([&] { start.AsFloat(image); });
        failure([&] { zone.AsDateTime(image); });
        failure([&] { start.AsText(image); });
    });
    EXPECT_EQ(messages, (Lines{"Feld 'Zone' kann nicht als Integer gelesen oder geschrieben werden",
                               "Feld 'Start' kann nicht als Float gelesen oder geschrieben werden",
                               "Feld 'Zone' kann nicht als DateTime gelesen oder geschrieben werden",
                               "Feld 'Start' kann nicht als String gelesen oder geschrieben werden"}));
    // Asking for an image field that does not exist raises EDatabaseError at lookup, before any
    // read.
    EXPECT_THROW(t->ImageField("Ort"), EDatabaseError);
}

// A stored start past the year 9999 fails as the field object fails on it.
TEST_F(ReadThroughTest, AStoredDateBeyondTheCalendarFailsAsTheFieldDoes)
{
    {
        enginetest::Table engine;
        ASSERT_EQ(engine.open(tariffPath()), MT_OPEN_OK);
        // A start of 3e6 days lies past the year 9999, and the last image holds it.
        engine.insert({Value(), "Golf", "Fern", 0.5, 1, Value(), 3e6});
    }
    auto t = table();
    t->Open();
    t->Last();
    std::string fieldMessage;
    try {
        t->FieldByName("Start").AsDateTime();
    } catch (const EConvertError &e) {
        fieldMessage = e.Message();
    }
    ASSERT_FALSE(fieldMessage.empty());
    const TImageField start = t->ImageField("Start");
    std::string imageMessage;
    try {
        // The first four images read fine, and Golf's raises an EConvertError whose message must
        // match the field object's.
        t->ReadThrough([&](const uint8_t *image) { start.AsDateTime(image); });
    } catch (const EConvertError &e) {
        imageMessage = e.Message();
    }
    EXPECT_EQ(imageMessage, fieldMessage);
}

} // namespace
} // namespace datasettest
