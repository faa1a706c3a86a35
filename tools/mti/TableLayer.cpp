/*
 * Opens table files through the table layer and turns its messages into UTF-8 Errors. Two scoped
 * classes install application-wide hooks for their lifetime and clear them in their destructors.
 * One answers every message box with OK. The other gathers reported exceptions so raise can throw
 * them after the work.
 */
#include "tools/mti/TableLayer.h"

#include "framework/Application.h"
#include "text/Cp1252.h"
#include "tools/mti/Error.h"

#include <algorithm>

namespace mti {

std::string messageOf(const Exception &error)
{
    return cp1252::toUtf8(error.Message());
}

QuietTableNames::QuietTableNames()
{
    Application.SetMessageBoxHook([](const std::string &, const std::string &, int) { return IDOK; });
}

QuietTableNames::~QuietTableNames()
{
    Application.SetMessageBoxHook({});
}

void openTable(TDidoZazuz &table, const std::string &file, bool readOnly, const FilterOptions &filter)
{
    try {
        table.SetReadOnly(readOnly);
        // A file that cannot be opened fails with the open's own message.
        const QuietTableNames quiet;
        table.SetTableName(enginePath(file));
        if (filter.text) {
            table.SetFilter(cp1252::fromUtf8(*filter.text));
            // ci and nopartial each add their flag; with neither, the options are 0.
            table.SetFilterOptions((filter.caseInsensitive ? foCaseInsensitive : 0u) |
                                   (filter.noPartialCompare ? foNoPartialCompare : 0u));
            table.SetFiltered(true);
        }
    } catch (const Exception &e) {
        throw Error(messageOf(e));
    }
    try {
        // EDatabaseError is caught first so that the engine's text on the handle becomes the
        // detail.
        table.Open();
    } catch (const EDatabaseError &e) {
        // The engine's own finding goes before the table layer's text.
        throw Error(messageOf(e), engineErrorText(table.Handle()));
    } catch (const Exception &e) {
        throw Error(messageOf(e));
    }
}

std::vector<FieldInfo> engineFields(const TDidoZazuz &table)
{
    std::vector<FieldInfo> fields;
    // Pairs definition i with engine field i, so both must follow the same order. A failing lookup
    // throws with the engine's text.
    for (int i = 0; i < table.FieldDefs().Count(); ++i) {
        FieldInfo field;
        field.name = table.FieldDefs()[i].Name();
        if (MtFieldInfo(table.Handle(), i, &field.offset, &field.size, &field.type) < 0)
            throw Error(engineErrorText(table.Handle()));
        fields.push_back(std::move(field));
    }
    return fields;
}

FilterFailures::FilterFailures()
{
    Application.SetExceptionReporter([this](const std::string &message) {
        if (std::find(FMessages.begin(), FMessages.end(), message) == FMessages.end())
            FMessages.push_back(message);
    });
}

FilterFailures::~FilterFailures()
{
    Application.SetExceptionReporter({});
}

void FilterFailures::raise() const
{
    if (FMessages.empty())
        return;
    std::string earlier;
    // All messages but the last are joined one per line. With A, B and C collected, C is the
    // message and A and B are the detail; with one message, the detail is empty.
    for (size_t i = 0; i + 1 < FMessages.size(); ++i) {
        if (i > 0)
            earlier.push_back('\n');
        earlier.append(cp1252::toUtf8(FMessages[i]));
    }
    throw Error(cp1252::toUtf8(FMessages.back()), earlier);
}

} // namespace mti
