// The message of an exception a call raises, for comparing with a literal.
#pragma once

#include "tests/support/Text.h"

#include <string>

namespace testsupport {

// The message of the E that call raises, as UTF-8; "(nothing raised)" when it
// raises none.
template <class E, class F> std::string messageOf(F call)
{
    try {
        call();
    } catch (const E &e) {
        return u(e.Message());
    }
    return "(nothing raised)";
}

} // namespace testsupport
