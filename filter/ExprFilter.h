// TExprFilter: a table's expression filter.  Activation has the parser build
// the tree of the table's Filter text, then prepares it once against the
// table's fields: it checks the operand kinds, converts each constant to its
// field's type and stores it in the tree, and marks partial and
// case-insensitive string comparisons.  Evaluate then decides for the table's
// current record whether it passes.
//
// Preparation and evaluation walk the tree in post-order over one evaluation
// stack (TStack), without recursion, so a chain of thousands of terms joined
// by OR costs no stack.  Every error of meaning is raised at activation;
// evaluation raises only what comparing two values can raise, and MayRaise
// tells whether that can happen at all.  The per-record walk does no parsing
// and converts no constant; once the stack has grown and each text field has
// been read once, it allocates nothing.  Fields are looked up by name for
// every record, never bound: a table makes new field objects each time it
// opens.
//
// Errors of activation are EDatabaseError without a component name:
//   "<name> is not a valid filter type"       a calculated or lookup field
//   "<text> is not a valid boolean data value." a boolean's text with no T or F
//   "<value> is not a valid data value"       True or False for a date field
//   "Filter expression error. <> operators not valid for null comparisons"
//   "Error in filter expression evaluation"   operands other than a field with
//                                             a constant or two results
// The parser's syntax errors, the table's field-not-found error, the text
// conversion errors of constants (EConvertError) and the variant errors of
// comparing two values pass as they are.
#pragma once

#include "filter/ExprParser.h"
#include "framework/Field.h"
#include "framework/Variant.h"

#include <cstdint>
#include <string_view>
#include <vector>

class TDataSet;

// One element of the evaluation stack.  A field or a constant refers to the
// value in its tree node, so the walk copies no text; an operator's boolean
// result is kept in Value.
struct TStackNode {
    TFilterNodeKind Kind = xnOperator;
    TVariant Value;
    const TVariant *Leaf = nullptr;

    // The field name, the constant or the result.
    const TVariant &value() const { return Leaf ? *Leaf : Value; }
};

// The evaluation stack.  It keeps every record it has made: Push makes one
// only when all are in use and otherwise refills the next, so a walk that is
// no deeper than an earlier one allocates nothing.
class TStack {
public:
    // An operator's result.
    void Push(TFilterNodeKind kind, const TVariant &value);
    // A field or a constant: refers to node's Value, which must outlive the
    // element.
    void PushLeaf(const TExprNode &node);
    // The top element; the reference holds until the next Push.
    const TStackNode &Pop();
    // Forgets the elements in use but keeps the records.
    void Reset() { FDepth = 0; }
    // Releases every record.
    void Clear();

    int Depth() const { return FDepth; }
    // Records held, in use or not.
    int Count() const { return static_cast<int>(FNodes.size()); }

private:
    TStackNode &next();

    std::vector<TStackNode> FNodes;
    int FDepth = 0;
};

// CompareFlags bits.
enum : uint32_t {
    cfCaseInsensitive = 1, // foCaseInsensitive
    cfPartial = 2,         // foNoPartialCompare not set
};

class TExprFilter {
public:
    // The filter of table, inactive.  It reads the table's Filter text and
    // FilterOptions at each activation and does not own the table.
    explicit TExprFilter(TDataSet &table);
    ~TExprFilter();

    TExprFilter(const TExprFilter &) = delete;
    TExprFilter &operator=(const TExprFilter &) = delete;

    // True drops any earlier tree, then parses and prepares the table's
    // current Filter text; an empty text leaves the filter inactive, and so
    // does an error, which passes to the caller.  False drops the tree.
    void SetActive(bool value);
    // A prepared tree is in force.
    bool Active() const { return FActive; }

    // Whether the table's current record passes: true while inactive.
    bool Evaluate();
    // Whether Evaluate may raise for some record, decided at preparation from
    // the fields' types and the converted constants: true as soon as one
    // comparison is not sure to compare every value cleanly (a text against
    // an auto-increment field, a boolean against a text field, a currency or
    // memo field, ...).  False while inactive.  Every comparison is computed
    // for every record, so a caller that skips records before Evaluate sees
    // them (the engine's filter key) may do so only when this is false.
    bool MayRaise() const { return FMayRaise; }

    // The flags of the last preparation.
    uint32_t CompareFlags() const { return FCompareFlags; }
    // Orders a and b by CompareFlags: whole texts, or at most length
    // characters when cfPartial is set and length is not negative; ASCII
    // letters folded to upper case when cfCaseInsensitive is set.  Bytes
    // compare unsigned; a text ends at its end or its first NUL, and the one
    // that ends first is the smaller.
    int CompareStrings(std::string_view a, std::string_view b, int32_t length) const;

    TExprParser &Parser() { return FParser; }
    const TStack &Stack() const { return FStack; }

private:
    // A node of a walk and whether its operands have been visited.
    struct TWalkStep {
        TExprNode *Node;
        bool OperandsDone;
    };

    void Prepare();
    void Unprepare();
    // Calls visit for every node of the tree under root in post-order (left
    // operand, right operand, node), without recursion.
    template <typename Visit> void Walk(TExprNode &root, Visit visit);
    // One node's step of preparation and of evaluation; the operands' results
    // are on the stack.
    void PrepareNode(TExprNode &node);
    void EvaluateNode(const TExprNode &node);
    // Pops the walk's one result and raises unless it is an operator's.
    bool FinalResult();
    // Pops the top element and raises unless it is an operator's result.
    bool PopResult();
    // Removes a trailing * from right and sets node's PartialLength.
    void MarkPartial(TExprNode &node, TVariant &right) const;
    TVariant ConvertConstant(const TVariant &value, TFieldType type) const;
    // The value of field for the current record, valid until the next call.
    const TVariant &FieldValue(const TField &field);
    // The relational or logical operator of node applied to left and right,
    // after the partial comparison.
    bool Apply(const TExprNode &node, const TVariant &left, const TVariant &right) const;

    TDataSet &FTable;
    TExprParser FParser;
    TStack FStack;
    std::vector<TWalkStep> FWalk; // the nodes a walk has still to visit
    bool FActive = false;
    bool FMayRaise = false;
    uint32_t FCompareFlags = cfPartial;
    // The last field value read by the walk: a text field's in FFieldText,
    // any other in FFieldValue.
    TVariant FFieldText;
    TVariant FFieldValue;
};
