/*
 * Builds one CSV record: a comma between values, nothing for a null, the bare text when it needs
 * no quotes, otherwise the text in quotes with each quote doubled, then CRLF.
 */
#include "text/Csv.h"

namespace csv {

std::string line(const std::vector<std::optional<std::string>> &values)
{
    std::string line;
    for (size_t i = 0; i < values.size(); ++i) {
        if (i)
            line.push_back(',');
        if (!values[i])
            continue;
        const std::string &text = *values[i];
        // An empty text takes the quoted path, so it is written as "" and differs from a null:
        // {null, "", "a,b"} gives ,"","a,b" and CRLF.
        if (!text.empty() && text.find_first_of(",\"\r\n") == std::string::npos) {
            line.append(text);
            continue;
        }
        line.push_back('"');
        for (char c : text) {
            if (c == '"')
                line.push_back('"');
            line.push_back(c);
        }
        line.push_back('"');
    }
    line.append("\r\n");
    return line;
}

} // namespace csv
