// The filter parser: filter texts to trees, and to the exact messages of their
// syntax errors.  Texts in the tables are UTF-8 and reach the parser as
// Windows-1252, as a table's Filter property holds them.
#include "filter/ExprParser.h"

#include "framework/Exceptions.h"
#include "tests/filter/SmallStack.h"
#include "tests/framework/MemoryDataSet.h"
#include "tests/support/Text.h"

#include <gtest/gtest.h>

#include <string>

using testsupport::u;
using testsupport::w;

namespace {

const char *OperatorName(TFilterOperator op)
{
    switch (op) {
    case xoNone: return "None";
    case xoAnd: return "And";
    case xoOr: return "Or";
    case xoNot: return "Not";
    case xoLess: return "Lt";
    case xoLessEqual: return "Le";
    case xoEqual: return "Eq";
    case xoGreaterEqual: return "Ge";
    case xoGreater: return "Gt";
    case xoNotEqual: return "Ne";
    }
    return "?";
}

// A tree as one line of UTF-8: fields in brackets, string constants in quotes
// (unescaped), NULL, True, False, operators as Name(left,right) and Not(left).
// Breaks of the node invariants are reported as test failures on the way.
std::string Print(const TExprNode *node)
{
    if (!node)
        return "nil";
    EXPECT_EQ(node->PartialLength, -1);
    switch (node->Kind) {
    case xnField:
        EXPECT_EQ(node->Operator, xoNone);
        EXPECT_TRUE(!node->Left && !node->Right);
        EXPECT_EQ(node->Value.Type(), TVarType::String);
        return "[" + u(node->Value.ToString()) + "]";
    case xnConstant:
        EXPECT_EQ(node->Operator, xoNone);
        EXPECT_TRUE(!node->Left && !node->Right);
        switch (node->Value.Type()) {
        case TVarType::Null: return "NULL";
        case TVarType::Boolean: return node->Value.ToBoolean() ? "True" : "False";
        case TVarType::String: return "'" + u(node->Value.ToString()) + "'";
        default: ADD_FAILURE() << "constant of an unexpected type"; return "?";
        }
    case xnOperator:
        EXPECT_TRUE(node->Value.IsEmpty());
        EXPECT_NE(node->Left, nullptr);
        if (node->Operator == xoNot) {
            EXPECT_EQ(node->Right, nullptr);
            return "Not(" + Print(node->Left.get()) + ")";
        }
        return std::string(OperatorName(node->Operator)) + "(" + Print(node->Left.get()) + "," +
               Print(node->Right.get()) + ")";
    }
    ADD_FAILURE() << "unknown node kind " << int(node->Kind);
    return "?";
}

class ExprParserTest : public ::testing::Test {
protected:
    MemoryDataSet Table;
    TExprParser Parser{&Table};

    // Parses a program text (Windows-1252).
    void ParseRaw(const std::string &text)
    {
        Table.SetFilter(text);
        Parser.Parse();
    }
    // Parses a UTF-8 text and answers the tree printed.
    std::string Tree(const std::string &utf8)
    {
        ParseRaw(w(utf8));
        return Print(Parser.Root());
    }
    // Parses a UTF-8 text that must fail and answers its message as UTF-8.
    std::string Error(const std::string &utf8) { return ErrorRaw(w(utf8)); }
    std::string ErrorRaw(const std::string &text)
    {
        try {
            ParseRaw(text);
        } catch (const EDatabaseError &e) {
            return u(e.Message());
        }
        return "(parsed: " + Print(Parser.Root()) + ")";
    }
};

struct TreeCase {
    const char *text;
    const char *tree;
};

TEST_F(ExprParserTest, FilterTextsToTrees)
{
    const TreeCase cases[] = {
        {"ID = 0", "Eq([ID],'0')"},
        {"ID = 17", "Eq([ID],'17')"},
        {"ID = '5'", "Eq([ID],'5')"},
        {" Tarifzone = 'X' AND Tag = 'Y'", "And(Eq([Tarifzone],'X'),Eq([Tag],'Y'))"},
        {"\t\r\nID\t=\n1 ", "Eq([ID],'1')"},
        // Binding and grouping.
        {"A = 1 OR B = 2 AND C = 3", "Or(Eq([A],'1'),And(Eq([B],'2'),Eq([C],'3')))"},
        {"a = 1 or b = 2 and c = 3", "Or(Eq([a],'1'),And(Eq([b],'2'),Eq([c],'3')))"},
        {"A = 1 AND B = 2 OR C = 3", "Or(And(Eq([A],'1'),Eq([B],'2')),Eq([C],'3'))"},
        {"A = 1 OR B = 2 OR C = 3", "Or(Or(Eq([A],'1'),Eq([B],'2')),Eq([C],'3'))"},
        {"A = 1 AnD B = 2 aNd C = 3", "And(And(Eq([A],'1'),Eq([B],'2')),Eq([C],'3'))"},
        {"A = 1 AND (B = 2 OR C = 3)", "And(Eq([A],'1'),Or(Eq([B],'2'),Eq([C],'3')))"},
        {"NOT A = 1 AND B <> NULL", "And(Not(Eq([A],'1')),Ne([B],NULL))"},
        {"not (A = 1 or B = 2)", "Not(Or(Eq([A],'1'),Eq([B],'2')))"},
        {"((ID = 1))", "Eq([ID],'1')"},
        // The six relational operators; the second character belongs to the token.
        {"A < 1", "Lt([A],'1')"},
        {"A <= 1", "Le([A],'1')"},
        {"A = 1", "Eq([A],'1')"},
        {"A >= 1", "Ge([A],'1')"},
        {"A > 1", "Gt([A],'1')"},
        {"A <> 1", "Ne([A],'1')"},
        {"A<>'x'", "Ne([A],'x')"},
        {"ID<-1", "Lt([ID],'-1')"},
        // Numbers stay their text, unvalidated.
        {"ID = -5", "Eq([ID],'-5')"},
        {"Wert >= 1.5e3", "Ge([Wert],'1.5e3')"},
        {"Wert = 3.25", "Eq([Wert],'3.25')"},
        {"Wert = 1E+5", "Eq([Wert],'1E+5')"},
        {"Wert = 1-2", "Eq([Wert],'1-2')"},
        {"Wert = -", "Eq([Wert],'-')"},
        // Strings.
        {"Name = 'O''Brien'", "Eq([Name],'O'Brien')"},
        {"Name = ''", "Eq([Name],'')"},
        {"Name = ''''", "Eq([Name],''')"},
        {"Name = 'a AND b = ( [x'", "Eq([Name],'a AND b = ( [x')"},
        {"Name = 'Größe €'", "Eq([Name],'Größe €')"},
        // Names: bracketed names may hold anything but ']' and are never keywords.
        {"[Tarif zone] >= 'It''s'", "Ge([Tarif zone],'It's')"},
        {"[Tarif zone] = 'X'", "Eq([Tarif zone],'X')"},
        {"[NOT] = 1", "Eq([NOT],'1')"},
        {"[True] = True", "Eq([True],True)"},
        {"[Größe] = 1", "Eq([Größe],'1')"},
        {"[a'b(c] = 1", "Eq([a'b(c],'1')"},
        {"Ärger_2 = 1", "Eq([Ärger_2],'1')"},
        {"_x = 1", "Eq([_x],'1')"},
        {"þorn = 1", "Eq([þorn],'1')"}, // 0xFE, the last byte that starts a name
        // Keywords as primaries, in any letter case.
        {"B = null", "Eq([B],NULL)"},
        {"B = TRUE", "Eq([B],True)"},
        {"B = false", "Eq([B],False)"},
        {"B = Nulls", "Eq([B],[Nulls])"},
        {"ORDER = 1", "Eq([ORDER],'1')"},
        // Accepted here, refused by preparation.
        {"0 = ID", "Eq('0',[ID])"},
        {"A = B", "Eq([A],[B])"},
        {"ID", "[ID]"},
        {"True", "True"},
        {"(A = 1) = True", "Eq(Eq([A],'1'),True)"},
        {"OR", "[OR]"},
    };
    for (const TreeCase &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Tree(c.text), c.tree);
    }
}

struct ErrorCase {
    const char *text;
    const char *message;
};

TEST_F(ExprParserTest, SyntaxErrorsGiveTheirExactMessages)
{
    const ErrorCase cases[] = {
        {"Name = 'abc", "Nicht begrenzte String-Konstante"},
        {"Name = 'abc''", "Nicht begrenzte String-Konstante"},
        {"'", "Nicht begrenzte String-Konstante"},
        {"[Tarif zone = 'X'", "Nicht begrenzter Feldname"},
        {"[", "Nicht begrenzter Feldname"},
        {"Wert = 1,5", "Ungültiges Zeichen in Filterausdruck: ','"},
        {"A != 1", "Ungültiges Zeichen in Filterausdruck: '!'"},
        {"A = \"x\"", "Ungültiges Zeichen in Filterausdruck: '\"'"},
        {"A = 1 ; B = 2", "Ungültiges Zeichen in Filterausdruck: ';'"},
        {"A.B = 1", "Ungültiges Zeichen in Filterausdruck: '.'"},
        {"] = 1", "Ungültiges Zeichen in Filterausdruck: ']'"},
        {"A = €", "Ungültiges Zeichen in Filterausdruck: '€'"},
        {"A = ÿ", "Ungültiges Zeichen in Filterausdruck: 'ÿ'"},
        {"A = 5%", "Ungültiges Zeichen in Filterausdruck: '%'"},
        {"A = \x7f", "Ungültiges Zeichen in Filterausdruck: '\x7f'"},
        {"ID =", "Ausdruck erwartet, jedoch leer vorgefunden"},
        {"ID = )", "Ausdruck erwartet, jedoch ')' vorgefunden"},
        {"ID = <= 3", "Ausdruck erwartet, jedoch '<=' vorgefunden"},
        {"A =< 1", "Ausdruck erwartet, jedoch '<' vorgefunden"},
        {"A => 1", "Ausdruck erwartet, jedoch '>' vorgefunden"},
        {"NOT = 1", "Ausdruck erwartet, jedoch '=' vorgefunden"},
        {"   ", "Ausdruck erwartet, jedoch leer vorgefunden"},
        {"", "Ausdruck erwartet, jedoch leer vorgefunden"},
        {"A = 1 AND", "Ausdruck erwartet, jedoch leer vorgefunden"},
        {"A = 1 OR )", "Ausdruck erwartet, jedoch ')' vorgefunden"},
        {"()", "Ausdruck erwartet, jedoch ')' vorgefunden"},
        {"(ID = 1", "')' erwartet, jedoch leer vorgefunden"},
        {"(ID = 1   ", "')' erwartet, jedoch leer vorgefunden"},
        {"(ID = 1 'x'", "')' erwartet, jedoch ''x'' vorgefunden"},
        {"(ID = 1 [Tag]", "')' erwartet, jedoch '[Tag]' vorgefunden"},
        {"(ID = 1 Tag", "')' erwartet, jedoch 'Tag' vorgefunden"},
        {"ID = 1)", "Filterausdruck fehlerhaft abgeschlossen"},
        {"ID = 1 Tag = 2", "Filterausdruck fehlerhaft abgeschlossen"},
        {"A = 1 = 2", "Filterausdruck fehlerhaft abgeschlossen"},
        {"NOT NOT (A = 1)", "Filterausdruck fehlerhaft abgeschlossen"},
        {"Größe = 1", "Filterausdruck fehlerhaft abgeschlossen"},
        {"A = 1 XOR B = 2", "Filterausdruck fehlerhaft abgeschlossen"},
        {"Wert=007x", "Filterausdruck fehlerhaft abgeschlossen"},
    };
    for (const ErrorCase &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Error(c.text), c.message);
    }
}

TEST_F(ExprParserTest, ErrorsAreDatabaseErrors)
{
    Table.SetFilter("ID =");
    EXPECT_THROW(Parser.Parse(), EDatabaseError);
}

TEST_F(ExprParserTest, FailedParseKeepsTheTreeBefore)
{
    EXPECT_EQ(Parser.Root(), nullptr);
    EXPECT_EQ(Error("A = 1 AND (B = 2 OR C = 3"), "')' erwartet, jedoch leer vorgefunden");
    EXPECT_EQ(Parser.Root(), nullptr);

    ASSERT_EQ(Tree("A = 1"), "Eq([A],'1')");
    const TExprNode *before = Parser.Root();
    // Each failure stops after nodes were made; they are freed (ASan checks),
    // and Root still holds the last good tree.
    for (const char *bad : {"A = 1 AND B = 2 AND (C = 3 OR D = 4) X", "NOT A = 1 AND B = 'x",
                            "A = 1 OR B = 2 OR [C"}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(ParseRaw(bad), EDatabaseError);
        EXPECT_EQ(Parser.Root(), before);
        EXPECT_EQ(Print(Parser.Root()), "Eq([A],'1')");
    }
}

TEST_F(ExprParserTest, EachParseReadsTheCurrentFilterText)
{
    EXPECT_EQ(Tree("A = 1"), "Eq([A],'1')");
    // The parser copies the text: changing it afterwards changes nothing.
    Table.SetFilter("B = 2");
    EXPECT_EQ(Print(Parser.Root()), "Eq([A],'1')");
    Parser.Parse();
    EXPECT_EQ(Print(Parser.Root()), "Eq([B],'2')");
    Parser.ClearRoot();
    EXPECT_EQ(Parser.Root(), nullptr);
}

TEST_F(ExprParserTest, StringConstantsKeepTheirFirst256Characters)
{
    const std::string long300(300, 'a');
    EXPECT_EQ(Tree("Name = '" + long300 + "'"), "Eq([Name],'" + std::string(256, 'a') + "')");

    // A doubled quote counts as one character; the scan goes on to the real
    // closing quote and what follows still parses.
    const std::string text = "Name = '" + std::string(255, 'a') + "''bcd''e' AND B = 1";
    EXPECT_EQ(Tree(text),
              "And(Eq([Name],'" + std::string(255, 'a') + "''),Eq([B],'1'))");

    const std::string exact(256, 'z');
    EXPECT_EQ(Tree("Name = '" + exact + "'"), "Eq([Name],'" + exact + "')");
}

TEST_F(ExprParserTest, ScannerStateAfterParse)
{
    ParseRaw("A = 1");
    EXPECT_EQ(Parser.Token(), tokEnd);
    EXPECT_EQ(Parser.DescribeToken(), "leer");
    EXPECT_FALSE(Parser.TokenIs("A"));
}

TEST_F(ExprParserTest, TextEndsAtAZeroByte)
{
    ParseRaw(std::string("ID = 1\0 garbage)", 16));
    EXPECT_EQ(Print(Parser.Root()), "Eq([ID],'1')");
}

TEST_F(ExprParserTest, NestingDeeperThanTheLimitIsRefused)
{
    const int limit = TExprParser::MaxDepth;
    auto nested = [](int depth) {
        return std::string(depth, '(') + "A = 1" + std::string(depth, ')');
    };
    ParseRaw(nested(limit));
    EXPECT_EQ(Print(Parser.Root()), "Eq([A],'1')");
    EXPECT_EQ(ErrorRaw(nested(limit + 1)), "Filterausdruck zu tief verschachtelt");
    // Far beyond the limit: a message, not an exhausted stack.
    EXPECT_EQ(ErrorRaw(std::string(200000, '(')), "Filterausdruck zu tief verschachtelt");

    // NOT nests as a parenthesis does: "NOT (" is two levels.
    auto negated = [](int depth) {
        std::string text;
        for (int i = 0; i < depth; ++i)
            text += "NOT (";
        return text + "A = 1" + std::string(depth, ')');
    };
    ParseRaw(negated(limit / 2));
    EXPECT_EQ(Parser.Root()->Operator, xoNot);
    EXPECT_EQ(ErrorRaw(negated(limit / 2 + 1)), "Filterausdruck zu tief verschachtelt");
    // The limit counts what encloses a term, not how many terms there are.
    ParseRaw("NOT (A = 1) AND " + nested(limit) + " OR " + nested(limit));
    EXPECT_EQ(Parser.Root()->Operator, xoOr);
}

// A program builds "ID = 1 OR ID = 2 OR ..." from a list: the chain is flat,
// however long, and neither parsing it nor freeing its tree recurses per term
// (the small stack would overflow at once).
TEST_F(ExprParserTest, ALongFlatChainParsesToTheLeftGroupedTree)
{
    const int terms = 100000;
    std::string text = "ID = 1";
    for (int i = 2; i <= terms; ++i)
        text += (i % 2 ? " OR ID = " : " or ID = ") + std::to_string(i);
    Table.SetFilter(text);
    filtertest::runOnSmallStack([&] {
        Parser.Parse();
        // (((1 OR 2) OR 3) ... OR n): the left spine holds the ORs, each
        // right operand is the next comparison, from the last one back.
        const TExprNode *node = Parser.Root();
        for (int i = terms; i >= 2; --i) {
            ASSERT_EQ(node->Operator, xoOr) << i;
            ASSERT_EQ(Print(node->Right.get()), "Eq([ID],'" + std::to_string(i) + "')");
            node = node->Left.get();
        }
        EXPECT_EQ(Print(node), "Eq([ID],'1')");
        Parser.ClearRoot();
        EXPECT_EQ(Parser.Root(), nullptr);

        // A failing parse frees the long tree it had made so far.
        Table.SetFilter(text + " AND (ID = 0");
        EXPECT_EQ(ErrorRaw(Table.Filter()), "')' erwartet, jedoch leer vorgefunden");
        Table.SetFilter(text + " AND ID = 0");
        Parser.Parse();
        EXPECT_EQ(Parser.Root()->Operator, xoOr);
        EXPECT_EQ(Print(Parser.Root()->Right.get()), "And(Eq([ID],'100000'),Eq([ID],'0'))");
    });
}

TEST(ExprParserNode, NewNodeCopiesTheValueAndResetsPartialLength)
{
    TVariant value("Tarifzone");
    auto node = TExprParser::NewNode(xnField, xoNone, value, nullptr, nullptr);
    EXPECT_EQ(node->Kind, xnField);
    EXPECT_EQ(node->Operator, xoNone);
    EXPECT_EQ(node->PartialLength, -1);
    value = TVariant("changed");
    EXPECT_EQ(node->Value.ToString(), "Tarifzone");

    auto constant = TExprParser::NewNode(xnConstant, xoNone, TVariant("X"), nullptr, nullptr);
    auto op = TExprParser::NewNode(xnOperator, xoEqual, TVariant(), std::move(node),
                                   std::move(constant));
    EXPECT_EQ(Print(op.get()), "Eq([Tarifzone],'X')");
}

} // namespace
