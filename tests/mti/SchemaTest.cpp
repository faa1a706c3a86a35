/*
 * Checks mti::parseSchema with one text that uses every kind of declaration and with a list of
 * faulty texts, each paired with its exact message. The first test shows the accepted form: a
 * UTF-8 byte-order mark, CR LF endings, tabs, repeated spaces, blank lines and '#' comments are
 * all accepted; fields are numbered in declaration order; and attributes and indexes name fields
 * without regard to case. The second test needs each bad text to throw mti::Error whose message
 * names the schema line.
 */
#include "engine/Mt.h"
#include "tools/mti/Error.h"
#include "tools/mti/Schema.h"

#include <gtest/gtest.h>

namespace {

// Fields are numbered by their order: ZeitAnfang 0, Tarifzone 1, Tarif 2, Straße 3. Attributes and
// indexes hold these numbers, so "Tarifzone;ZeitAnfang" becomes {1, 0}.
TEST(Schema, ReadsEveryDeclaration)
{
    mti::Schema schema = mti::parseSchema("\xEF\xBB\xBF# Tarife\r\n"
                                          "field ZeitAnfang D\r\n"
                                          "\tfield  Tarifzone  S 13   # 12 characters\r\n"
                                          "field Tarif C\r\n"
                                          "field Straße S 41\r\n"
                                          "\r\n"
                                          "attribute Tarif min 0\r\n"
                                          "attribute tarifzone default Fern  #comment\r\n"
                                          "attribute Straße required TRUE\r\n"
                                          "attribute ZeitAnfang default 1#2 3\r\n"
                                          "index TarifIx Tarif\r\n"
                                          "index ZoneIx Tarifzone;ZeitAnfang nocase\r\n");
    ASSERT_EQ(schema.fields.size(), 4u);
    EXPECT_EQ(schema.fields[0].name, "ZeitAnfang");
    EXPECT_EQ(schema.fields[0].type, 'D');
    EXPECT_EQ(schema.fields[1].name, "Tarifzone");
    // Only the S field carries a size here; the D and C fields are declared without one.
    EXPECT_EQ(schema.fields[1].size, 13);
    EXPECT_EQ(schema.fields[3].name, "Straße");

    // Attributes keep their schema order, each with its field number, kind and text.
    ASSERT_EQ(schema.attributes.size(), 4u);
    EXPECT_EQ(schema.attributes[0].field, 2);
    EXPECT_EQ(schema.attributes[0].kind, MT_ATTR_MIN);
    EXPECT_EQ(schema.attributes[0].text, "0");
    EXPECT_EQ(schema.attributes[1].field, 1); // names match without regard to case
    EXPECT_EQ(schema.attributes[1].kind, MT_ATTR_DEFAULT);
    EXPECT_EQ(schema.attributes[1].text, "Fern");
    EXPECT_EQ(schema.attributes[2].kind, MT_ATTR_REQUIRED);
    // The text after the kind runs to the end of the line, inner space included; a '#' ends the
    // line only where it starts a word, as "#comment" does in the line above.
    EXPECT_EQ(schema.attributes[3].text, "1#2 3"); // '#' inside a word is no comment

    ASSERT_EQ(schema.indexes.size(), 2u);
    EXPECT_EQ(schema.indexes[0].name, "TarifIx");
    EXPECT_EQ(schema.indexes[0].fields, std::vector<int>{2});
    EXPECT_FALSE(schema.indexes[0].caseInsensitive);
    EXPECT_EQ(schema.indexes[1].fields, (std::vector<int>{1, 0}));
    // A trailing nocase marks the index as case-insensitive; an index without it is
    // case-sensitive.
    EXPECT_TRUE(schema.indexes[1].caseInsensitive);
}

TEST(Schema, FaultsNameTheirLine)
{
    // Lines count from 1. An attribute or index may only name a field declared on an earlier line,
    // names clash without regard to case, a trailing ';' gives an empty field name, and seventeen
    // fields are one more than an index may have.
    struct Case {
        const char *text;
        const char *message;
    } cases[] = {
        {"", "the schema declares no fields"},
        {"# nothing\n", "the schema declares no fields"},
        {"field A I\nfeld B I\n", "schema line 2: 'feld' is no declaration (field, attribute or index)"},
        {"field A\n", "schema line 1: a field needs a name and a type letter"},
        {"field A X\n", "schema line 1: 'X' is no type letter (A B C D E F G I L M R S)"},
        {"field A i\n", "schema line 1: 'i' is no type letter (A B C D E F G I L M R S)"},
        {"field A S\n", "schema line 1: the S field 'A' needs its size"},
        {"field A S 1\n", "schema line 1: the size of an S field is a number from 2 to 255, not '1'"},
        {"field A S 256\n", "schema line 1: the size of an S field is a number from 2 to 255, not '256'"},
        {"field A S x\n", "schema line 1: the size of an S field is a number from 2 to 255, not 'x'"},
        {"field A I 4\n", "schema line 1: only S fields take a size"},
        {"field A S 10 x\n", "schema line 1: unexpected 'x'"},
        {"field Name S 10\nfield NAME I\n", "schema line 2: the field 'NAME' is declared twice"},
        {"field A☎ I\n", "schema line 1: the name 'A☎' has characters that Windows-1252 cannot hold"},
        {"field A\xFF I\n", "schema line 1: the name 'A\xFF' has characters that Windows-1252 cannot hold"},
        {"field A I\nattribute A required\n", "schema line 2: an attribute needs a field, a kind and a text"},
        {"field A I\nattribute B min 0\n", "schema line 2: no field named 'B' is declared above"},
        {"attribute A min 0\nfield A I\n", "schema line 1: no field named 'A' is declared above"},
        {"field A I\nattribute A minimum 0\n",
         "schema line 2: 'minimum' is no attribute kind (required, default, min or max)"},
        {"field A I\nattribute A min 0\nattribute a min 1\n",
         "schema line 3: the field 'A' has its min attribute twice"},
        {"field A I\nindex X\n", "schema line 2: an index needs a name and its fields"},
        {"field A I\nindex X A;B\n", "schema line 2: no field named 'B' is declared above"},
        {"field A I\nindex X A;\n", "schema line 2: no field named '' is declared above"},
        {"field A I\nindex X A NoCase\n", "schema line 2: unexpected 'NoCase' (only nocase may follow the fields)"},
        {"field A I\nindex X A nocase y\n", "schema line 2: unexpected 'y'"},
        {"field A I\nindex X A\nindex x A\n", "schema line 3: the index 'x' is declared twice"},
        {"field A I\nindex X A;A;A;A;A;A;A;A;A;A;A;A;A;A;A;A;A\n", "schema line 2: an index has at most 16 fields"},
    };
    // Only mti::Error is caught; any other exception escapes and fails the test.
    for (const Case &c : cases) {
        try {
            mti::parseSchema(c.text);
            // A text that parses without throwing is reported along with that text.
            ADD_FAILURE() << "accepted: " << c.text;
        } catch (const mti::Error &e) {
            // The whole message must match exactly, not just its beginning.
            EXPECT_STREQ(e.what(), c.message) << c.text;
        }
    }
}

} // namespace
