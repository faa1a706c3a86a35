// TDidoZazuz: filtering.  The engine does the narrowing while it moves; the
// table registers two record tests with it at open (the handler's and the
// expression's), chooses which take part and switches the engine's filtering
// on and off.  Each test runs with the candidate in the filter buffer and the
// table in the filter state, so that the fields read the candidate.
#include "dataset/DidoZazuz.h"

#include "filter/ExprParser.h"
#include "framework/Messages.h"

#include <algorithm>
#include <cstring>

// ---- Property writers -----------------------------------------------------------------

void TDidoZazuz::SetFiltered(bool value)
{
    if (!Active()) {
        TDataSet::SetFiltered(value);
        return;
    }
    CheckBrowseMode();
    if (value != Filtered()) {
        // A failure leaves the stored value as it was.
        SwitchFilter(value);
        TDataSet::SetFiltered(value);
    }
    First();
}

void TDidoZazuz::SetFilter(const std::string &value)
{
    if (!Active() || !Filtered()) {
        TDataSet::SetFilter(value);
        return;
    }
    CheckBrowseMode();
    if (value == Filter())
        return;
    const std::string old = Filter();
    TDataSet::SetFilter(value);
    try {
        FExprFilter->SetActive(true);
    } catch (...) {
        // The old expression stays in force; the engine is not told anything.
        std::exception_ptr failure = std::current_exception();
        TDataSet::SetFilter(old);
        try {
            FExprFilter->SetActive(true);
        } catch (...) {
            // The first failure is the one the caller hears of.
        }
        std::rethrow_exception(failure);
    }
    ApplyEngineFilter();
    First();
}

void TDidoZazuz::SetFilterOptions(TFilterOptions value)
{
    if (!Active() || !Filtered()) {
        TDataSet::SetFilterOptions(value);
        return;
    }
    CheckBrowseMode();
    if (value == FilterOptions())
        return;
    TDataSet::SetFilterOptions(value);
    // The options are read when the tree is prepared.
    FExprFilter->SetActive(true);
    ApplyEngineFilter();
    First();
}

void TDidoZazuz::SetOnFilterRecord(TFilterRecordEvent value)
{
    if (!Active()) {
        TDataSet::SetOnFilterRecord(std::move(value));
        return;
    }
    CheckBrowseMode();
    TDataSet::SetOnFilterRecord(std::move(value));
    if (!Filtered())
        return;
    check(MtEnableFilter(FHandle, 0));
    check(MtSelectFilters(FHandle, eventFilterOn(), FExprFilterOn));
    PushFilterKey();
    check(MtEnableFilter(FHandle, 1));
    First();
}

// ---- Applying the filter --------------------------------------------------------------

// Runs inside the first fetch after opening, whose failures reach the caller
// as EDidoZazuzError; a text that does not parse keeps the filter language's
// own message there (RaiseEngineError passes a cause's message on).
void TDidoZazuz::ApplyPendingFilter()
{
    FFilterPending = false;
    if (!Filtered())
        return;
    SwitchFilter(true);
    check(MtFirst(FHandle));
}

void TDidoZazuz::SwitchFilter(bool on)
{
    FExprFilter->SetActive(on);
    FExprFilterOn = FExprFilter->Active();
    check(MtSelectFilters(FHandle, eventFilterOn(), FExprFilterOn));
    PushFilterKey();
    // On even when no test takes part: every record is then visible.
    check(MtEnableFilter(FHandle, on ? 1 : 0));
}

void TDidoZazuz::ApplyEngineFilter()
{
    FExprFilterOn = FExprFilter->Active();
    if (Filtered())
        check(MtEnableFilter(FHandle, 0));
    check(MtSelectFilters(FHandle, eventFilterOn(), FExprFilterOn));
    PushFilterKey();
    // Neither test taking part leaves the engine's filtering off.
    if (eventFilterOn() || FExprFilterOn)
        check(MtEnableFilter(FHandle, 1));
}

// The expression's top-level AND of exact equalities between a text or
// whole-number field and a constant becomes the engine's filter key: the
// storage then skips the records the expression would reject anyway.  Every
// record that passes is still judged, so the view is the same.
// A skipped record is never evaluated, so the key is used only when no
// comparison of the expression can raise: otherwise its error would show for
// some views and not for others.
//
// Where the key is the whole expression (equalities joined by AND, each with
// a constant that is not null), the expression's answer for a record is
// whether its key fields hold the key's values, and the record test compares
// those few bytes instead of evaluating the tree.
void TDidoZazuz::PushFilterKey()
{
    FKeyDecides = false;
    FKeyFields.clear();
    FKeyImage.assign(static_cast<size_t>(FImageSize), 0);
    std::vector<const TExprNode *> pending;
    if (FExprFilterOn && FExprFilter->Active() && !FExprFilter->MayRaise())
        pending.push_back(FExprFilter->Parser().Root());
    const bool judged = !pending.empty();
    size_t comparisons = 0;
    bool nullInKey = false;
    while (!pending.empty()) {
        const TExprNode *node = pending.back();
        pending.pop_back();
        if (node && node->Kind == xnOperator && node->Operator == xoAnd) {
            pending.push_back(node->Left.get());
            pending.push_back(node->Right.get());
            continue;
        }
        ++comparisons;
        if (!node || node->Kind != xnOperator)
            continue;
        // Prefix and case-insensitive comparisons are not exact equality.
        if (node->Operator != xoEqual || node->PartialLength != -1 || !node->Left || !node->Right ||
            node->Left->Kind != xnField || node->Right->Kind != xnConstant ||
            FKeyFields.size() == MT_MAX_KEY_FIELDS)
            continue;
        TField *field = FindField(node->Left->Value.StringRef());
        if (!field || field->FieldKind() != fkData || field->FieldNo() < 1)
            continue;
        const int32_t index = field->FieldNo() - 1;
        if (std::find(FKeyFields.begin(), FKeyFields.end(), index) != FKeyFields.end())
            continue;
        const TEngineField &engine = engineField(*field);
        const TVariant &value = node->Right->Value;
        uint8_t *at = FKeyImage.data() + engine.offset;
        if (value.IsNull()) {
            // How a null compares is the expression's to say.
            nullInKey = true;
            FKeyImage[static_cast<size_t>(index)] = 0;
        } else if (engine.type == 'S' && value.Type() == TVarType::String) {
            const std::string &text = value.StringRef();
            // A longer text matches no stored one; cutting it would match some.
            if (text.size() > static_cast<size_t>(engine.size - 1) || text.find('\0') != std::string::npos)
                continue;
            std::memcpy(at, text.data(), text.size());
            FKeyImage[static_cast<size_t>(index)] = 1;
        } else if ((engine.type == 'I' || engine.type == 'A') && value.Type() == TVarType::Integer) {
            int64_t number = value.ToInt64();
            if (number < INT32_MIN || number > INT32_MAX)
                continue;
            int32_t stored = static_cast<int32_t>(number);
            std::memcpy(at, &stored, sizeof stored);
            FKeyImage[static_cast<size_t>(index)] = 1;
        } else {
            continue;
        }
        FKeyFields.push_back(index);
    }
    check(MtSetFilterKey(FHandle, FKeyFields.data(), static_cast<int32_t>(FKeyFields.size()), FKeyImage.data()));
    // The key decides when every comparison of the expression became part of
    // it, none of them with a null.
    FKeyDecides = judged && comparisons == FKeyFields.size() && !nullInKey;
}

// The key's fields of image hold the key's values: not null, and the same
// number, or the same text up to its end (a text ends at its zero byte or the
// field's size).
bool TDidoZazuz::keyMatches(const uint8_t *image) const
{
    for (const int32_t index : FKeyFields) {
        const size_t i = static_cast<size_t>(index);
        // The key's values are never null.
        if (image[i] == 0)
            return false;
        const TEngineField &engine = FEngineFields[i];
        const auto *ours = reinterpret_cast<const char *>(image + engine.offset);
        const auto *wanted = reinterpret_cast<const char *>(FKeyImage.data() + engine.offset);
        if (engine.type == 'S' ? std::strncmp(ours, wanted, static_cast<size_t>(engine.size)) != 0
                               : std::memcmp(ours, wanted, sizeof(int32_t)) != 0)
            return false;
    }
    return true;
}

// ---- The record tests ------------------------------------------------------------------

int TDidoZazuz::EventFilterCallback(void *context, const void *image)
{
    return static_cast<TDidoZazuz *>(context)->filterFrame(image, false);
}

int TDidoZazuz::ExprFilterCallback(void *context, const void *image)
{
    auto *table = static_cast<TDidoZazuz *>(context);
    if (table->FKeyDecides && table->FExprFilterOn && table->FExprFilter->Active())
        return table->keyMatches(static_cast<const uint8_t *>(image)) ? 1 : 0;
    return table->filterFrame(image, true);
}

// One record test.  The expression starts from rejecting, the handler from
// accepting; a test that raises is shown and never handed to the engine, and
// the answer is what it was when the failure left the test.
int TDidoZazuz::filterFrame(const void *image, bool expression)
{
    bool accept = !expression;
    TDataSetState previous = SetTempState(dsFilter);
    std::fill(FFilterBuffer.begin(), FFilterBuffer.end(), uint8_t{0});
    std::memcpy(FFilterBuffer.data(), image, static_cast<size_t>(FImageSize));
    try {
        if (expression) {
            if (FExprFilterOn && FExprFilter->Active())
                accept = FExprFilter->Evaluate();
        } else if (OnFilterRecord()) {
            OnFilterRecord()(*this, accept);
        }
    } catch (...) {
        reportFilterFailure(std::current_exception());
    }
    RestoreState(previous);
    return accept ? 1 : 0;
}

void TDidoZazuz::reportFilterFailure(std::exception_ptr error)
{
    std::string message;
    try {
        std::rethrow_exception(error);
    } catch (const EAbort &) {
        return; // silent, as everywhere
    } catch (const Exception &e) {
        message = e.Message();
    } catch (const std::exception &e) {
        message = e.what();
    } catch (...) {
        message = Messages().unknownError;
    }
    if (FNavigationDepth > 0) {
        if (std::find(FShownFilterMessages.begin(), FShownFilterMessages.end(), message) !=
            FShownFilterMessages.end())
            return;
        FShownFilterMessages.push_back(message);
    }
    ReportException(error);
}

void TDidoZazuz::NavigationBegins()
{
    if (FNavigationDepth++ == 0)
        FShownFilterMessages.clear();
}

void TDidoZazuz::NavigationEnds()
{
    --FNavigationDepth;
}
