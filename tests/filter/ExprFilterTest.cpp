// The evaluator over the fixture table: which records pass, what preparation
// stores in the tree, the messages of activation, and the filter's states.
#include "tests/filter/ExprFilterFixture.h"
#include "tests/filter/SmallStack.h"

#include "framework/Exceptions.h"

#include <utility>
#include <string>
#include <vector>

namespace {

struct AcceptCase {
    const char *text; // UTF-8
    TFilterOptions options;
    std::vector<int> expected;
};

const TFilterOptions ci = foCaseInsensitive;
const TFilterOptions nopartial = foNoPartialCompare;

} // namespace

TEST_F(FilterTable, RecordsPassByTheirValues)
{
    const std::vector<AcceptCase> cases = {
        // Texts, empty options: exact, or a prefix before a trailing star.
        {"Name = 'Mei'", 0, {1}},
        {"Name = 'Mei*'", 0, {1, 2, 3, 8, 9}},
        {"Name > 'Mei*'", 0, {5, 11, 12}},
        {"Name = '*'", 0, {1, 2, 3, 4, 5, 6, 8, 9, 10, 11, 12}},
        // A null name is no prefix match, so it is compared whole: smaller.
        {"Name <> 'Mei*'", 0, {4, 5, 6, 7, 10, 11, 12}},
        {"Name = NULL", 0, {7}},
        {"Name <> NULL", 0, {1, 2, 3, 4, 5, 6, 8, 9, 10, 11, 12}},
        {"Name = 'Mei''s'", 0, {}},
        // Case-insensitive: whole texts, or prefixes; umlauts are not folded.
        {"Name = 'meier'", ci, {2, 6}},
        {"Name = 'mei*'", ci, {1, 2, 3, 5, 6, 8, 9, 10}},
        {"Name < 'meier'", ci, {1, 4, 5, 7, 8, 10}},
        {"Name = 'ärger'", ci, {12}},
        // Without partial comparison the star is a character of the text...
        {"Name = 'Mei*'", nopartial, {8}},
        {"Name = 'mei'", nopartial, {5}},
        // ...unless case is ignored: the star is dropped, the texts compared whole.
        {"Name = 'Mei*'", ci | nopartial, {1, 5, 10}},
        // The short text field, and a keyword compared as its text.
        {"Zone = 'Regional*'", 0, {1, 3}},
        {"Zone >= 'Regional 200'", 0, {1, 3, 6}},
        {"Zone = 'city'", ci, {5, 6}},
        {"Name >= True", ci, {11, 12}},
        // Integers: text constants converted once; null is smaller than any value.
        {"Anzahl = 5", 0, {5, 6}},
        {"Anzahl = '5'", 0, {5, 6}},
        {"Anzahl = -3", 0, {2}},
        {"Anzahl > 5", 0, {3}},
        {"Anzahl < 1", 0, {1, 2, 4, 8, 9, 10, 11, 12}},
        {"Anzahl <> 5", 0, {1, 2, 3, 4, 7, 8, 9, 10, 11, 12}},
        // Currency with the German decimal comma.
        {"Tarif >= '0,15'", 0, {2, 4, 6, 7}},
        {"Tarif = '0,1999'", 0, {6}},
        // Date-times in the German formats.
        {"Zeit >= '31.12.2024 12:00'", 0, {2, 3, 6, 7}},
        {"Zeit < '31.12.2024'", 0, {4, 5, 8, 9, 10, 11, 12}},
        // Booleans: any T is true, else any F false; the keywords need no text.
        {"Aktiv = 'Ja, total'", 0, {1, 3, 6}},
        {"Aktiv = 't'", 0, {1, 3, 6}},
        {"Aktiv = 'falsch'", 0, {2, 5, 7}},
        {"Aktiv = True", 0, {1, 3, 6}},
        {"Aktiv <> True", 0, {2, 4, 5, 7, 8, 9, 10, 11, 12}},
        // An auto-increment field is not converted: compared as numbers.
        {"Nr = 5", 0, {5}},
        {"Nr >= 11", 0, {11, 12}},
        // Joined comparisons.
        {"Anzahl = 5 AND Name = 'mei'", 0, {5}},
        {"Anzahl = 5 OR Name = 'Me'", 0, {4, 5, 6}},
        {"NOT Anzahl = 5", 0, {1, 2, 3, 4, 7, 8, 9, 10, 11, 12}},
        {"NOT Anzahl = 5 AND Aktiv = True", 0, {1, 3}},
        {"Nr < 3 OR Nr > 10 AND Name = 'Ärger'", 0, {1, 2, 11}},
        {"(Nr < 3 OR Nr > 10) AND Name <> 'Ärger'", 0, {1, 2, 12}},
        // A relational operator between two results compares the truth values.
        {"(Anzahl = 5) = (Aktiv = True)", 0, {2, 4, 6, 7, 8, 9, 10, 11, 12}},
        {"[Name] = 'Meier'", 0, {2}},
        {"name = 'Meier'", 0, {2}},
    };
    for (const AcceptCase &c : cases) {
        SCOPED_TRACE(c.text);
        activate(w(c.text), c.options);
        ASSERT_TRUE(filter.Active());
        EXPECT_EQ(accepted(), c.expected);
    }
}

TEST_F(FilterTable, PreparationStoresTheConvertedConstantAndThePartialLength)
{
    struct TreeCase {
        const char *text;
        TFilterOptions options;
        TVariant constant;
        int32_t partialLength;
    };
    const std::vector<TreeCase> cases = {
        {"Anzahl = '5'", 0, TVariant(5), -1},
        {"Anzahl = -3", 0, TVariant(-3), -1},
        {"Tarif >= '0,15'", 0, TVariant(0.15), -1},
        {"Aktiv = 'Ja, total'", 0, TVariant(true), -1},
        {"Zeit = '31.12.2024'", 0, TVariant::FromDateTime(EncodeDate(2024, 12, 31)), -1},
        {"Nr = 5", 0, TVariant("5"), -1},
        {"Name = 'Mei*'", 0, TVariant("Mei"), 3},
        {"Name = '*'", 0, TVariant(""), 0},
        {"Name = 'Mei'", 0, TVariant("Mei"), -1},
        {"Name = 'meier'", ci, TVariant("meier"), -2},
        {"Name = 'Mei*'", ci | nopartial, TVariant("Mei"), 3},
        {"Name = 'Mei*'", nopartial, TVariant("Mei*"), -1},
        {"Name = NULL", ci, TVariant::Null(), -1},
    };
    for (const TreeCase &c : cases) {
        SCOPED_TRACE(c.text);
        activate(c.text, c.options);
        const TExprNode *root = filter.Parser().Root();
        ASSERT_NE(root, nullptr);
        ASSERT_NE(root->Right, nullptr);
        EXPECT_TRUE(root->Right->Value.SameAs(c.constant))
            << VarTypeName(root->Right->Value.Type()) << " " << VarToStr(root->Right->Value);
        EXPECT_EQ(root->PartialLength, c.partialLength);
    }
}

TEST_F(FilterTable, ActivationErrorsCarryTheirMessagesAndLeaveTheFilterInactive)
{
    enum Class { Database, Convert, Variant };
    struct ErrorCase {
        const char *text;
        Class type;
        const char *message; // UTF-8; nullptr: only the class is checked
    };
    const std::vector<ErrorCase> cases = {
        {"Anzahl = 'abc'", Convert, "'abc' ist kein gültiger Integerwert"},
        {"Anzahl = 1.5", Convert, "'1.5' ist kein gültiger Integerwert"},
        {"Anzahl = 99999999999", Convert, "'99999999999' ist kein gültiger Integerwert"},
        {"Tarif >= 0.15", Convert, "'0.15' ist kein gültiger Gleitkommawert"},
        {"Zeit = 'gestern'", Convert, "'gestern' ist keine gültige Datums- und Uhrzeitangabe"},
        {"Aktiv = 'ja'", Database, "ja is not a valid boolean data value."},
        {"Zeit = True", Database, "True is not a valid data value"},
        {"Nummer = 1", Database, "MTbTest: Das Feld 'Nummer' wurde nicht gefunden"},
        {"Anzahl < NULL", Database, "Filter expression error. <> operators not valid for null comparisons"},
        {"Name >= NULL", Database, "Filter expression error. <> operators not valid for null comparisons"},
        {"0 = Anzahl", Database, "Error in filter expression evaluation"},
        {"Anzahl", Database, "Error in filter expression evaluation"},
        {"True", Database, "Error in filter expression evaluation"},
        {"Name = Name", Database, "Error in filter expression evaluation"},
        {"(Anzahl = 1) = True", Database, "Error in filter expression evaluation"},
        {"NOT True", Database, "Error in filter expression evaluation"},
        {"NOT Anzahl", Database, "Error in filter expression evaluation"},
        {"Anzahl = 1 AND Name", Database, "Error in filter expression evaluation"},
        {"Name = 'x' OR 1 = 1", Database, "Error in filter expression evaluation"},
        // The right operand is converted before the operands are checked.
        {"Anzahl = Name", Convert, "'Name' ist kein gültiger Integerwert"},
        // The current record's value meets a text that is no number.
        {"Nr = 'x'", Variant, nullptr},
        // Syntax errors pass unchanged.
        {"Anzahl =", Database, "Ausdruck erwartet, jedoch leer vorgefunden"},
        {"   ", Database, "Ausdruck erwartet, jedoch leer vorgefunden"},
    };
    for (const ErrorCase &c : cases) {
        SCOPED_TRACE(c.text);
        // A working filter first: a failed activation must not leave it.
        activate("Anzahl = 5");
        ASSERT_TRUE(filter.Active());
        table.SetFilter(c.text);
        std::string message;
        bool rightClass = false;
        try {
            filter.SetActive(true);
            ADD_FAILURE() << "no error";
        } catch (const EConvertError &e) {
            rightClass = c.type == Convert;
            message = e.Message();
        } catch (const EVariantError &e) {
            rightClass = c.type == Variant;
            message = e.Message();
        } catch (const EDatabaseError &e) {
            rightClass = c.type == Database;
            message = e.Message();
        }
        EXPECT_TRUE(rightClass) << u(message);
        if (c.message) {
            EXPECT_EQ(u(message), c.message);
        }
        EXPECT_FALSE(filter.Active());
        EXPECT_EQ(filter.Parser().Root(), nullptr);
        EXPECT_EQ(filter.Stack().Count(), 0);
        EXPECT_TRUE(filter.Evaluate());
    }
}

TEST_F(FilterTable, AnEmptyTextLeavesTheFilterInactiveAndEveryRecordPasses)
{
    activate("Anzahl = 5");
    ASSERT_EQ(accepted(), (std::vector<int>{5, 6}));
    activate("");
    EXPECT_FALSE(filter.Active());
    EXPECT_EQ(filter.Parser().Root(), nullptr);
    EXPECT_EQ(accepted().size(), 12u);
}

TEST_F(FilterTable, EachActivationBuildsTheTreeAnewFromTheCurrentTextAndOptions)
{
    activate("Name = 'meier'");
    EXPECT_EQ(filter.CompareFlags(), uint32_t{cfPartial});
    EXPECT_EQ(accepted(), (std::vector<int>{}));

    // Options and text are read at activation only.
    table.SetFilterOptions(foCaseInsensitive);
    table.SetFilter("Name = 'Mei'");
    EXPECT_EQ(accepted(), (std::vector<int>{}));

    filter.SetActive(true);
    EXPECT_EQ(filter.CompareFlags(), uint32_t{cfCaseInsensitive | cfPartial});
    EXPECT_EQ(accepted(), (std::vector<int>{1, 5, 10}));

    filter.SetActive(false);
    EXPECT_FALSE(filter.Active());
    EXPECT_EQ(filter.Parser().Root(), nullptr);
    EXPECT_EQ(accepted().size(), 12u);

    activate("Anzahl = 1 AND Name = 'x'");
    EXPECT_EQ(accepted(), (std::vector<int>{}));
    table.SetFilterOptions(foNoPartialCompare | foCaseInsensitive);
    filter.SetActive(true);
    EXPECT_EQ(filter.CompareFlags(), uint32_t{cfCaseInsensitive});
}

TEST_F(FilterTable, AFailedActivationIsFollowedByAWorkingOne)
{
    // The error leaves two results and a field on the stack mid-walk.
    table.Open();
    table.SetFilter("Nr = 1 OR Anzahl = 1 AND Aktiv = 'x'");
    EXPECT_THROW(filter.SetActive(true), EDatabaseError);
    table.SetFilter("Nr = 1 OR Anzahl = 1 AND Aktiv = 'f'");
    filter.SetActive(true);
    EXPECT_EQ(accepted(), (std::vector<int>{1, 7}));
}

TEST(ExprFilter, AComparisonErrorDuringEvaluationPassesAndTheNextWalkStartsAfresh)
{
    // Activation stands on a record whose Nr is null, so the text meets no
    // number until the second record.
    MemoryDataSet table;
    table.AddColumn("Nr", ftAutoInc);
    table.AddColumn("Name", ftString, 5);
    table.AddRow({TVariant::Null(), "a"});
    table.AddRow({7, "a"});
    table.AddRow({TVariant::Null(), "a"});
    table.Open();
    table.SetFilter("Name = 'a' OR Nr = 'x'");
    TExprFilter filter(table);
    filter.SetActive(true);
    ASSERT_TRUE(filter.Active());

    EXPECT_TRUE(filter.Evaluate());
    table.Next();
    EXPECT_THROW(filter.Evaluate(), EVariantError);
    table.Next();
    EXPECT_TRUE(filter.Evaluate());
    EXPECT_TRUE(filter.Active());
}

TEST(ExprFilter, OnlyDataFieldsCanBeFiltered)
{
    MemoryDataSet companies;
    companies.AddColumn("ID", ftInteger);
    companies.AddColumn("Firma", ftString, 20);
    companies.AddRow({1, "Telefonia"});

    MemoryDataSet tariffs;
    tariffs.AddColumn("ID", ftInteger);
    TIntegerField id;
    id.SetFieldName("ID");
    id.SetDataSet(&tariffs);
    TStringField firma;
    firma.SetFieldName("Firma");
    firma.SetSize(20);
    firma.SetFieldKind(fkLookup);
    firma.SetLookupDataSet(&companies);
    firma.SetKeyFields("ID");
    firma.SetLookupKeyFields("ID");
    firma.SetLookupResultField("Firma");
    firma.SetDataSet(&tariffs);
    TStringField half;
    half.SetFieldName("Halb");
    half.SetSize(5);
    half.SetFieldKind(fkCalculated);
    half.SetDataSet(&tariffs);
    tariffs.AddRow({1});
    companies.Open();
    tariffs.Open();

    TExprFilter filter(tariffs);
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"Firma = 'Telefonia'", "Firma is not a valid filter type"},
        {"Halb = 'x'", "Halb is not a valid filter type"},
        // The name as written in the filter text.
        {"ID = 1 AND firma = NULL", "firma is not a valid filter type"},
    };
    for (const auto &[text, message] : cases) {
        SCOPED_TRACE(text);
        tariffs.SetFilter(text);
        try {
            filter.SetActive(true);
            ADD_FAILURE() << "no error";
        } catch (const EDatabaseError &e) {
            EXPECT_EQ(e.Message(), message);
        }
        EXPECT_FALSE(filter.Active());
    }
    tariffs.SetFilter("ID = 1");
    filter.SetActive(true);
    EXPECT_TRUE(filter.Evaluate());
}

TEST(ExprFilter, CompareStringsFoldsAsciiToUpperCaseAndStopsAtNulOrLength)
{
    MemoryDataSet table;
    table.AddColumn("X", ftInteger);
    table.Open();
    table.SetFilter("X = 1");
    TExprFilter filter(table);
    struct StringCase {
        TFilterOptions options;
        std::string a, b;
        int32_t length;
        int expected; // sign
    };
    using namespace std::string_literals;
    const std::vector<StringCase> cases = {
        {0, "abc", "abc", -1, 0},
        {0, "ab", "abc", -1, -1},
        {0, "abd", "abc", -1, 1},
        {0, "Abc", "abc", -1, -1},
        {0, "abc", "abd", 2, 0},         // the first two only
        {0, "ab", "abd", 3, -1},         // ends first within the length
        {0, "abc", "x", 0, 0},           // no character compared
        {0, w("ä"), "z", -1, 1},         // bytes are unsigned
        {0, "ab\0x"s, "ab\0y"s, -1, 0},  // a text ends at its NUL
        {0, "ab\0x"s, "ab", -1, 0},
        {ci, "MeIeR", "mEiEr", -1, 0},
        {ci, "a", "_", -1, -1},          // folded up: 'A' sorts before '_'
        {ci, w("Ä"), w("ä"), -1, -1},    // umlauts keep their case
        {ci, "meiER", "MEIxx", 3, 0},
        {ci, "meiER", "MEIxx", -2, -1},  // negative: whole texts
        {nopartial, "abc", "abd", 2, -1}, // no partial flag: whole texts
        {ci | nopartial, "ABC", "abd", 2, -1},
    };
    for (const StringCase &c : cases) {
        SCOPED_TRACE(u(c.a) + " / " + u(c.b) + " / " + std::to_string(c.length));
        // The flags come from the table's options at activation.
        table.SetFilterOptions(c.options);
        filter.SetActive(true);
        const int result = filter.CompareStrings(c.a, c.b, c.length);
        EXPECT_EQ((result > 0) - (result < 0), c.expected);
    }
}

// Activation decides from the fields' types and the prepared constants whether
// evaluating a record can raise; a caller may skip records before the filter
// sees them (the table's filter key) only when it cannot.  The table stands
// on a record of nulls while it activates, so that the texts that fail on a
// value fail during evaluation, not at activation.
TEST(ExprFilter, ActivationTellsWhetherEvaluationCanRaise)
{
    const TFormatSettings saved = FormatSettings;
    FormatSettings = TFormatSettings::German();
    MemoryDataSet table;
    table.AddColumn("Nr", ftAutoInc);
    table.AddColumn("Name", ftString, 20);
    table.AddColumn("Anzahl", ftInteger);
    table.AddColumn("Tarif", ftCurrency);
    table.AddColumn("Zeit", ftDateTime);
    table.AddColumn("Aktiv", ftBoolean);
    const TVariant null = TVariant::Null();
    table.AddRow({null, null, null, null, null, null});
    table.AddRow({2, "Mei", 5, 0.15, TVariant::FromDateTime(45657.5), true});
    table.AddRow({3, "Meier", -3, 0.1, TVariant::FromDateTime(45658.0), false});
    table.Open();
    TExprFilter filter(table);

    const struct {
        const char *text;
        TFilterOptions options;
        bool mayRaise;
        bool raises; // for some record of the table
    } cases[] = {
        // The tariff search's kind of filter: texts against text fields.
        {"Name = 'Mei' AND Name <> 'Meier'", 0, false, false},
        {"Name = 'Mei*'", 0, false, false},
        {"Name = 'mei'", ci, false, false},
        {"Name >= True", ci, false, false}, // the keyword compared as its text
        {"Name = NULL", 0, false, false},
        // Constants converted at activation to the field's type.
        {"Anzahl = 5 OR Anzahl = True", 0, false, false},
        {"Aktiv = 'falsch' OR Aktiv = True", 0, false, false},
        {"Zeit >= '31.12.2024 12:00'", 0, false, false},
        // An auto-increment field meets a whole number or a keyword as numbers.
        {"Nr = 5 OR Nr = -3 OR Nr = True OR Nr = NULL", 0, false, false},
        {"(Anzahl = 5) = (Aktiv = True)", 0, false, false},
        {"NOT (Name = 'Mei') AND Nr <> NULL", 0, false, false},
        // A text that an auto-increment value meets as a number.
        {"Nr = 'x'", 0, true, true},
        {"Nr = '2,5'", 0, true, false}, // a number only where ',' is the separator
        {"Name = 'Mei' AND Nr = 'x'", 0, true, true}, // one comparison is enough
        {"NOT (Nr = 'x') OR Name = 'Mei'", 0, true, true},
        // A keyword against a text: few texts read as a truth value.
        {"Name = True", 0, true, true},
        // A currency field's stored number may lie beyond the currency's range.
        {"Tarif >= '0,15'", 0, true, false},
        {"Tarif = NULL", 0, true, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        table.First();
        table.SetFilter(c.text);
        table.SetFilterOptions(c.options);
        filter.SetActive(true);
        ASSERT_TRUE(filter.Active());
        EXPECT_EQ(filter.MayRaise(), c.mayRaise);
        bool raised = false;
        for (table.First(); !table.Eof(); table.Next()) {
            try {
                filter.Evaluate();
            } catch (const Exception &) {
                raised = true;
            }
        }
        EXPECT_EQ(raised, c.raises);
    }

    // Inactive, or after a failed activation, there is nothing to raise.
    table.First();
    table.SetFilter("Nr = 'x'");
    filter.SetActive(true);
    ASSERT_TRUE(filter.MayRaise());
    filter.SetActive(false);
    EXPECT_FALSE(filter.MayRaise());
    table.SetFilter("Nr = 'x' AND Anzahl = 'y'");
    EXPECT_THROW(filter.SetActive(true), EConvertError);
    EXPECT_FALSE(filter.MayRaise());
    FormatSettings = saved;
}

// A filter a program builds from a list of numbers: a flat chain of 5000
// terms selects exactly the records a short one would, left to right, with
// every term computed; walking it takes no stack per term.
TEST_F(FilterTable, AFlatChainOfFiveThousandTermsSelectsItsRecords)
{
    auto chain = [](const char *join, const char *term, std::vector<int> numbers) {
        std::string text;
        for (int n : numbers)
            text += (text.empty() ? "" : join) + std::string(term) + std::to_string(n);
        return text;
    };
    std::vector<int> numbers;
    for (int n = 1000; numbers.size() < 4997; ++n)
        numbers.push_back(n);
    std::vector<int> ors = numbers;
    ors.insert(ors.begin(), 2);
    ors.insert(ors.begin() + 2500, 7);
    ors.push_back(12);
    ASSERT_EQ(ors.size(), 5000u);
    std::vector<int> ands = numbers;
    ands.insert(ands.begin(), 3);
    ands.insert(ands.begin() + 2500, 4);
    ands.push_back(5);

    filtertest::runOnSmallStack([&] {
        activate(chain(" OR ", "Nr = ", ors));
        EXPECT_EQ(accepted(), (std::vector<int>{2, 7, 12}));
        activate(chain(" AND ", "Nr <> ", ands));
        EXPECT_EQ(accepted(), (std::vector<int>{1, 2, 6, 7, 8, 9, 10, 11, 12}));
        // The same null rule as in a short text: a null Anzahl is smaller.
        activate(chain(" OR ", "Anzahl = ", numbers) + " OR Anzahl < 0");
        EXPECT_EQ(accepted(), (std::vector<int>{2, 4, 8, 9, 10, 11, 12}));
        // Twenty times longer, so that a walk that recursed per term could
        // not pass on this stack by luck.
        std::vector<int> many(100000);
        for (size_t i = 0; i < many.size(); ++i)
            many[i] = static_cast<int>(1000 + i);
        many[50000] = 9;
        activate(chain(" OR ", "Nr = ", many));
        EXPECT_EQ(accepted(), (std::vector<int>{9}));
        filter.SetActive(false);
    });
}

TEST(ExprFilter, AnErrorAtTheEndOfALongChainIsRaisedEvenWhenItsStartDecides)
{
    MemoryDataSet table;
    table.AddColumn("Nr", ftAutoInc);
    table.AddColumn("Name", ftString, 5);
    table.AddRow({TVariant::Null(), "a"});
    table.AddRow({7, "a"});
    table.Open();
    std::string text = "Name = 'a'";
    for (int i = 1; i < 4999; ++i)
        text += " OR Name = 'b" + std::to_string(i % 1000) + "'";
    table.SetFilter(text + " OR Nr = 'x'");
    TExprFilter filter(table);
    filtertest::runOnSmallStack([&] {
        filter.SetActive(true);
        ASSERT_TRUE(filter.Active());
        EXPECT_TRUE(filter.Evaluate());
        table.Next();
        EXPECT_THROW(filter.Evaluate(), EVariantError);
    });
}
