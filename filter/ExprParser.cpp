#include "filter/ExprParser.h"

#include "framework/DataSet.h"
#include "framework/Exceptions.h"
#include "framework/Messages.h"
#include "text/Cp1252.h"

#include <algorithm>
#include <utility>

namespace {

[[noreturn]] void Fail(const std::string &message)
{
    throw EDatabaseError(message);
}

bool IsDigit(unsigned char c) { return c >= '0' && c <= '9'; }
bool IsAsciiLetter(unsigned char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// The relational tokens tokEqual .. tokLess as operators, by token code.
constexpr TFilterOperator RelationalOperator[6] = {
    xoEqual, xoNotEqual, xoGreaterEqual, xoLessEqual, xoGreater, xoLess,
};

bool IsRelational(TFilterToken token) { return token >= tokEqual && token <= tokLess; }

} // namespace

TExprParser::TExprParser(TDataSet *dataSet) : FDataSet(dataSet) {}

void TExprParser::Parse()
{
    // The text ends at its first zero byte, as the scanner's end of text.
    FText = FDataSet ? FDataSet->Filter() : std::string();
    FText.resize(std::min(FText.size(), FText.find('\0')));
    FCursor = 0;
    FTokenStart = 0;
    FNesting = 0;
    NextToken();
    TParsed tree = ParseOr();
    if (FToken != tokEnd)
        Fail(Messages().filterBadEnd);
    // Only a complete parse replaces the tree; on any error above, the nodes
    // made so far are freed as the exception leaves their owners.
    FRoot = std::move(tree.Node);
}

std::unique_ptr<TExprNode> TExprParser::NewNode(TFilterNodeKind kind, TFilterOperator op,
                                                const TVariant &value,
                                                std::unique_ptr<TExprNode> left,
                                                std::unique_ptr<TExprNode> right)
{
    auto node = std::make_unique<TExprNode>();
    node->Kind = kind;
    node->Operator = op;
    node->Value = value;
    node->PartialLength = -1;
    node->Left = std::move(left);
    node->Right = std::move(right);
    return node;
}

bool TExprParser::TokenIs(const char *keyword) const
{
    return FToken == tokName && cp1252::equalFolded(FTokenText, keyword);
}

std::string TExprParser::DescribeToken() const
{
    if (FTokenStart == FCursor)
        return "leer";
    std::string text = "'";
    text.append(FText, FTokenStart, FCursor - FTokenStart);
    text += '\'';
    return text;
}

void TExprParser::NextToken()
{
    // The byte at i, or 0 at and beyond the end of the text.
    auto at = [this](size_t i) -> unsigned char {
        return i < FText.size() ? static_cast<unsigned char>(FText[i]) : 0;
    };

    FTokenText.clear();
    size_t p = FCursor;
    while (at(p) >= 1 && at(p) <= 32)
        ++p;
    FTokenStart = p;

    const unsigned char c = at(p);
    if (c == 0) {
        FToken = tokEnd; // no advance: every further call answers tokEnd again
    } else if (c == '\'') {
        ++p;
        for (;;) {
            if (p >= FText.size())
                Fail(Messages().filterUnterminatedString);
            if (FText[p] == '\'') {
                if (at(p + 1) != '\'')
                    break;
                ++p; // a doubled quote stands for one
            }
            // The rest of an overlong constant is scanned and dropped.
            if (FTokenText.size() < MaxStringLength)
                FTokenText += FText[p];
            ++p;
        }
        ++p; // the closing quote
        FToken = tokConstant;
    } else if (c == '(') {
        ++p;
        FToken = tokOpenParen;
    } else if (c == ')') {
        ++p;
        FToken = tokCloseParen;
    } else if (c == '-' || IsDigit(c)) {
        // A number stays the text as written; preparation converts it.
        ++p;
        while (IsDigit(at(p)) || at(p) == '+' || at(p) == '-' || at(p) == '.' || at(p) == 'E' ||
               at(p) == 'e')
            ++p;
        FTokenText = FText.substr(FTokenStart, p - FTokenStart);
        FToken = tokConstant;
    } else if (c == '<') {
        ++p;
        if (at(p) == '=') {
            ++p;
            FToken = tokLessEqual;
        } else if (at(p) == '>') {
            ++p;
            FToken = tokNotEqual;
        } else {
            FToken = tokLess;
        }
    } else if (c == '=') {
        ++p;
        FToken = tokEqual;
    } else if (c == '>') {
        ++p;
        if (at(p) == '=') {
            ++p;
            FToken = tokGreaterEqual;
        } else {
            FToken = tokGreater;
        }
    } else if (IsAsciiLetter(c) || c == '_' || (c >= 0x81 && c <= 0xFE)) {
        // The first character may be any letter of the code page; the rest
        // of an unbracketed name is ASCII letters, digits and '_'.
        ++p;
        while (IsAsciiLetter(at(p)) || IsDigit(at(p)) || at(p) == '_')
            ++p;
        FTokenText = FText.substr(FTokenStart, p - FTokenStart);
        FToken = tokName;
    } else if (c == '[') {
        const size_t close = FText.find(']', p + 1);
        if (close == std::string::npos)
            Fail(Messages().filterUnterminatedName);
        FTokenText = FText.substr(p + 1, close - p - 1);
        p = close + 1;
        FToken = tokBracketName;
    } else {
        Fail(FormatMessage(Messages().filterInvalidChar, {std::string_view(FText).substr(p, 1)}));
    }
    FCursor = p;
}

TExprParser::TParsed TExprParser::Join(TFilterOperator op, TParsed left, TParsed right)
{
    const int depth = std::max(left.Depth, right.Depth) + 1;
    if (depth > MaxDepth)
        Fail(Messages().filterTooDeep);
    return {NewNode(xnOperator, op, TVariant(), std::move(left.Node), std::move(right.Node)),
            depth};
}

TExprParser::TParsed TExprParser::ParseOr()
{
    TParsed result = ParseAnd();
    while (TokenIs("OR")) {
        NextToken();
        TParsed right = ParseAnd();
        result = Join(xoOr, std::move(result), std::move(right));
    }
    return result;
}

TExprParser::TParsed TExprParser::ParseAnd()
{
    TParsed result = ParseNot();
    while (TokenIs("AND")) {
        NextToken();
        TParsed right = ParseNot();
        result = Join(xoAnd, std::move(result), std::move(right));
    }
    return result;
}

TExprParser::TParsed TExprParser::ParseNot()
{
    if (!TokenIs("NOT"))
        return ParseComparison();
    NextToken();
    return Join(xoNot, ParseComparison(), TParsed{});
}

TExprParser::TParsed TExprParser::ParseComparison()
{
    TParsed left = ParsePrimary();
    if (!IsRelational(FToken))
        return left;
    const TFilterOperator op = RelationalOperator[FToken - tokEqual];
    NextToken();
    TParsed right = ParsePrimary();
    return Join(op, std::move(left), std::move(right));
}

TExprParser::TParsed TExprParser::ParsePrimary()
{
    TParsed result;
    switch (FToken) {
    case tokName:
        if (TokenIs("NULL"))
            result.Node = NewNode(xnConstant, xoNone, TVariant::Null(), nullptr, nullptr);
        else if (TokenIs("True"))
            result.Node = NewNode(xnConstant, xoNone, TVariant(true), nullptr, nullptr);
        else if (TokenIs("False"))
            result.Node = NewNode(xnConstant, xoNone, TVariant(false), nullptr, nullptr);
        else
            result.Node = NewNode(xnField, xoNone, TVariant(FTokenText), nullptr, nullptr);
        result.Depth = 1;
        break;
    case tokBracketName:
        result.Node = NewNode(xnField, xoNone, TVariant(FTokenText), nullptr, nullptr);
        result.Depth = 1;
        break;
    case tokConstant:
        result.Node = NewNode(xnConstant, xoNone, TVariant(FTokenText), nullptr, nullptr);
        result.Depth = 1;
        break;
    case tokOpenParen:
        // Each open parenthesis costs a few frames of recursion; the depth
        // limit keeps a text of many '(' from exhausting the stack.
        if (++FNesting > MaxDepth)
            Fail(Messages().filterTooDeep);
        NextToken();
        result = ParseOr();
        if (FToken != tokCloseParen)
            Fail(FormatMessage(Messages().filterCloseParenExpected, {DescribeToken()}));
        --FNesting;
        break;
    default:
        Fail(FormatMessage(Messages().filterExpressionExpected, {DescribeToken()}));
    }
    NextToken();
    return result;
}
