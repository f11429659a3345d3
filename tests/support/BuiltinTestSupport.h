// Another function under a built-in's code while the object lives.
#pragma once

#include <cstdint>

#include "core/math/GMathEngine.h"

class ScopedBuiltin
{
public:
    // The initializer list reads the current function before the body registers the new one, so
    // nested objects on one code must end in reverse order.
    ScopedBuiltin(int32_t code, GBuiltinFunction function) : fCode(code), fSaved(GetBuiltinFunction(code))
    {
        RegisterBuiltinFunction(code, function);
    }
    ~ScopedBuiltin() { RegisterBuiltinFunction(fCode, fSaved); }
    ScopedBuiltin(const ScopedBuiltin&) = delete;
    ScopedBuiltin& operator=(const ScopedBuiltin&) = delete;

private:
    int32_t fCode;
    GBuiltinFunction fSaved;
};
