/*
 * Builds the German messages the tariff units share and opens their table files. Message turns a
 * UTF-8 pattern into Windows-1252 before FormatMessage fills in the args. UnreadableText is the
 * one text for a file that is no table. OpenIfThere wraps Open and rewrites any other failure on
 * opening into that text.
 */
#include "tariff/TableFile.h"

#include "dataset/DidoZazuz.h"
#include "dataset/TableName.h"
#include "framework/Exceptions.h"
#include "framework/Messages.h"
#include "text/Cp1252.h"

namespace tablefile {

std::string Message(const char *utf8Pattern, std::initializer_list<std::string_view> args)
{
    return FormatMessage(cp1252::fromUtf8(utf8Pattern), args);
}

std::string UnreadableText(const char *utf8What, const std::string &file)
{
    return Message("%s „%s“ lässt sich nicht lesen: die Datei ist keine Tabellendatei oder beschädigt.",
                   {cp1252::fromUtf8(utf8What), file});
}

void Open(TDidoZazuz &table, const std::string &file, bool readOnly, const char *utf8What)
{
    if (!IsValidTableName(file))
        throw EDatabaseError(UnreadableText(utf8What, file));
    table.SetTableName(file);
    table.SetReadOnly(readOnly);
    table.Open();
}

bool OpenIfThere(TDidoZazuz &table, const std::string &file, const char *utf8What)
{
    if (!TableNameExists(file))
        return false;
    try {
        Open(table, file, true, utf8What);
    } catch (const EDatabaseError &) {
        // An EDatabaseError already carries its own text, either UnreadableText from Open or the
        // engine's, so it passes on unchanged; any other Exception is rewritten.
        throw;
    } catch (const Exception &) {
        throw EDatabaseError(UnreadableText(utf8What, file));
    }
    return true;
}

} // namespace tablefile
