// TDidoZazuz: key search, locate, lookup and the find operations.  The
// engine does each search; the table writes the key into the filter buffer
// and brings its window into line afterwards.
#include "dataset/DidoZazuz.h"

#include <cstring>

namespace {

// Assigns one key value: null clears the field, so that the engine is asked
// for a null field rather than an empty one.
void assignKey(TField &field, const TVariant &value)
{
    if (value.IsNull())
        field.Clear();
    else
        field.SetAsVariant(value);
}

} // namespace

bool TDidoZazuz::KeySearch(const std::string &keyFields, const TVariant &keyValues,
                           TKeySearchOptions options, bool moveCursor)
{
    CheckBrowseMode();
    // Whatever the engine does, its position no longer matches the window.
    CursorPosChanged();

    const std::vector<TField *> fields = FieldList(keyFields);
    std::vector<int32_t> numbers;
    for (const TField *field : fields) {
        if (field->FieldKind() != fkData)
            throw EDatabaseError(field->FieldName() + " is not a valid locate field.");
        numbers.push_back(field->FieldNo() - 1);
    }

    TCommand step(*this);
    const TDataSetState previous = SetTempState(dsFilter);
    try {
        BlankRecord(FFilterBuffer.data());
        if (fields.size() == 1) {
            assignKey(*fields[0], keyValues);
        } else {
            for (size_t i = 0; i < fields.size(); ++i)
                assignKey(*fields[i], keyValues[i]);
        }

        int32_t partialLength = 0;
        if ((options & ksPartialKey) && !fields.empty() && fields.back()->DataType() == ftString)
            partialLength = static_cast<int32_t>(fields.back()->AsString().size());

        const bool caseInsensitive = (options & ksCaseInsensitive) != 0;
        MtKeyDescriptor key{};
        const auto count = static_cast<int32_t>(numbers.size());
        check(MtPrepareKey(FHandle, numbers.data(), count, !caseInsensitive, &key));
        const bool found = check(MtSearchKey(FHandle, numbers.data(), count, FFilterBuffer.data(), &key,
                                             partialLength, caseInsensitive, moveCursor)) == 1;
        if (moveCursor)
            FEdge = edgeNone;
        RestoreState(previous);
        return found;
    } catch (...) {
        RestoreState(previous);
        throw;
    }
}

bool TDidoZazuz::LocateKey(const std::string &keyFields, const TVariant &keyValues,
                           TKeySearchOptions options)
{
    if (BeforeScroll)
        BeforeScroll(*this);
    const bool found = KeySearch(keyFields, keyValues, options, true);
    if (found) {
        Resync(rmExact | rmCenter);
        if (AfterScroll)
            AfterScroll(*this);
    }
    return found;
}

TVariant TDidoZazuz::LookupValues(const std::string &keyFields, const TVariant &keyValues,
                                  const std::string &resultFields)
{
    if (!KeySearch(keyFields, keyValues, 0, false))
        return TVariant::Null();
    // The match's image is in the filter buffer; its lookup and calculated
    // fields are computed there, and every result is read from there.
    TRecordBuffer match = FFilterBuffer.data();
    takeIdentityFromImage(match);
    CalculateFields(match);
    const TDataSetState previous = SetTempState(dsCalcFields);
    try {
        TVariant result = FieldValues(resultFields);
        RestoreState(previous);
        return result;
    } catch (...) {
        RestoreState(previous);
        throw;
    }
}

// The engine copies a looked-up record's image, not its identity: the key
// buffer still reads as a record being inserted, whose blobs are the new
// record's.  A blob field with content holds the record's identity in its
// reference, and the buffer takes it as its record number and bookmark data,
// so its blob streams open the match's content.  Without such a field every
// blob of the match is empty, as the new record's are.
void TDidoZazuz::takeIdentityFromImage(TRecordBuffer buffer)
{
    for (size_t i = 0; i < FEngineFields.size(); ++i) {
        const TEngineField &field = FEngineFields[i];
        const bool blob = field.type == 'L' || field.type == 'G' || field.type == 'M' || field.type == 'E';
        if (!blob || buffer[i] == 0)
            continue;
        const int32_t identity = readInt32(buffer + field.offset);
        if (identity <= 0)
            continue;
        std::memcpy(buffer + FInfoOffset, &identity, sizeof identity);
        const int32_t bookmark[2] = {identity, identity};
        WriteBookmarkData(buffer, bookmark);
        return;
    }
}

bool TDidoZazuz::FindFiltered(bool restart, bool forward)
{
    CheckBrowseMode();
    if (BeforeScroll)
        BeforeScroll(*this);
    SetFound(false);
    UpdateCursorPos();
    CursorPosChanged();

    TCommand step(*this);
    const bool borrowed = !Filtered();
    if (borrowed) {
        // The filter takes part for this search only, as the expression and
        // the handler stand.
        FExprFilter->SetActive(true);
    }
    std::exception_ptr failure;
    try {
        if (borrowed)
            ApplyEngineFilter();
        if (restart)
            check(forward ? MtFirst(FHandle) : MtLast(FHandle));
        else
            check(forward ? MtNext(FHandle) : MtPrior(FHandle));
        FEdge = edgeNone;
    } catch (...) {
        failure = std::current_exception();
    }
    if (borrowed) {
        const int result = MtEnableFilter(FHandle, 0);
        FExprFilter->SetActive(false);
        FExprFilterOn = false;
        if (!failure && result < 0)
            RaiseEngineError();
    }
    if (failure)
        std::rethrow_exception(failure);

    const bool found = check(MtFound(FHandle)) == 1;
    SetFound(found);
    if (found) {
        Resync(rmExact | rmCenter);
        if (AfterScroll)
            AfterScroll(*this);
    }
    return found;
}
