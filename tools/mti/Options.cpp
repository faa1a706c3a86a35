/*
 * Matches one option at args[i], taking its value either from the next argument or from after an
 * equals sign, and rejects a repeat.
 */
#include "tools/mti/Options.h"

#include "tools/mti/Error.h"

namespace mti {

bool takeOption(const std::vector<std::string> &args, size_t &i, const std::string &name,
                std::optional<std::string> &value)
{
    std::string found;
    if (args[i] == name) {
        if (i + 1 >= args.size())
            throw UsageError(name + " needs a value");
        found = args[++i];
    } else if (args[i].rfind(name + "=", 0) == 0) {
        found = args[i].substr(name.size() + 1);
    } else {
        return false;
    }
    if (value)
        throw UsageError(name + " given twice");
    value = found;
    return true;
}

} // namespace mti
