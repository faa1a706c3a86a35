// Command-line options of the table tools (mti, tarif).
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace mti {

// Takes "NAME VALUE" or "NAME=VALUE" at args[i] into value, moving i onto the
// last argument used; false when args[i] is another option.  An option given
// twice or without its value is a usage error.
bool takeOption(const std::vector<std::string> &args, size_t &i, const std::string &name,
                std::optional<std::string> &value);

} // namespace mti
