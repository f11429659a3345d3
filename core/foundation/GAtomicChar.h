// A wide character that one thread writes while other threads read it,
// without a lock.  It reads and is set as the character it holds; a copy
// takes the value.
#pragma once

#include <atomic>

class GAtomicChar
{
public:
    explicit GAtomicChar(wchar_t value = 0) : fValue(value) {}
    GAtomicChar(const GAtomicChar& other) : fValue(other.Get()) {}
    GAtomicChar& operator=(const GAtomicChar& other)
    {
        Set(other.Get());
        return *this;
    }
    GAtomicChar& operator=(wchar_t value)
    {
        Set(value);
        return *this;
    }
    operator wchar_t() const { return Get(); }

    wchar_t Get() const { return fValue.load(std::memory_order_acquire); }
    void Set(wchar_t value) { fValue.store(value, std::memory_order_release); }

private:
    std::atomic<wchar_t> fValue;
};
