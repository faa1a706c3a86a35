/*
 * Holds the framework's German message texts and calendar names in one table, built once from
 * UTF-8 literals converted to Windows-1252, and fills the %s and %d marks of such texts.
 * Messages() builds the table on its first call and returns that same instance on every later
 * call. FormatMessage does not read the table; it takes any pattern, usually one of the table's
 * entries.
 */
#include "framework/Messages.h"

#include "text/Cp1252.h"

namespace {

MessageTable buildTable()
{
    // Every literal below passes through this converter, so the source stays UTF-8 while each
    // stored string is Windows-1252; a text with ü or ß gets shorter in the conversion, since each
    // such letter becomes one byte.
    auto t = [](std::string_view utf8) { return cp1252::fromUtf8(utf8); };
    MessageTable m;
    m.invalidInteger = t("'%s' ist kein gültiger Integerwert");
    m.invalidFloat = t("'%s' ist kein gültiger Gleitkommawert");
    m.invalidDateTime = t("'%s' ist keine gültige Datums- und Uhrzeitangabe");
    m.invalidDate = t("'%s' ist kein gültiges Datum");
    m.invalidTime = t("'%s' ist keine gültige Uhrzeit");
    m.invalidDateEncode = t("Ungültiges Argument für Datumskodierung");
    m.invalidTimeEncode = t("Ungültiges Argument für Zeitkodierung");
    m.currencyOverflow = t("%s liegt außerhalb des Bereichs für Währungswerte");

    m.variantConvert = t("Variante des Typs (%s) konnte nicht in Typ (%s) konvertiert werden");
    m.variantOverflow = t("Überlauf bei Konvertierung einer Variante des Typs (%s) in Typ (%s)");
    m.variantInvalidOp = t("Ungültige Variant-Operation");
    m.variantArrayIndex = t("Index des Variant-Arrays außerhalb des gültigen Bereichs");

    m.operationAborted = t("Operation abgebrochen");
    m.unknownError = t("Unbekannter Fehler");

    m.resourceNotFound = t("Ressource %s nicht gefunden");
    m.iniFileWriteError = t("nach %s kann nicht geschrieben werden");

    m.duplicateComponentName = t("Eine Komponente mit der Bezeichnung %s existiert bereits");
    m.invalidComponentName = t("'%s' ist kein gültiger Komponentenname");

    m.datasetReadOnly = t("Eine Datenmenge, die nur zum Lesen ist, kann nicht geändert werden");
    m.notEditing = t("Datenmenge weder im Editier- noch im Einfügemodus");
    m.fieldRequired = t("Feld '%s' muß einen Wert haben");
    m.datasetEmpty = t("Operation bei leerer Datenmenge nicht ausführbar");
    m.recordNotFound = t("Datensatz nicht gefunden");
    m.fieldNotFound = t("Das Feld '%s' wurde nicht gefunden");
    m.datasetOpen = t("Operation bei geöffneter Datenmenge nicht ausführbar");
    m.datasetClosed = t("Operation bei geschlossener Datenmenge nicht ausführbar");
    m.invalidCalcType = t("Feld '%s' kann kein berechnetes oder Nachschlage-Feld sein");
    m.fieldTypeMismatch = t("Unterschiedliche Typen für Feld '%s'; erwartet: %s, gefunden: %s");
    m.fieldSizeMismatch = t("Unterschiedliche Größe für Feld '%s'; erwartet: %d, gefunden: %d");

    m.fieldReadOnly = t("Feld '%s' kann nicht verändert werden");
    m.fieldRangeError = t("%s ist kein gültiger Wert für Feld '%s'. Der erlaubte Bereich ist %s bis %s");
    m.fieldTypeConvert = t("Feld '%s' kann nicht als %s gelesen oder geschrieben werden");
    m.invalidBoolText = t("'%s' ist kein gültiger Wahrheitswert für Feld '%s'");
    m.lookupInfoMissing = t("Die Nachschlage-Angaben für Feld '%s' sind unvollständig");
    m.circularDataLink = t("Zirkuläre Datenverknüpfungen sind nicht erlaubt");
    m.fieldWithoutDataSet = t("Feld '%s' ist keiner Datenmenge zugeordnet");

    m.filterInvalidChar = t("Ungültiges Zeichen in Filterausdruck: '%s'");
    m.filterUnterminatedString = t("Nicht begrenzte String-Konstante");
    m.filterUnterminatedName = t("Nicht begrenzter Feldname");
    m.filterExpressionExpected = t("Ausdruck erwartet, jedoch %s vorgefunden");
    m.filterCloseParenExpected = t("')' erwartet, jedoch %s vorgefunden");
    m.filterBadEnd = t("Filterausdruck fehlerhaft abgeschlossen");
    m.filterTooDeep = t("Filterausdruck zu tief verschachtelt");

    // These are plain ASCII, so they skip the conversion. ToString and VarToStr return them for
    // booleans in English, although the rest of the table is German.
    m.trueText = "True";
    m.falseText = "False";

    const char *shortMonths[] = {"Jan", "Feb", "Mrz", "Apr", "Mai", "Jun",
                                 "Jul", "Aug", "Sep", "Okt", "Nov", "Dez"};
    const char *longMonths[] = {"Januar", "Februar", "März",     "April",   "Mai",      "Juni",
                                "Juli",   "August",  "September", "Oktober", "November", "Dezember"};
    const char *shortDays[] = {"So", "Mo", "Di", "Mi", "Do", "Fr", "Sa"};
    const char *longDays[] = {"Sonntag",    "Montag",  "Dienstag", "Mittwoch",
                              "Donnerstag", "Freitag", "Samstag"};
    // The source arrays have exactly the 12 and 7 entries the table's arrays hold, so one index
    // walks both; days start with Sunday, as FormatSettings expects.
    for (size_t i = 0; i < 12; ++i) {
        m.germanShortMonthNames[i] = t(shortMonths[i]);
        m.germanLongMonthNames[i] = t(longMonths[i]);
    }
    for (size_t i = 0; i < 7; ++i) {
        m.germanShortDayNames[i] = t(shortDays[i]);
        m.germanLongDayNames[i] = t(longDays[i]);
    }
    return m;
}

} // namespace

const MessageTable &Messages()
{
    // A function-local static is initialized once, on the first call, and C++ makes that
    // initialization thread-safe; later calls return the same table without rebuilding it.
    static const MessageTable table = buildTable();
    return table;
}

std::string FormatMessage(std::string_view pattern, std::initializer_list<std::string_view> args)
{
    std::string out;
    // The 32 extra bytes leave room for typical arguments, so most calls allocate only once.
    out.reserve(pattern.size() + 32);
    // Arguments are consumed strictly in order, one per %s or %d; %d also takes a string, so the
    // caller must format numbers itself.
    auto next = args.begin();
    for (size_t i = 0; i < pattern.size(); ++i) {
        char c = pattern[i];
        // A '%' as the last character has no mark after it and is copied as it is.
        if (c == '%' && i + 1 < pattern.size()) {
            char mark = pattern[i + 1];
            if (mark == '%') {
                out += '%';
                ++i;
                continue;
            }
            // A mark with no argument left, or an unknown letter such as %x, is copied literally.
            // For example, the pattern "'%s' fehlt %s" with args {"a"} gives "'a' fehlt %s";
            // arguments beyond the last mark are ignored.
            if ((mark == 's' || mark == 'd') && next != args.end()) {
                out += *next++;
                ++i;
                continue;
            }
        }
        out += c;
    }
    return out;
}
