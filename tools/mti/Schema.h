// The schema file of "mti create": one declaration a line, '#' at the start
// of a line or after a blank starts a comment.
//
//   field NAME LETTER [SIZE]          SIZE: engine size, S fields only
//   attribute FIELD KIND TEXT         KIND: required, default, min or max
//   index NAME FIELD[;FIELD...] [nocase]
//
// Attributes and indexes name fields declared above them.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace mti {

// Names and texts are UTF-8, as written in the schema.
struct SchemaField {
    std::string name;
    char type = 0;
    int size = 0; // engine size of an S field, else 0
};

struct SchemaAttribute {
    int field = 0; // index into Schema::fields
    int kind = 0;  // MT_ATTR_
    std::string text;
};

struct SchemaIndex {
    std::string name;
    std::vector<int> fields;
    bool caseInsensitive = false;
};

struct Schema {
    std::vector<SchemaField> fields;
    std::vector<SchemaAttribute> attributes;
    std::vector<SchemaIndex> indexes;
};

// Throws Error "schema line N: ..." for the first fault.
Schema parseSchema(std::string_view text);

// The name of an attribute kind as the schema writes it.
const char *attributeKindName(int kind);

} // namespace mti
