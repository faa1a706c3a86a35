/*
 * Gives EAbort its aborted-operation message and lets Abort raise it.
 */
#include "framework/Exceptions.h"

#include "framework/Messages.h"

EAbort::EAbort() : Exception(Messages().operationAborted) {}

void Abort() { throw EAbort(); }
