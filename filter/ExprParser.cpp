#include "filter/ExprParser.h"

#include "framework/DataSet.h"
#include "framework/Exceptions.h"
#include "framework/Messages.h"
#include "text/Cp1252.h"

#include <algorithm>
#include <utility>
#include <vector>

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

TExprNode::~TExprNode()
{
    // The operands are taken over one node at a time, each emptied of its own
    // operands before it goes, so no destructor below this one recurses.
    if (!Left && !Right)
        return;
    std::vector<std::unique_ptr<TExprNode>> pending;
    pending.push_back(std::move(Left));
    pending.push_back(std::move(Right));
    while (!pending.empty()) {
        std::unique_ptr<TExprNode> node = std::move(pending.back());
        pending.pop_back();
        if (!node)
            continue;
        pending.push_back(std::move(node->Left));
        pending.push_back(std::move(node->Right));
    }
}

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
    std::unique_ptr<TExprNode> tree = ParseOr();
    if (FToken != tokEnd)
        Fail(Messages().filterBadEnd);
    // Only a complete parse replaces the tree; on any error above, the nodes
    // made so far are freed as the exception leaves their owners.
    FRoot = std::move(tree);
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

// A chain "a OR b OR c" is read by the loop, not by recursion, and grows the
// tree to the left: (a OR b) OR c.  Its length is therefore not limited.
std::unique_ptr<TExprNode> TExprParser::ParseOr()
{
    std::unique_ptr<TExprNode> result = ParseAnd();
    while (TokenIs("OR")) {
        NextToken();
        std::unique_ptr<TExprNode> right = ParseAnd();
        result = NewNode(xnOperator, xoOr, TVariant(), std::move(result), std::move(right));
    }
    return result;
}

std::unique_ptr<TExprNode> TExprParser::ParseAnd()
{
    std::unique_ptr<TExprNode> result = ParseNot();
    while (TokenIs("AND")) {
        NextToken();
        std::unique_ptr<TExprNode> right = ParseNot();
        result = NewNode(xnOperator, xoAnd, TVariant(), std::move(result), std::move(right));
    }
    return result;
}

std::unique_ptr<TExprNode> TExprParser::ParseNot()
{
    if (!TokenIs("NOT"))
        return ParseComparison();
    NextToken();
    Enter();
    std::unique_ptr<TExprNode> operand = ParseComparison();
    --FNesting;
    return NewNode(xnOperator, xoNot, TVariant(), std::move(operand), nullptr);
}

std::unique_ptr<TExprNode> TExprParser::ParseComparison()
{
    std::unique_ptr<TExprNode> left = ParsePrimary();
    if (!IsRelational(FToken))
        return left;
    const TFilterOperator op = RelationalOperator[FToken - tokEqual];
    NextToken();
    std::unique_ptr<TExprNode> right = ParsePrimary();
    return NewNode(xnOperator, op, TVariant(), std::move(left), std::move(right));
}

std::unique_ptr<TExprNode> TExprParser::ParsePrimary()
{
    std::unique_ptr<TExprNode> result;
    switch (FToken) {
    case tokName:
        if (TokenIs("NULL"))
            result = NewNode(xnConstant, xoNone, TVariant::Null(), nullptr, nullptr);
        else if (TokenIs("True"))
            result = NewNode(xnConstant, xoNone, TVariant(true), nullptr, nullptr);
        else if (TokenIs("False"))
            result = NewNode(xnConstant, xoNone, TVariant(false), nullptr, nullptr);
        else
            result = NewNode(xnField, xoNone, TVariant(FTokenText), nullptr, nullptr);
        break;
    case tokBracketName:
        result = NewNode(xnField, xoNone, TVariant(FTokenText), nullptr, nullptr);
        break;
    case tokConstant:
        result = NewNode(xnConstant, xoNone, TVariant(FTokenText), nullptr, nullptr);
        break;
    case tokOpenParen:
        Enter();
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

void TExprParser::Enter()
{
    // Each parenthesis costs a few frames of recursion; the limit keeps a
    // text of many '(' from exhausting the stack.  NOT counts as a level too,
    // so that the limit is how deeply a term may be enclosed.
    if (++FNesting > MaxDepth)
        Fail(Messages().filterTooDeep);
}
