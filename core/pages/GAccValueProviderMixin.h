// What an object offers the accessibility model: a single value or values
// by index, and whether each may be written.
#pragma once

#include "core/foundation/cppstring.h"

class GAccValueProviderMixin
{
public:
    virtual ~GAccValueProviderMixin();

    virtual cppstring GetValue() = 0;
    virtual cppstring GetValue(int index) = 0;
    // index -1 is the single value.
    virtual bool IsValueReadWritable(int index) = 0;
    virtual void SetValue(const cppstring& text) = 0;
    virtual void SetValue(const cppstring& text, int index) = 0;
};
