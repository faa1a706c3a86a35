// The table layer's own exception classes.  Both derive from the general
// Exception, not from EDatabaseError, so a handler for dataset refusals does
// not catch them.
#pragma once

#include "framework/Exceptions.h"

// A failure of the table engine, or a failure that broke off an engine step
// (a calculated-field handler that raised while a record was fetched).
class EDidoZazuzError : public Exception {
public:
    using Exception::Exception;
};

// A field's default text that cannot become a stored value.
class EMTBError : public Exception {
public:
    using Exception::Exception;
};
