#include "filter/ExprFilter.h"

#include "framework/Convert.h"
#include "framework/DataSet.h"
#include "framework/Exceptions.h"
#include "framework/Fields.h"

#include <algorithm>

namespace {

const char *const kEvaluationError = "Error in filter expression evaluation";
const char *const kNullComparison = "Filter expression error. <> operators not valid for null comparisons";

[[noreturn]] void evaluationError() { throw EDatabaseError(kEvaluationError); }

bool isOrdering(TFilterOperator op)
{
    return op == xoLess || op == xoLessEqual || op == xoGreaterEqual || op == xoGreater;
}

char upperAscii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// A value's text: the value itself when it is one, else its conversion kept
// in scratch.
std::string_view textOf(const TVariant &value, std::string &scratch)
{
    if (value.Type() == TVarType::String)
        return value.StringRef();
    scratch = value.ToString();
    return scratch;
}

// The text up to its first NUL.
std::string_view untilNul(std::string_view text) { return text.substr(0, text.find('\0')); }

// A boolean field's constant: any T makes it true, else any F false.
TVariant booleanFromText(const std::string &text)
{
    if (text.find_first_of("Tt") != std::string::npos)
        return TVariant(true);
    if (text.find_first_of("Ff") != std::string::npos)
        return TVariant(false);
    throw EDatabaseError(text + " is not a valid boolean data value.");
}

// Whether any value of a field of type compares with constant, as preparation
// left it, without an error: reading the field cannot fail and the value
// comparison needs no conversion that can.  Anything in doubt answers no.
bool comparesCleanly(TFieldType type, const TVariant &constant)
{
    // Null on either side is decided before any conversion.
    if (constant.IsNull())
        return type != ftCurrency && IsPlainFieldType(type);
    switch (constant.Type()) {
    case TVarType::String:
        // Text against text, or a prefix or case-insensitive comparison.  An
        // auto-increment value meets the text as a number: only a whole
        // number in digits reads the same in every locale.
        if (type == ftAutoInc) {
            int64_t number = 0;
            return TryStrToInt64(constant.StringRef(), number);
        }
        return type == ftString;
    case TVarType::Integer: return type == ftInteger;
    // An auto-increment value keeps a boolean keyword and compares with it as
    // an integer.
    case TVarType::Boolean: return type == ftBoolean || type == ftAutoInc;
    case TVarType::Float: return type == ftFloat;
    case TVarType::DateTime: return type == ftDate || type == ftTime || type == ftDateTime;
    // A currency field's stored number may lie beyond the currency's range,
    // and reading it then fails.
    default: return false;
    }
}

} // namespace

// ---- TStack -------------------------------------------------------------------------

TStackNode &TStack::next()
{
    if (FDepth == Count())
        FNodes.emplace_back();
    return FNodes[static_cast<size_t>(FDepth++)];
}

void TStack::Push(TFilterNodeKind kind, const TVariant &value)
{
    TStackNode &node = next();
    node.Kind = kind;
    node.Value = value;
    node.Leaf = nullptr;
}

void TStack::PushLeaf(const TExprNode &node)
{
    TStackNode &element = next();
    element.Kind = node.Kind;
    element.Leaf = &node.Value;
}

const TStackNode &TStack::Pop()
{
    // Only a malformed tree pops more than it pushed.
    if (FDepth == 0)
        evaluationError();
    return FNodes[static_cast<size_t>(--FDepth)];
}

void TStack::Clear()
{
    FNodes.clear();
    FNodes.shrink_to_fit();
    FDepth = 0;
}

// ---- TExprFilter: activation ----------------------------------------------------------

TExprFilter::TExprFilter(TDataSet &table) : FTable(table), FParser(&table) {}

TExprFilter::~TExprFilter() { Unprepare(); }

template <typename Visit> void TExprFilter::Walk(TExprNode &root, Visit visit)
{
    // Post-order without recursion: a node is met first with its operands
    // still to do, put back marked as ready, and its operands go on top of
    // it, the left one last so that it is done first.  A long chain of AND
    // or OR is a tree as deep as it is long; this costs it list entries, not
    // stack frames, and the list keeps its room from one record to the next.
    FWalk.clear();
    FWalk.push_back({&root, false});
    while (!FWalk.empty()) {
        const TWalkStep step = FWalk.back();
        FWalk.pop_back();
        if (step.Node->Kind != xnOperator || step.OperandsDone) {
            visit(*step.Node);
            continue;
        }
        FWalk.push_back({step.Node, true});
        if (step.Node->Right)
            FWalk.push_back({step.Node->Right.get(), false});
        if (step.Node->Left)
            FWalk.push_back({step.Node->Left.get(), false});
    }
}

void TExprFilter::SetActive(bool value)
{
    if (!value) {
        if (FActive) {
            Unprepare();
            FActive = false;
        }
        return;
    }
    if (FActive)
        SetActive(false);
    if (FTable.Filter().empty())
        return;
    try {
        Prepare();
    } catch (...) {
        Unprepare();
        throw;
    }
    FActive = true;
}

void TExprFilter::Prepare()
{
    const TFilterOptions options = FTable.FilterOptions();
    FCompareFlags = 0;
    if (options & foCaseInsensitive)
        FCompareFlags |= cfCaseInsensitive;
    if (!(options & foNoPartialCompare))
        FCompareFlags |= cfPartial;

    FMayRaise = false;
    FParser.Parse();
    FStack.Reset();
    Walk(*FParser.Root(), [this](TExprNode &node) { PrepareNode(node); });
    // The value for whatever record is current is of no use here.
    FinalResult();
}

void TExprFilter::Unprepare()
{
    FStack.Clear();
    FWalk.clear();
    FWalk.shrink_to_fit();
    FParser.ClearRoot();
    FMayRaise = false;
}

bool TExprFilter::FinalResult()
{
    if (FStack.Depth() != 1)
        evaluationError();
    return PopResult();
}

bool TExprFilter::PopResult()
{
    const TStackNode &result = FStack.Pop();
    if (result.Kind != xnOperator)
        evaluationError();
    return result.value().ToBoolean();
}

void TExprFilter::PrepareNode(TExprNode &node)
{
    if (node.Kind != xnOperator) {
        FStack.PushLeaf(node);
        return;
    }
    if (node.Operator == xoNot) {
        FStack.Push(xnOperator, !PopResult());
        return;
    }

    const TStackNode &r = FStack.Pop();
    const TStackNode &l = FStack.Pop();
    const TFilterNodeKind leftKind = l.Kind;
    const TFilterNodeKind rightKind = r.Kind;
    TVariant left;
    const TVariant *right = &r.value();
    TFieldType fieldType = ftUnknown;
    if (leftKind == xnField) {
        const std::string name = l.value().ToString();
        TField &field = FTable.FieldByName(name);
        if (field.FieldKind() != fkData)
            throw EDatabaseError(name + " is not a valid filter type");
        fieldType = field.DataType();
        left = field.AsVariant();
        TVariant constant = *right;
        if (fieldType == ftString && FCompareFlags != 0 && !constant.IsNull())
            MarkPartial(node, constant);
        // A comparison always has its right child; the converted constant
        // lives there for every evaluation to come.
        if (!node.Right)
            evaluationError();
        node.Right->Value = ConvertConstant(constant, fieldType);
        // A prefix or case-insensitive comparison reads the constant as text
        // for every record: convert it once here.
        if (node.PartialLength != -1 && !node.Right->Value.IsNull())
            node.Right->Value = TVariant(node.Right->Value.ToString());
        right = &node.Right->Value;
    } else {
        left = l.value();
    }

    const bool resultPair = leftKind == xnOperator && rightKind == xnOperator;
    const bool fieldWithConstant = leftKind == xnField && rightKind == xnConstant;
    if (!resultPair && !fieldWithConstant)
        evaluationError();
    if (right->IsNull() && isOrdering(node.Operator))
        throw EDatabaseError(kNullComparison);
    // Two results compare as booleans and never fail.
    if (fieldWithConstant && !comparesCleanly(fieldType, *right))
        FMayRaise = true;
    const bool result = Apply(node, left, *right);
    FStack.Push(xnOperator, result);
}

void TExprFilter::MarkPartial(TExprNode &node, TVariant &right) const
{
    std::string text = right.ToString();
    if (!text.empty() && text.back() == '*') {
        text.pop_back();
        node.PartialLength = static_cast<int32_t>(text.size());
        right = TVariant(std::move(text));
    } else if (FCompareFlags & cfCaseInsensitive) {
        node.PartialLength = -2;
    }
}

TVariant TExprFilter::ConvertConstant(const TVariant &value, TFieldType type) const
{
    if (value.IsNull())
        return value;
    if (value.Type() == TVarType::String) {
        const std::string text = value.ToString();
        switch (type) {
        case ftInteger: return TVariant(StrToInt(text));
        case ftBoolean: return booleanFromText(text);
        case ftFloat:
        case ftCurrency: return TVariant(StrToFloat(text));
        case ftDate:
        case ftTime:
        case ftDateTime: return TVariant::FromDateTime(StrToDateTime(text));
        default: return value;
        }
    }
    try {
        switch (type) {
        case ftInteger: return TVariant(value.ToInteger());
        case ftBoolean: return TVariant(value.ToBoolean());
        case ftFloat:
        case ftCurrency: return TVariant(value.ToFloat());
        case ftDate:
        case ftTime:
        case ftDateTime: return TVariant::FromDateTime(value.ToDateTime());
        default: return value;
        }
    } catch (const EVariantError &) {
        throw EDatabaseError(VarToStr(value) + " is not a valid data value");
    }
}

// ---- TExprFilter: evaluation ----------------------------------------------------------

bool TExprFilter::Evaluate()
{
    if (!FActive)
        return true;
    FStack.Reset();
    Walk(*FParser.Root(), [this](const TExprNode &node) { EvaluateNode(node); });
    return FinalResult();
}

void TExprFilter::EvaluateNode(const TExprNode &node)
{
    if (node.Kind != xnOperator) {
        FStack.PushLeaf(node);
        return;
    }
    bool result = false;
    if (node.Operator == xoNot) {
        result = !PopResult();
    } else {
        const TStackNode &r = FStack.Pop();
        const TStackNode &l = FStack.Pop();
        if (l.Kind == xnField) {
            const TField &field = FTable.FieldByName(l.value().StringRef());
            result = Apply(node, FieldValue(field), r.value());
        } else {
            result = Apply(node, l.value(), r.value());
        }
    }
    FStack.Push(xnOperator, result);
}

const TVariant &TExprFilter::FieldValue(const TField &field)
{
    // A text field is read into a kept value whose storage is reused, so that
    // a long text costs no allocation per record.
    if (const auto *text = dynamic_cast<const TStringField *>(&field)) {
        if (FFieldText.Type() != TVarType::String)
            FFieldText = TVariant(std::string());
        if (text->ReadString(FFieldText.StringRef()))
            return FFieldText;
        FFieldValue = TVariant::Null();
        return FFieldValue;
    }
    FFieldValue = field.AsVariant();
    return FFieldValue;
}

bool TExprFilter::Apply(const TExprNode &node, const TVariant &left, const TVariant &right) const
{
    switch (node.Operator) {
    case xoAnd: return left.ToBoolean() && right.ToBoolean();
    case xoOr: return left.ToBoolean() || right.ToBoolean();
    default: break;
    }

    // A prefix or case-insensitive text comparison stands in for the value
    // comparison; the operator then judges its result against zero.
    const bool partial = node.PartialLength != -1 && !left.IsNull() && !right.IsNull() &&
                         (node.PartialLength >= 0 || (FCompareFlags & cfCaseInsensitive));
    int order = 0;
    if (partial) {
        std::string leftScratch, rightScratch;
        order = CompareStrings(textOf(left, leftScratch), textOf(right, rightScratch),
                               node.PartialLength);
    } else {
        order = VarCompare(left, right);
    }
    switch (node.Operator) {
    case xoLess: return order < 0;
    case xoLessEqual: return order <= 0;
    case xoEqual: return order == 0;
    case xoGreaterEqual: return order >= 0;
    case xoGreater: return order > 0;
    case xoNotEqual: return order != 0;
    default: evaluationError();
    }
}

int TExprFilter::CompareStrings(std::string_view a, std::string_view b, int32_t length) const
{
    uint32_t flags = FCompareFlags;
    if (length < 0)
        flags &= ~uint32_t{cfPartial};
    a = untilNul(a);
    b = untilNul(b);
    if (flags & cfPartial) {
        a = a.substr(0, std::min(a.size(), static_cast<size_t>(length)));
        b = b.substr(0, std::min(b.size(), static_cast<size_t>(length)));
    }
    const bool fold = flags & cfCaseInsensitive;
    const size_t common = std::min(a.size(), b.size());
    for (size_t i = 0; i < common; ++i) {
        const auto x = static_cast<unsigned char>(fold ? upperAscii(a[i]) : a[i]);
        const auto y = static_cast<unsigned char>(fold ? upperAscii(b[i]) : b[i]);
        if (x != y)
            return x < y ? -1 : 1;
    }
    return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
}
