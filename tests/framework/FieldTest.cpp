// The field classes: their value forms, conversions, formats, checks and the
// set-text event, on one record of an in-memory dataset.
#include "tests/framework/MemoryDataSet.h"
#include "tests/support/Raises.h"

#include "framework/Format.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <limits>

namespace {

using testsupport::messageOf;

class Fields : public ::testing::Test {
protected:
    // FormatSettings is global, so it is copied before SetUp changes it and restored in TearDown.
    TFormatSettings saved = FormatSettings;
    MemoryDataSet table;

    // Ten columns of different types; the open dataset is put into insert, so every test starts
    // with a writable record.
    void SetUp() override {
        FormatSettings = TFormatSettings::German();
        table.SetName("MTbTarife");
        table.AddColumn("Name", ftString, 5);
        table.AddColumn("Anzahl", ftInteger);
        table.AddColumn("Aktiv", ftBoolean);
        table.AddColumn("Wert", ftFloat);
        table.AddColumn("Tarif", ftCurrency);
        table.AddColumn("Tag", ftDate);
        table.AddColumn("Zeit", ftTime);
        table.AddColumn("ZeitAnfang", ftDateTime);
        table.AddColumn("Nr", ftAutoInc);
        table.AddColumn("Text", ftMemo);
        table.Open();
        table.Insert();
    }
    void TearDown() override { FormatSettings = saved; }

    TField &f(const char *name) { return table.FieldByName(name); }
};

TEST_F(Fields, TextIsCutToTheSizeAndAnEmptyTextIsNull) {
    // The field holds five characters, so a ten-letter text is cut to its first five.
    f("Name").SetAsString("Telefonica");
    EXPECT_EQ(f("Name").AsString(), "Telef");
    // The data size is 6, one more than the field size of 5.
    EXPECT_EQ(f("Name").DataSize(), 6);
    // An empty string is stored as null, not as an empty value.
    f("Name").SetAsString("");
    EXPECT_TRUE(f("Name").IsNull());
    EXPECT_TRUE(f("Name").AsVariant().IsNull());
    // An integer written to a text field is stored as its text and can be read back as a number.
    f("Name").SetAsInteger(42);
    EXPECT_EQ(f("Name").AsInteger(), 42);
    EXPECT_EQ(f("Name").AsVariant().ToString(), "42");
    f("Name").SetAsString("abc");
    EXPECT_EQ(messageOf<EConvertError>([&] { f("Name").AsInteger(); }),
              "'abc' ist kein gültiger Integerwert");
}

TEST_F(Fields, ReadStringRefillsTheCallersBuffer) {
    auto &name = dynamic_cast<TStringField &>(f("Name"));
    std::string buffer = "vorher stand hier mehr";
    // Reserving 100 characters keeps every later text within the capacity, so an assignment that
    // reuses the storage leaves data() in place.
    buffer.reserve(100);
    const char *storage = buffer.data();

    name.SetAsString("Tele");
    EXPECT_TRUE(name.ReadString(buffer));
    EXPECT_EQ(buffer, "Tele");
    name.SetAsString("");
    // A null value reports false and empties the buffer.
    EXPECT_FALSE(name.ReadString(buffer));
    EXPECT_EQ(buffer, "");
    name.SetAsString("Telefonica");
    EXPECT_TRUE(name.ReadString(buffer));
    EXPECT_EQ(buffer, "Telef");
    EXPECT_EQ(buffer.data(), storage); // the same storage every time
}

TEST_F(Fields, IntegersCheckTheirRangeAndReadTextAsNumbers) {
    auto &count = dynamic_cast<TIntegerField &>(f("Anzahl"));
    // Spaces around the number are ignored, and the text reads back without them.
    count.SetAsString(" 17 ");
    EXPECT_EQ(count.AsInteger(), 17);
    EXPECT_EQ(count.AsString(), "17");
    // 2.5 becomes 3 when it is stored as an integer.
    count.SetAsFloat(2.5);
    EXPECT_EQ(count.AsInteger(), 3);
    count.SetAsString("");
    EXPECT_TRUE(count.IsNull());
    EXPECT_EQ(messageOf<EConvertError>([&] { count.SetAsString("zwei"); }),
              "'zwei' ist kein gültiger Integerwert");
    count.SetMinValue(1);
    count.SetMaxValue(10);
    count.SetDisplayLabel("Menge");
    // The range message names the display label, not the field name.
    EXPECT_EQ(messageOf<EDatabaseError>([&] { count.SetAsInteger(11); }),
              "11 ist kein gültiger Wert für Feld 'Menge'. Der erlaubte Bereich ist 1 bis 10");
    // The refused value is not stored; the field keeps the null it had.
    EXPECT_TRUE(count.IsNull());
    // Setting both limits to 0 turns the range check off, so 1234 is accepted.
    count.SetMaxValue(0);
    count.SetMinValue(0);
    count.SetAsInteger(1234);
    count.SetDisplayFormat("#,##0");
    // Under German settings the display format groups thousands with a point, while the edit text
    // ignores the display format.
    EXPECT_EQ(count.DisplayText(), "1.234");
    EXPECT_EQ(count.Text(), "1234");
}

TEST_F(Fields, AutoIncrementIsAnIntegerOfItsOwnType) {
    EXPECT_EQ(f("Nr").DataType(), ftAutoInc);
    EXPECT_NE(dynamic_cast<TIntegerField *>(&f("Nr")), nullptr);
}

TEST_F(Fields, TruthValuesAreSixteenBitAndReadTheirTexts) {
    TField &active = f("Aktiv");
    active.SetAsString("true");
    int16_t raw = 0;
    // The truth value is stored as a 16-bit integer, with 1 for true.
    ASSERT_TRUE(active.GetData(&raw));
    EXPECT_EQ(raw, 1);
    EXPECT_EQ(active.AsString(), "True");
    active.SetAsBoolean(false);
    EXPECT_EQ(active.AsVariant().ToBoolean(), false);
    // The two display values are the texts for true and false, separated by a semicolon.
    dynamic_cast<TBooleanField &>(active).SetDisplayValues("Ja;Nein");
    // "ja" is matched against "Ja" regardless of case, and the display shows the configured
    // spelling.
    active.SetAsString("ja");
    EXPECT_EQ(active.DisplayText(), "Ja");
    EXPECT_EQ(messageOf<EConvertError>([&] { active.SetAsString("vielleicht"); }),
              "'vielleicht' ist kein gültiger Wahrheitswert für Feld 'Aktiv'");
}

// One row of the format table: a price, its two formats, and the texts they should give.
struct PriceFormat {
    double price;
    const char *displayFormat;
    const char *editFormat;
    const char *display;
    const char *edit;
};

TEST_F(Fields, PricesShowInTheirDisplayAndEditFormats) {
    // "0.00##" shows at least two and at most four decimals, "0.00" rounds 0.125 to 0,13, and an
    // empty edit format gives the shortest form.
    const PriceFormat cases[] = {
        {0.125, "0.00## DM", "0.00", "0,125 DM", "0,13"},
        {0.1, "0.00## DM", "0.00", "0,10 DM", "0,10"},
        {0.1234, "0.00## DM", "0.00", "0,1234 DM", "0,12"},
        {0.125, "0.0000 DM", "", "0,1250 DM", "0,125"},
        {0.1, "0.0000 DM", "", "0,1000 DM", "0,1"},
    };
    TField &tarif = f("Tarif");
    for (const PriceFormat &c : cases) {
        tarif.SetDisplayFormat(c.displayFormat);
        tarif.SetEditFormat(c.editFormat);
        tarif.SetAsFloat(c.price);
        EXPECT_EQ(tarif.DisplayText(), c.display) << c.price << " " << c.displayFormat;
        EXPECT_EQ(tarif.Text(), c.edit) << c.price << " " << c.editFormat;
    }
    // The comma is the decimal separator under German settings.
    tarif.SetAsString("0,0825");
    EXPECT_DOUBLE_EQ(tarif.AsFloat(), 0.0825);
    EXPECT_EQ(tarif.AsVariant().Type(), TVarType::Currency);
    // The currency value keeps four implied decimals, so 0.0825 is held as 825.
    EXPECT_EQ(tarif.AsCurrency().value, 825);
    // A point is not accepted as the decimal point under German settings.
    EXPECT_EQ(messageOf<EConvertError>([&] { tarif.SetAsString("0.12"); }),
              "'0.12' ist kein gültiger Gleitkommawert");
    auto &value = dynamic_cast<TFloatField &>(f("Wert"));
    // A float field checks its range too: 1.5 is above the maximum of 1.
    value.SetMinValue(0);
    value.SetMaxValue(1);
    EXPECT_THROW(value.SetAsFloat(1.5), EDatabaseError);
    value.SetAsFloat(0.5);
    EXPECT_EQ(value.AsVariant().Type(), TVarType::Float);
    // Its text uses the comma as well.
    EXPECT_EQ(value.AsString(), "0,5");
}

// An amount the currency cannot hold is refused on every way in, so that no
// stored price fails every later read of it as a value.
TEST_F(Fields, APriceBeyondTheCurrencyRangeIsRefusedWhenAssigned) {
    // Each route into the field, with the number as the message prints it under each of the two
    // settings.
    struct Case {
        const char *what;
        std::function<void(TField &)> assign;
        const char *german; // the message with German settings
        const char *english;
    };
    const Case cases[] = {
        {"AsFloat", [](TField &t) { t.SetAsFloat(1e16); }, "1E16", "1E16"},
        {"AsFloat, negative", [](TField &t) { t.SetAsFloat(-2.5e15); }, "-2,5E15", "-2.5E15"},
        {"AsString", [](TField &t) { t.SetAsString("1e16"); }, "1E16", "1E16"},
        {"Text", [](TField &t) { t.SetText("1e16"); }, "1E16", "1E16"},
        {"AsVariant, a number", [](TField &t) { t.SetAsVariant(TVariant(1.5e16)); }, "1,5E16", "1.5E16"},
        {"AsVariant, a text", [](TField &t) { t.SetAsVariant(TVariant(std::string("1e16"))); }, "1E16", "1E16"},
        // The largest currency lies beyond it as the double the field keeps.
        {"AsCurrency", [](TField &t) { t.SetAsCurrency(Currency{std::numeric_limits<int64_t>::max()}); },
         "922337203685478", "922337203685478"},
    };
    TField &tarif = f("Tarif");
    // Every case runs under both settings, and each starts again from the price 0.125.
    for (const bool german : {true, false}) {
        FormatSettings = german ? TFormatSettings::German() : TFormatSettings::English();
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(c.what) + (german ? ", German" : ", English"));
            tarif.SetAsFloat(0.125);
            EXPECT_EQ(messageOf<EConvertError>([&] { c.assign(tarif); }),
                      std::string(german ? c.german : c.english) +
                          " liegt außerhalb des Bereichs für Währungswerte");
            // The refused assignment leaves the stored price untouched: 0.125 times 10000 is 1250.
            EXPECT_EQ(tarif.AsCurrency().value, 1250) << "the price stays as it was";
        }
    }
    // The largest amounts the currency holds are taken, and read back.
    for (const double edge : {922337203685477.0, -922337203685477.0}) {
        tarif.SetAsFloat(edge);
        EXPECT_EQ(tarif.AsVariant().ToCurrency().value, static_cast<int64_t>(edge) * 10000);
    }
    // A float field has no such range.
    f("Wert").SetAsFloat(1e16);
    // The same 1e16 that the price field refuses is kept by the float field.
    EXPECT_DOUBLE_EQ(f("Wert").AsVariant().ToFloat(), 1e16);
}

TEST_F(Fields, DatesAndTimesTravelInTheirFrameworkForms) {
    // Adding 0.5 to a date gives noon on that day.
    const TDateTime noonOn2024_02_29 = EncodeDate(2024, 2, 29) + 0.5;
    f("Tag").SetAsDateTime(noonOn2024_02_29);
    int32_t day = 0;
    ASSERT_TRUE(f("Tag").GetData(&day));
    EXPECT_EQ(day, static_cast<int32_t>(EncodeDate(2024, 2, 29)) + 693594);
    EXPECT_DOUBLE_EQ(f("Tag").AsDateTime(), EncodeDate(2024, 2, 29)); // the time is dropped

    f("Zeit").SetAsDateTime(noonOn2024_02_29 + 5.0 / 1440);
    int32_t milliseconds = 0;
    ASSERT_TRUE(f("Zeit").GetData(&milliseconds));
    // The time is stored as milliseconds since midnight: 12:05 gives 725 × 60000 = 43,500,000.
    EXPECT_EQ(milliseconds, (12 * 60 + 5) * 60000);
    EXPECT_DOUBLE_EQ(f("Zeit").AsDateTime(), EncodeTime(12, 5, 0, 0)); // the date is dropped

    f("ZeitAnfang").SetAsDateTime(noonOn2024_02_29);
    double total = 0;
    ASSERT_TRUE(f("ZeitAnfang").GetData(&total));
    // The date and time is stored as milliseconds: the stored day number times 86,400,000, plus
    // 43,200,000 for noon.
    EXPECT_DOUBLE_EQ(total, (EncodeDate(2024, 2, 29) + 693594) * 86400000.0 + 43200000.0);
    EXPECT_DOUBLE_EQ(f("ZeitAnfang").AsDateTime(), noonOn2024_02_29);

    // Before 1899-12-30 the fraction still counts forward from midnight.
    f("ZeitAnfang").SetAsDateTime(-1.25);
    // -1.25 reads back unchanged.
    EXPECT_DOUBLE_EQ(f("ZeitAnfang").AsDateTime(), -1.25);
}

TEST_F(Fields, TimesOfDayUseTheirFormatsAndReadTypedTimes) {
    TField &start = f("ZeitAnfang");
    start.SetDisplayFormat("hh:mm");
    // A one-digit hour is accepted, and the hh:mm display pads it to "08:05".
    start.SetAsString("8:05");
    EXPECT_DOUBLE_EQ(start.AsDateTime(), EncodeTime(8, 5, 0, 0));
    EXPECT_EQ(start.DisplayText(), "08:05");
    // A text of only blanks clears the field, and a null displays as empty.
    start.SetAsString("  ");
    EXPECT_TRUE(start.IsNull());
    EXPECT_EQ(start.DisplayText(), "");
    // 24:00 is not a valid time of day and is refused.
    EXPECT_EQ(messageOf<EConvertError>([&] { f("Zeit").SetAsString("24:00"); }),
              "'24:00' ist keine gültige Uhrzeit");
    f("Tag").SetAsString("29.02.2024");
    EXPECT_EQ(f("Tag").AsString(), "29.02.2024");
    EXPECT_EQ(f("Tag").AsVariant().Type(), TVarType::DateTime);
    // An infinite number is refused rather than stored as a date.
    EXPECT_THROW(f("Tag").SetAsFloat(1.0 / 0.0), EConvertError);
}

// A value on day zero is a time of day and edits as one, midnight included:
// the date of day zero could not be typed back through a time mask.  A date
// keeps its date, and a display format still decides the display.
TEST_F(Fields, ATimeOfDayEditsAsItsTimeMidnightIncluded) {
    TField &start = f("ZeitAnfang");
    struct Case {
        TDateTime value;
        const char *text;
    } cases[] = {
        {0.0, "00:00:00"},
        {0.25, "06:00:00"},
        {86399.0 / 86400, "23:59:59"},
        {EncodeDate(2024, 2, 29), "29.02.2024"},
        {EncodeDate(2024, 2, 29) + 0.5, "29.02.2024 12:00:00"},
        {1.0, "31.12.1899"},
    };
    for (const Case &c : cases) {
        // Day zero shows only its time, a whole day only its date, and 1.0 is one day after day
        // zero.
        start.SetAsDateTime(c.value);
        EXPECT_EQ(start.Text(), c.text) << c.value;
        // Writing the edit text back must give the same value, which checks that Text and SetText
        // agree for every case.
        start.SetText(start.Text());
        EXPECT_DOUBLE_EQ(start.AsDateTime(), c.value) << "the edit text reads back as the value";
    }
    start.SetAsDateTime(0.0);
    // Formats, once set, decide both texts even for midnight on day zero.
    start.SetDisplayFormat("hh:mm");
    EXPECT_EQ(start.DisplayText(), "00:00");
    start.SetEditFormat("hh:mm");
    EXPECT_EQ(start.Text(), "00:00");
}

TEST_F(Fields, TypedTextGoesThroughTheSetTextHandler) {
    std::vector<std::string> typed;
    TField &name = f("Name");
    name.OnSetText = [&](TField &field, const std::string &text) {
        typed.push_back(text);
        // The handler decides what is stored: here the typed text with "!" appended.
        field.SetAsString(text + "!");
    };
    name.SetText("WT");
    EXPECT_EQ(typed, std::vector<std::string>{"WT"});
    EXPECT_EQ(name.AsString(), "WT!");
    // Only SetText goes through the handler; SetAsString stores directly.
    name.SetAsString("WE"); // a program's own assignment does not
    EXPECT_EQ(typed.size(), 1u);
    name.OnSetText = nullptr;
    // Without a handler, SetText stores the text as it is.
    name.SetText("Nah");
    EXPECT_EQ(name.AsString(), "Nah");
}

TEST_F(Fields, VariantsConvertOnTheWayInAndNullClears) {
    // A text variant is converted to the field's integer type on the way in.
    f("Anzahl").SetAsVariant(TVariant("12"));
    EXPECT_EQ(f("Anzahl").AsInteger(), 12);
    f("Anzahl").SetAsVariant(TVariant::Null());
    EXPECT_TRUE(f("Anzahl").IsNull());
    EXPECT_THROW(f("Anzahl").SetAsVariant(TVariant("zwölf")), Exception);
    // A currency of 1250 is 0.125, four implied decimals.
    f("Tarif").SetAsVariant(TVariant(Currency{1250}));
    EXPECT_DOUBLE_EQ(f("Tarif").AsFloat(), 0.125);
    // An integer field refuses to be read as a date and time.
    EXPECT_EQ(messageOf<EDatabaseError>([&] { f("Anzahl").AsDateTime(); }),
              "Feld 'Anzahl' kann nicht als DateTime gelesen oder geschrieben werden");
}

TEST_F(Fields, WritingOutsideEditOrInsertAndIntoReadOnlyFieldsIsRefused) {
    table.Cancel();
    // Cancel ends the insert; AppendRecord stores a row with Name "A" and leaves the dataset in
    // browse mode.
    table.AppendRecord({TVariant("A")});
    EXPECT_EQ(messageOf<EDatabaseError>([&] { f("Name").SetAsString("B"); }),
              "MTbTarife: Datenmenge weder im Editier- noch im Einfügemodus");
    EXPECT_EQ(f("Name").AsString(), "A");
    table.Edit();
    f("Nr").SetReadOnly(true);
    f("Nr").SetDisplayLabel("Nummer");
    // The read-only message names the display label.
    EXPECT_EQ(messageOf<EDatabaseError>([&] { f("Nr").SetAsInteger(5); }),
              "Feld 'Nummer' kann nicht verändert werden");
    EXPECT_FALSE(f("Nr").CanModify());
    EXPECT_TRUE(f("Name").CanModify());
}

TEST_F(Fields, FieldsWithoutADatasetReadAsNull) {
    TStringField loose;
    loose.SetFieldName("Frei");
    // A field without a dataset reads as null and as an empty string, and refuses any write.
    EXPECT_TRUE(loose.IsNull());
    EXPECT_EQ(loose.AsString(), "");
    EXPECT_EQ(messageOf<EDatabaseError>([&] { loose.SetAsString("x"); }),
              "Feld 'Frei' ist keiner Datenmenge zugeordnet");
}

TEST_F(Fields, MemosReadAndWriteThroughStreams) {
    auto &memo = dynamic_cast<TMemoField &>(f("Text"));
    EXPECT_TRUE(memo.IsNull());
    // A null memo displays "(Memo)"; one with content displays "(MEMO)".
    EXPECT_EQ(memo.DisplayText(), "(Memo)");
    memo.SetAsString("Zeile 1\r\nZeile 2");
    EXPECT_TRUE(memo.Modified());
    EXPECT_TRUE(table.Modified());
    EXPECT_EQ(memo.AsString(), "Zeile 1\r\nZeile 2");
    // 16 bytes: two seven-character lines and the two-character line break.
    EXPECT_EQ(memo.BlobSize(), 16);
    EXPECT_EQ(memo.DisplayText(), "(MEMO)");
    EXPECT_EQ(memo.Text(), "Zeile 1\r\nZeile 2");
    table.Post();
    // Post clears the field's modified flag.
    EXPECT_FALSE(memo.Modified());
    EXPECT_EQ(table.Stored(0, "Text").ToString(), "Zeile 1\r\nZeile 2");
    // Browsing: reading works, writing is refused; a cancelled edit keeps the
    // stored text.
    EXPECT_EQ(memo.AsString(), "Zeile 1\r\nZeile 2");
    // Unlike the refusal in browse mode above, this message carries no component prefix.
    EXPECT_EQ(messageOf<EDatabaseError>([&] { memo.SetAsString("neu"); }),
              "Datenmenge weder im Editier- noch im Einfügemodus");
    table.Edit();
    memo.SetAsString("neu");
    EXPECT_EQ(memo.AsString(), "neu");
    table.Cancel();
    // Cancel brings back the stored text.
    EXPECT_EQ(memo.AsString(), "Zeile 1\r\nZeile 2");
}

TEST(FieldsEmpty, AMemoOfAnEmptyTableReadsEmpty) {
    MemoryDataSet table;
    table.AddColumn("Text", ftMemo);
    table.Open();
    // With no record to read from, the memo of an empty table reads as an empty string and as
    // null.
    EXPECT_EQ(table.FieldByName("Text").AsString(), "");
    EXPECT_TRUE(table.FieldByName("Text").IsNull());
}

} // namespace
