// TExprParser: turns a table's filter text ("ID = 0",
// "Tarifzone = 'X' AND Tag = 'Y'") into a tree of TExprNode records:
// comparisons of a field with a constant, joined by AND, OR and NOT.
//
// The parser checks syntax only.  It looks up no field, checks no operand type
// and converts no constant: a name stays a name and a number stays the text it
// was written as.  The evaluator (TExprFilter) prepares the tree against the
// table's fields and raises the errors of meaning.
//
// Grammar, loosest binding first; keywords match without regard to the case of
// the ASCII letters:
//   or-expr     := and-expr { "OR" and-expr }            grouped from the left
//   and-expr    := not-expr { "AND" not-expr }           grouped from the left
//   not-expr    := [ "NOT" ] comparison                  NOT is not repeated
//   comparison  := primary [ relop primary ]             at most one relop
//   primary     := name | [bracketed name] | 'string' | number
//                | "NULL" | "True" | "False" | "(" or-expr ")"
//
// Every syntax error is an EDatabaseError with a German text and no component
// name in front.  A failed Parse leaves Root as it was and frees every node it
// made.
#pragma once

#include "framework/Variant.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

class TDataSet;

// The numbers are fixed: the evaluator and stored trees compare them.
enum TFilterNodeKind : uint8_t {
    xnField = 0,    // a field named by Value
    xnConstant = 1, // a constant: a string, True, False or null
    xnOperator = 2, // Operator applied to Left (and Right)
};

enum TFilterOperator : uint8_t {
    xoNone = 0, // leaves
    xoAnd = 1,
    xoOr = 2,
    xoNot = 3, // its only operand is Left
    xoLess = 4,
    xoLessEqual = 5,
    xoEqual = 6,
    xoGreaterEqual = 7,
    xoGreater = 8,
    xoNotEqual = 9,
};

// The kinds of token the scanner delivers.
enum TFilterToken : uint8_t {
    tokEnd = 0,
    tokName = 1,        // an identifier: a field name or a keyword
    tokBracketName = 2, // a field name in square brackets
    tokConstant = 3,    // a quoted string or a number, held as text
    tokOpenParen = 4,
    tokCloseParen = 5,
    tokEqual = 6,
    tokNotEqual = 7,
    tokGreaterEqual = 8,
    tokLessEqual = 9,
    tokGreater = 10,
    tokLess = 11,
};

// One node of the tree.  A node owns its operands.
struct TExprNode {
    TExprNode() = default;
    // Frees the operands without recursion: a chain of many thousand terms
    // is a tree as deep as it is long.
    ~TExprNode();
    TExprNode(const TExprNode &) = delete;
    TExprNode &operator=(const TExprNode &) = delete;

    TFilterNodeKind Kind = xnConstant;
    TFilterOperator Operator = xoNone;
    // xnField: the field name as a string; xnConstant: the constant (a string,
    // a boolean or null; preparation may convert it); xnOperator: empty.
    TVariant Value;
    // -1 when made; preparation sets it on comparison nodes.
    int32_t PartialLength = -1;
    std::unique_ptr<TExprNode> Left;  // the only operand of xoNot; nil in leaves
    std::unique_ptr<TExprNode> Right; // nil for xoNot and in leaves
};

class TExprParser {
public:
    // The parser reads dataSet's Filter text at each Parse; it does not own
    // the dataset.
    explicit TExprParser(TDataSet *dataSet);

    TExprParser(const TExprParser &) = delete;
    TExprParser &operator=(const TExprParser &) = delete;

    // Parses the dataset's current Filter text and stores the tree in Root,
    // replacing the one there.  On an error Root is not changed.
    void Parse();

    // The tree of the last successful Parse; nil before.  The evaluator may
    // change the nodes (preparation converts constants and sets lengths).
    TExprNode *Root() const { return FRoot.get(); }
    // Frees the tree; Root is nil afterwards.
    void ClearRoot() { FRoot.reset(); }

    // Makes a node with a copy of value, PartialLength -1 and the operands.
    static std::unique_ptr<TExprNode> NewNode(TFilterNodeKind kind, TFilterOperator op,
                                              const TVariant &value,
                                              std::unique_ptr<TExprNode> left,
                                              std::unique_ptr<TExprNode> right);

    // True when the current token is a name equal to keyword, ignoring the
    // case of the ASCII letters.
    bool TokenIs(const char *keyword) const;
    // The current token as messages show it: "leer" at the end of the text,
    // else its source text in single quotes.
    std::string DescribeToken() const;

    // The current token, for the messages and the tests of the scanner.
    TFilterToken Token() const { return FToken; }
    const std::string &TokenText() const { return FTokenText; }

    // Parentheses and NOT nest at most this deep; a deeper text is refused,
    // so the parser's recursion cannot exhaust the stack.  A chain of terms
    // joined by AND or OR is not nesting: it is read in a loop and may be of
    // any length, and every walk over the tree (preparation, evaluation,
    // destruction) runs without recursion.
    static constexpr int MaxDepth = 1000;
    // A string constant keeps at most this many characters.
    static constexpr size_t MaxStringLength = 256;

private:
    void NextToken();
    std::unique_ptr<TExprNode> ParseOr();
    std::unique_ptr<TExprNode> ParseAnd();
    std::unique_ptr<TExprNode> ParseNot();
    std::unique_ptr<TExprNode> ParseComparison();
    std::unique_ptr<TExprNode> ParsePrimary();
    // One more level of parentheses or NOT; raises beyond MaxDepth.
    void Enter();

    TDataSet *FDataSet;
    std::unique_ptr<TExprNode> FRoot;
    std::string FText;       // the parser's copy of the filter text
    size_t FCursor = 0;      // just behind the current token
    size_t FTokenStart = 0;  // where the current token begins
    std::string FTokenText;  // name, bracketed name, string content or number
    TFilterToken FToken = tokEnd;
    int FNesting = 0;        // parentheses and NOT around the current position
};
