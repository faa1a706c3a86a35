/*
 * Parses a schema text into a Schema one line at a time. Each line loses its comment, and its
 * first word picks the handler for field, attribute or index; the handler checks the rest of the
 * line and appends to schema_. Attributes and indexes look up fields among those already appended,
 * so declaration order matters. Every failure throws Error carrying the current line_.
 */
#include "tools/mti/Schema.h"

#include "text/Cp1252.h"
#include "engine/Mt.h"
#include "tools/mti/Error.h"

#include <cstring>

namespace mti {

namespace {

// The position of a word here is the number stored in SchemaAttribute::kind; attributeKindName
// reads it back.
const char *const kKindNames[] = {"required", "default", "min", "max"};

bool isBlank(char c) { return c == ' ' || c == '\t'; }

std::string quoted(std::string_view text)
{
    std::string result = "'";
    result.append(text).append("'");
    return result;
}

// The line without its comment and its line break.
std::string_view stripComment(std::string_view line)
{
    // Drops the carriage return of a CRLF file, which splitting on line feeds leaves behind.
    if (!line.empty() && line.back() == '\r')
        line.remove_suffix(1);
    // A '#' counts only at the line start or after a blank, so "field Name S 40 # note" becomes
    // "field Name S 40 " while a '#' inside a word stays.
    for (size_t i = 0; i < line.size(); ++i)
        if (line[i] == '#' && (i == 0 || isBlank(line[i - 1])))
            return line.substr(0, i);
    return line;
}

// Splits off the next blank-separated word; empty at the end of the line.
std::string_view nextWord(std::string_view &rest)
{
    size_t start = 0;
    while (start < rest.size() && isBlank(rest[start]))
        ++start;
    size_t end = start;
    while (end < rest.size() && !isBlank(rest[end]))
        ++end;
    std::string_view word = rest.substr(start, end - start);
    // rest moves past the word, so the next call starts there; with only blanks left, both the
    // word and rest end empty.
    rest.remove_prefix(end);
    return word;
}

std::string_view trim(std::string_view text)
{
    while (!text.empty() && isBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

class Parser {
public:
    Schema parse(std::string_view text);

private:
    [[noreturn]] void fail(const std::string &message) const
    {
        throw Error("schema line " + std::to_string(line_) + ": " + message);
    }
    void checkName(std::string_view name) const;
    int fieldNamed(std::string_view name) const;
    void expectEnd(std::string_view rest) const;
    void field(std::string_view rest);
    void attribute(std::string_view rest);
    void index(std::string_view rest);

    Schema schema_;
    int line_ = 0;
};

Schema Parser::parse(std::string_view text)
{
    // A UTF-8 byte order mark is skipped so it cannot become part of the first keyword.
    if (text.substr(0, 3) == "\xEF\xBB\xBF")
        text.remove_prefix(3);
    while (!text.empty()) {
        ++line_;
        size_t end = text.find('\n');
        std::string_view rest = stripComment(text.substr(0, end));
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);

        std::string_view keyword = nextWord(rest);
        if (keyword.empty())
            continue;
        if (keyword == "field")
            field(rest);
        else if (keyword == "attribute")
            attribute(rest);
        else if (keyword == "index")
            index(rest);
        else
            fail(quoted(keyword) + " is no declaration (field, attribute or index)");
    }
    if (schema_.fields.empty())
        throw Error("the schema declares no fields");
    return schema_;
}

void Parser::checkName(std::string_view name) const
{
    // A name must come back unchanged from a round trip through Windows-1252, so a letter that
    // code page lacks is refused rather than replaced.
    if (!cp1252::isUtf8(name) || cp1252::toUtf8(cp1252::fromUtf8(name)) != name)
        fail("the name '" + std::string(name) + "' has characters that Windows-1252 cannot hold");
    // The length is counted in Windows-1252 bytes, so a letter such as 'ä' counts once though
    // UTF-8 spends two bytes on it.
    if (cp1252::fromUtf8(name).size() > MT_MAX_NAME)
        fail("the name '" + std::string(name) + "' is longer than 255 characters");
}

int Parser::fieldNamed(std::string_view name) const
{
    // Matches without regard to letter case, and only among fields from earlier lines. fail never
    // returns, so no return value is needed after the loop.
    for (size_t i = 0; i < schema_.fields.size(); ++i)
        if (cp1252::equalFolded(schema_.fields[i].name, name))
            return static_cast<int>(i);
    fail("no field named '" + std::string(name) + "' is declared above");
}

void Parser::expectEnd(std::string_view rest) const
{
    std::string_view extra = nextWord(rest);
    if (!extra.empty())
        fail("unexpected '" + std::string(extra) + "'");
}

void Parser::field(std::string_view rest)
{
    std::string_view name = nextWord(rest);
    std::string_view letter = nextWord(rest);
    std::string_view size = nextWord(rest);
    // Testing the letter also covers an empty name, because the name is the first word taken.
    if (letter.empty())
        fail("a field needs a name and a type letter");
    checkName(name);
    for (const SchemaField &other : schema_.fields)
        if (cp1252::equalFolded(other.name, name))
            fail("the field '" + std::string(name) + "' is declared twice");
    if (letter.size() != 1 || !std::strchr("ABCDEFGILMRS", letter[0]))
        fail(quoted(letter) + " is no type letter (A B C D E F G I L M R S)");

    SchemaField field{std::string(name), letter[0], 0};
    if (field.type == 'S') {
        if (size.empty())
            fail("the S field '" + field.name + "' needs its size");
        // Only up to three digits reach stoi, so stoi can neither throw nor overflow here. "40"
        // gives 40, while "1", "256" and "0040" fail.
        if (size.size() > 3 || size.find_first_not_of("0123456789") != std::string_view::npos ||
            std::stoi(std::string(size)) < 2 || std::stoi(std::string(size)) > 255)
            fail("the size of an S field is a number from 2 to 255, not '" + std::string(size) + "'");
        field.size = std::stoi(std::string(size));
    } else if (!size.empty()) {
        fail("only S fields take a size");
    }
    expectEnd(rest);
    schema_.fields.push_back(std::move(field));
}

void Parser::attribute(std::string_view rest)
{
    std::string_view name = nextWord(rest);
    std::string_view kindName = nextWord(rest);
    // The text is everything after the kind, trimmed, so it may hold blanks: "attribute Price
    // default 1 50" gives "1 50". Every kind needs a text, required included.
    std::string_view text = trim(rest);
    if (text.empty())
        fail("an attribute needs a field, a kind and a text");
    // The field is looked up before the kind is read, so an unknown field is reported ahead of an
    // unknown kind.
    SchemaAttribute attribute{fieldNamed(name), -1, std::string(text)};
    for (int kind = 0; kind < 4; ++kind)
        if (kindName == kKindNames[kind])
            attribute.kind = kind;
    if (attribute.kind < 0)
        fail(quoted(kindName) + " is no attribute kind (required, default, min or max)");
    if (!cp1252::isUtf8(text))
        fail("the attribute text is not valid UTF-8");
    // A field takes one attribute of each kind: a second default for the same field fails even
    // with another text.
    for (const SchemaAttribute &other : schema_.attributes)
        if (other.field == attribute.field && other.kind == attribute.kind)
            fail("the field '" + schema_.fields[attribute.field].name + "' has its " +
                 std::string(kindName) + " attribute twice");
    schema_.attributes.push_back(std::move(attribute));
}

void Parser::index(std::string_view rest)
{
    std::string_view name = nextWord(rest);
    std::string_view fields = nextWord(rest);
    std::string_view option = nextWord(rest);
    if (fields.empty())
        fail("an index needs a name and its fields");
    checkName(name);
    for (const SchemaIndex &other : schema_.indexes)
        if (cp1252::equalFolded(other.name, name))
            fail("the index '" + std::string(name) + "' is declared twice");

    SchemaIndex index{std::string(name), {}, false};
    for (;;) {
        // Splits the list at each ';': "Zone;Day" names two fields, and an empty part, as in
        // "Zone;", fails as an unknown field.
        size_t semicolon = fields.find(';');
        index.fields.push_back(fieldNamed(fields.substr(0, semicolon)));
        if (semicolon == std::string_view::npos)
            break;
        fields.remove_prefix(semicolon + 1);
    }
    if (index.fields.size() > MT_MAX_KEY_FIELDS)
        fail("an index has at most 16 fields");
    if (option == "nocase")
        index.caseInsensitive = true;
    else if (!option.empty())
        fail("unexpected '" + std::string(option) + "' (only nocase may follow the fields)");
    expectEnd(rest);
    schema_.indexes.push_back(std::move(index));
}

} // namespace

Schema parseSchema(std::string_view text)
{
    // A fresh parser for each call, so the line count and the schema start empty.
    return Parser().parse(text);
}

const char *attributeKindName(int kind)
{
    return kind >= 0 && kind < 4 ? kKindNames[kind] : "?";
}

} // namespace mti
