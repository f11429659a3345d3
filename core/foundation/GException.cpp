/*
 * Turns a caught standard exception into a code: std::bad_alloc gets kExceptionCodeBadAlloc;
 * others, and null, keep 0.
 */
#include "core/foundation/GException.h"

#include <new>

GException::GException(const std::exception* failure) : fKind(kExceptionFromStandard)
{
    if (failure != nullptr && dynamic_cast<const std::bad_alloc*>(failure) != nullptr)
        fCode = kExceptionCodeBadAlloc;
}

GException::~GException() = default;
