// Field values: reading every engine type, writing into the record buffer,
// calculated fields, the stored date-time forms and default texts.
#include "tests/dataset/Fixture.h"

#include "dataset/FieldConversion.h"
#include "framework/BlobField.h"
#include "framework/Fields.h"
#include "tests/support/Text.h"

#include <cstring>

namespace datasettest {
namespace {

using testsupport::u;

// Reads in the order the table opens in: the first record is Delta, two Next calls reach Charly,
// and one more reaches the fourth record. Currency counts ten-thousandths, so Currency{3000} is a
// price of 0.30. The later alpha check, where a locate on 0.1 gives Currency{1000}, bears this
// out.
TEST_F(CursorTest, ReadsEveryTypeFromTheRecord)
{
    auto t = table();
    t->Open();
    EXPECT_EQ(t->FieldByName("ID").AsInteger(), 1);
    EXPECT_EQ(t->FieldByName("Firma").AsString(), "Delta");
    EXPECT_EQ(t->FieldByName("Preis").AsCurrency(), Currency{3000});
    EXPECT_EQ(t->FieldByName("Anzahl").AsInteger(), 3);
    EXPECT_TRUE(t->FieldByName("Aktiv").AsBoolean());
    // The whole part of a stored date-time counts days and the fraction is the time of day, so
    // 45000.5 is noon of day 45000 and 45003.75 further down is 18:00.
    EXPECT_DOUBLE_EQ(t->FieldByName("Start").AsDateTime(), 45000.5);
    EXPECT_TRUE(t->FieldByName("Bild").IsNull());
    t->Next();
    t->Next();
    EXPECT_EQ(t->FieldByName("Firma").AsString(), "Charly");
    // A null boolean reads as null both through the field and through its variant, rather than as
    // false.
    EXPECT_TRUE(t->FieldByName("Aktiv").IsNull());
    EXPECT_TRUE(t->FieldByName("Aktiv").AsVariant().IsNull());
    EXPECT_DOUBLE_EQ(t->FieldByName("Start").AsDateTime(), 45002.0);
    t->Next();
    EXPECT_DOUBLE_EQ(t->FieldByName("Start").AsDateTime(), 45003.75);
    EXPECT_EQ(t->FieldByName("Preis").AsCurrency(), Currency{4000});
}

// Writes go into the state's buffer: the engine image with its not-null bytes.
TEST_F(CursorTest, WritesIntoTheRecordImage)
{
    auto t = table();
    t->Open();
    MtHandle h = t->Handle();
    // Finds the field's offset in the engine record through MtFieldInfo and points at that spot in
    // the current state buffer. The size and type it also returns are not used. The test can then
    // check the raw bytes the engine will be given.
    auto slot = [&](int field) {
        int offset = 0, size = 0;
        char type = 0;
        MtFieldInfo(h, field, &offset, &size, &type);
        return t->StateBuffer() + offset;
    };
    // Writes land in the buffer of the state in force, so the temporary dsNewValue state sends
    // them to that buffer; RestoreState at the end puts the previous state back.
    TDataSetState previous = t->SetTempState(dsNewValue);
    TField &firma = t->FieldByName("Firma");
    firma.SetAsString("Echo");
    // The not-null flag of a field is read at the buffer index equal to its engine field number; a
    // non-empty write sets it to 1.
    EXPECT_EQ(t->StateBuffer()[enginetest::fFirma], 1);
    EXPECT_STREQ(reinterpret_cast<const char *>(slot(enginetest::fFirma)), "Echo");
    EXPECT_EQ(firma.AsString(), "Echo");

    firma.SetAsString("");
    EXPECT_EQ(t->StateBuffer()[enginetest::fFirma], 0) << "an empty text is stored as null";
    EXPECT_TRUE(firma.IsNull());
    // All 21 bytes of the Firma slot come back zero, so no trace of "Echo" stays behind the null.
    EXPECT_EQ(std::string(reinterpret_cast<const char *>(slot(enginetest::fFirma)), 21), std::string(21, '\0'));

    TField &anzahl = t->FieldByName("Anzahl");
    anzahl.SetAsInteger(42);
    EXPECT_EQ(anzahl.AsInteger(), 42);
    // Clear drops the flag to 0 and also zeroes the 4-byte integer slot, not only the flag.
    anzahl.Clear();
    EXPECT_EQ(t->StateBuffer()[enginetest::fAnzahl], 0);
    int32_t stored;
    std::memcpy(&stored, slot(enginetest::fAnzahl), 4);
    EXPECT_EQ(stored, 0);

    TField &start = t->FieldByName("Start");
    // A date-time is stored as the engine's 8-byte double, the same number AsDateTime answers.
    start.SetAsDateTime(45100.25);
    double dateTime;
    std::memcpy(&dateTime, slot(enginetest::fStart), 8);
    EXPECT_DOUBLE_EQ(dateTime, 45100.25);
    EXPECT_DOUBLE_EQ(start.AsDateTime(), 45100.25);

    TField &aktiv = t->FieldByName("Aktiv");
    // False is a value, so the field stops being null, unlike Charly's untouched Aktiv.
    aktiv.SetAsBoolean(false);
    EXPECT_FALSE(aktiv.IsNull());
    EXPECT_FALSE(aktiv.AsBoolean());
    t->RestoreState(previous);
}

TEST(StoredDateTime, FrameworkFormsMeetTheEnginesDouble)
{
    // The framework's ftDate form is a day count shifted by kDateDelta against the engine's day
    // number, so adding kDateDelta to 45000 names the engine's day 45000.
    const int32_t day = 45000 + kDateDelta;
    // 510 minutes times 60000 gives 30,600,000 milliseconds since midnight, which is 8.5 hours or
    // 8.5/24 of a day.
    const int32_t time = (8 * 60 + 30) * 60000; // 08:30
    EXPECT_DOUBLE_EQ(FieldToStoredDateTime(ftDate, &day), 45000.0) << "a date is stored at midnight";
    double timeOnly = FieldToStoredDateTime(ftTime, &time);
    EXPECT_DOUBLE_EQ(timeOnly, 8.5 / 24) << "a time is stored on 1899-12-30";
    // The ftDateTime form counts milliseconds over day and time together. The extra 0.4 ms is
    // rounded away, so the result is exactly day 45000 plus 8.5/24.
    double milliseconds = double(day) * 86400000.0 + time + 0.4; // rounds to whole milliseconds
    EXPECT_DOUBLE_EQ(FieldToStoredDateTime(ftDateTime, &milliseconds), 45000.0 + 8.5 / 24);
    // A negative millisecond count is taken as day number 0. In the stored form that lands at
    // -kDateDelta.
    double nonsense = -5;
    EXPECT_DOUBLE_EQ(FieldToStoredDateTime(ftDateTime, &nonsense), -double(kDateDelta))
        << "a count that names no day is day number 0";

    int32_t dayBack = 0;
    int32_t timeBack = 0;
    double msBack = 0;
    // The one stored value is split back into each form: the date keeps the whole day, the time
    // keeps 30,600,000 ms, and the date-time gets both without the dropped 0.4.
    StoredDateTimeToField(45000.0 + 8.5 / 24, ftDate, &dayBack);
    StoredDateTimeToField(45000.0 + 8.5 / 24, ftTime, &timeBack);
    StoredDateTimeToField(45000.0 + 8.5 / 24, ftDateTime, &msBack);
    EXPECT_EQ(dayBack, day);
    EXPECT_EQ(timeBack, time);
    EXPECT_DOUBLE_EQ(msBack, double(day) * 86400000.0 + time);
    // A stored value far beyond any day cannot become milliseconds and raises EConvertError
    // instead.
    EXPECT_THROW(StoredDateTimeToField(1e300, ftDateTime, &msBack), EConvertError);
}

// A price beyond the currency's range never reaches the file, so a filter
// and a locate on the price keep working on every record.
TEST_F(CursorTest, APriceBeyondTheCurrencyRangeIsNotStored)
{
    auto t = table();
    t->Open();
    // The second record in the table's order is alpha, priced 0.10.
    t->Next(); // alpha, 0.10
    t->Edit();
    TField &preis = t->FieldByName("Preis");
    // A text, a float and a variant of 1e16 are each refused before they are written, so the Post
    // below stores the old 0.10.
    EXPECT_THROW(preis.SetText("1e16"), EConvertError);
    EXPECT_THROW(preis.SetAsFloat(-1e16), EConvertError);
    EXPECT_THROW(preis.SetAsVariant(TVariant(1e16)), EConvertError);
    t->Post();
    t->SetFilter("Preis > 0");
    t->SetFiltered(true);
    // The filter visits all four records with no error reported, which shows no out-of-range price
    // reached the file.
    EXPECT_EQ(walk(*t), (std::vector<std::string>{"Delta", "alpha", "Charly", "Bravo"}));
    EXPECT_TRUE(reported.empty());
    EXPECT_TRUE(t->LocateKey("Preis", 0.1, 0));
    EXPECT_EQ(t->FieldByName("Firma").AsString(), "alpha");
    EXPECT_EQ(preis.AsCurrency(), Currency{1000});
}

// A stored date-time outside the years 1 to 9999 cannot be shown; its message
// writes the number as the settings do.
TEST_F(CursorTest, AnUnshowableDateNamesItsNumberInTheLocalesForm)
{
    struct Case {
        bool german;
        double stored;
        const char *message;
    };
    // German settings write a decimal comma and English a point. A whole number is written without
    // a fraction in either.
    const Case cases[] = {
        {true, -693594.0, "'-693594' ist keine gültige Datums- und Uhrzeitangabe"},
        {true, -700000.25, "'-700000,25' ist keine gültige Datums- und Uhrzeitangabe"},
        {false, -700000.25, "'-700000.25' ist keine gültige Datums- und Uhrzeitangabe"},
        {false, 3e6, "'3000000' ist keine gültige Datums- und Uhrzeitangabe"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.message);
        {
            // The inner scope keeps the engine handle to the insert alone. The record it adds has
            // c.stored as its Start value.
            enginetest::Table engine;
            ASSERT_EQ(engine.open(tariffPath()), MT_OPEN_OK);
            engine.insert({Value(), "Zulu", "Nah", 0.5, 1, Value::truth(true), c.stored});
        }
        FormatSettings = c.german ? TFormatSettings::German() : TFormatSettings::English();
        auto t = table();
        t->Open();
        // Last reaches the record just added, which the Firma check confirms.
        t->Last();
        ASSERT_EQ(t->FieldByName("Firma").AsString(), "Zulu");
        try {
            t->FieldByName("Start").AsString();
            ADD_FAILURE() << "the date was shown";
        } catch (const EConvertError &e) {
            EXPECT_EQ(u(e.Message()), c.message);
        }
        // The record is deleted again, so the next case's Last finds that case's own record.
        t->Delete();
    }
}

// Persistent fields with a calculated one.  The module owns the fields and
// outlives the table.
class CalculatedTest : public CursorTest {
protected:
    void SetUp() override
    {
        CursorTest::SetUp();
        t = table();
        // Each persistent field is named, given its kind and attached to the table. The module
        // passed to its constructor owns it.
        auto add = [this](TField *field, const char *name, TFieldKind kind = fkData) {
            field->SetFieldName(name);
            field->SetFieldKind(kind);
            field->SetDataSet(t.get());
            return field;
        };
        add(new TAutoIncField(&module), "ID");
        auto *firma = new TStringField(&module);
        firma->SetSize(20);
        add(firma, "Firma");
        add(new TIntegerField(&module), "Anzahl");
        // Doppelt is calculated and has no counterpart in the engine record; only the calc handler
        // fills it.
        doppelt = add(new TIntegerField(&module), "Doppelt", fkCalculated);
    }
    void TearDown() override
    {
        // The table is dropped before the base teardown runs, while the module still holds the
        // fields.
        t.reset();
        CursorTest::TearDown();
    }

    TComponent module;
    std::unique_ptr<TTestTable> t;
    TField *doppelt = nullptr;
};

TEST_F(CalculatedTest, CalculatedFieldsLiveBehindTheImage)
{
    // The handler runs in the dsCalcFields state. It doubles Anzahl and leaves Doppelt untouched
    // where Anzahl is null.
    t->OnCalcFields = [this](TDataSet &ds) {
        EXPECT_EQ(ds.State(), dsCalcFields);
        if (!ds.FieldByName("Anzahl").IsNull())
            doppelt->SetAsInteger(ds.FieldByName("Anzahl").AsInteger() * 2);
    };
    t->Open();
    // Only the four persistent fields exist; no default fields are made for the other engine
    // columns.
    EXPECT_EQ(t->FieldCount(), 4);
    // Anzahl is third in the field list but carries the engine's field number 5.
    EXPECT_EQ(t->FieldByName("Anzahl").FieldNo(), 5) << "bound to the engine's field by name";
    // The buffer grows past the engine record by fixed amounts, and the calculated value is held
    // there behind the engine image.
    EXPECT_EQ(t->BufferSize(), MtRecordSize(t->Handle()) + 1 + 5 + 16);
    std::vector<int32_t> values;
    t->First();
    while (!t->Eof()) {
        values.push_back(doppelt->AsInteger());
        t->Next();
    }
    // The doubled values 6, 2, 4 and 8 trace back to Anzahl values of 3, 1, 2 and 4 in the table's
    // order; the first matches the Anzahl of 3 read in the first test.
    EXPECT_EQ(values, (std::vector<int32_t>{6, 2, 4, 8}));
    t->Close();
    EXPECT_EQ(t->FieldCount(), 4) << "persistent fields stay";
}

// Attributes follow the engine field a data field is bound to, not the
// field's place in a list that leaves fields out.
TEST_F(CalculatedTest, AttributesFollowTheBoundEngineField)
{
    t->Open();
    auto &anzahl = dynamic_cast<TIntegerField &>(t->FieldByName("Anzahl"));
    // The default "7" and the maximum 99 come from engine field 5, which Anzahl is bound to, not
    // from engine field 3.
    EXPECT_EQ(anzahl.DefaultExpression(), "7");
    EXPECT_EQ(anzahl.MaxValue(), 99);
    EXPECT_TRUE(t->FieldByName("ID").ReadOnly());
    // A calculated field has no engine field, so it has no default expression.
    EXPECT_EQ(doppelt->DefaultExpression(), "");
}

TEST_F(CalculatedTest, FieldBindingErrorsKeepTheTableClosed)
{
    auto *unknown = new TStringField(&module);
    unknown->SetSize(5);
    unknown->SetFieldName("Gibtsnicht");
    unknown->SetDataSet(t.get());
    try {
        t->Open();
        FAIL() << "opened with a field the file lacks";
    } catch (const EDatabaseError &e) {
        // The message names the table and the missing field name.
        EXPECT_EQ(u(e.Message()), "MTbTarife: Das Feld 'Gibtsnicht' wurde nicht gefunden");
    }
    // The failed Open leaves both the dataset and its engine handle closed.
    EXPECT_FALSE(t->Active());
    EXPECT_EQ(MtIsOpen(t->Handle()), 0);
    // With the unknown field deleted, the next Open succeeds.
    delete unknown;
    t->Open();
    EXPECT_TRUE(t->Active());
}

// One default text case: the text, the engine type letter, the size of the value slot, the
// expected not-null flag and the exact bytes expected in the slot.
struct DefaultCase {
    const char *text;
    char letter;
    int size;
    bool notNull;
    std::string bytes; // the value as stored
};

std::string bytesOf(const void *data, size_t size)
{
    return std::string(static_cast<const char *>(data), size);
}
// Copies the bytes of a value, so the expectations match the raw slot written by
// ConvertDefaultText.
template <class T> std::string bytesOf(T value) { return bytesOf(&value, sizeof value); }

TEST(ConvertDefaultText, EveryLetter)
{
    // German settings make the comma the decimal mark and read dates as day.month.year.
    FormatSettings = TFormatSettings::German();
    // An empty text leaves the value null with zeroed bytes. Truth words are read in any letter
    // case and stored as a 16-bit 0 or 1. A leading $ is accepted for currency, and C, F and R all
    // store doubles. A text is zero-padded to its size, or cut to size minus one characters plus a
    // terminator, so 6 bytes keep "Eine ".
    const DefaultCase cases[] = {
        {"", 'I', 4, false, std::string(4, '\0')},
        {"42", 'I', 4, true, bytesOf(int32_t{42})},
        {"-7", 'A', 4, true, bytesOf(int32_t{-7})},
        {"true", 'B', 2, true, bytesOf(int16_t{1})},
        {"True", 'B', 2, true, bytesOf(int16_t{1})},
        {"FALSE", 'B', 2, true, bytesOf(int16_t{0})},
        {"$1,5", 'C', 8, true, bytesOf(1.5)},
        {"0,125", 'C', 8, true, bytesOf(0.125)},
        {"2,5", 'F', 8, true, bytesOf(2.5)},
        {"-3", 'R', 8, true, bytesOf(-3.0)},
        {"31.12.2024 08:30", 'D', 8, true, bytesOf(EncodeDate(2024, 12, 31) + 8.5 / 24)},
        {"Nord", 'S', 11, true, std::string("Nord") + std::string(7, '\0')},
        {"Eine viel zu lange Zeile", 'S', 6, true, std::string("Eine ") + '\0'},
    };
    for (const DefaultCase &c : cases) {
        SCOPED_TRACE(std::string(c.text) + " as " + c.letter);
        // Starting at 7 shows that the call wrote the flag, whether it ends as 0 or 1.
        uint8_t notNull = 7;
        std::vector<uint8_t> value(static_cast<size_t>(c.size), 0);
        ConvertDefaultText(c.text, c.letter, c.size, &notNull, value.data());
        EXPECT_EQ(notNull, c.notNull ? 1 : 0);
        EXPECT_EQ(bytesOf(value.data(), value.size()), c.bytes);
    }
}

TEST(ConvertDefaultText, Errors)
{
    FormatSettings = TFormatSettings::German();
    uint8_t notNull = 7;
    uint8_t value[16] = {};
    try {
        // Only truth words are accepted, so the German "ja" is refused and the flag is left at 0.
        ConvertDefaultText("ja", 'B', 2, &notNull, value);
        FAIL() << "ja taken as a truth value";
    } catch (const EMTBError &e) {
        EXPECT_EQ(e.Message(), "'ja' is not valid data for a boolean field.");
    }
    EXPECT_EQ(notNull, 0);
    // Neither the blob-like letters nor the letters FieldTypeOfLetter does not know have a default
    // conversion.
    for (char letter : {'L', 'G', 'M', 'E', 'X', '?'}) {
        SCOPED_TRACE(letter);
        try {
            ConvertDefaultText("1", letter, 4, &notNull, value);
            ADD_FAILURE() << "converted";
        } catch (const EMTBError &e) {
            EXPECT_EQ(e.Message(), "Unrecognized field type.");
        }
    }
    // An integer spelled in words, a point decimal under German settings, a currency without a
    // number, an amount beyond the currency's range and a day 32 in a month 13 each raise
    // EConvertError and leave the flag at 0.
    struct Bad { const char *text; char letter; };
    // An amount beyond the currency's range would be stored and never read
    // back as a value.
    for (Bad bad : {Bad{"zwölf", 'I'}, Bad{"1.5", 'F'}, Bad{"$x", 'C'}, Bad{"$1e16", 'C'}, Bad{"32.13.2024", 'D'}}) {
        SCOPED_TRACE(bad.text);
        notNull = 7;
        EXPECT_THROW(ConvertDefaultText(bad.text, bad.letter, 8, &notNull, value), EConvertError);
        EXPECT_EQ(notNull, 0);
    }
}

TEST(FieldTypeOfLetter, EngineLettersBecomeFieldTypes)
{
    // Both F and R become ftFloat. The lowercase s is unknown, so letter case matters; X is
    // unknown as well.
    const std::pair<char, TFieldType> cases[] = {
        {'A', ftAutoInc}, {'B', ftBoolean}, {'C', ftCurrency}, {'D', ftDateTime}, {'E', ftFmtMemo},
        {'F', ftFloat},   {'R', ftFloat},   {'G', ftGraphic},  {'I', ftInteger},  {'L', ftBlob},
        {'M', ftMemo},    {'S', ftString},  {'X', ftUnknown},  {'s', ftUnknown}};
    for (auto [letter, type] : cases)
        EXPECT_EQ(FieldTypeOfLetter(letter), type) << letter;
}

} // namespace
} // namespace datasettest
