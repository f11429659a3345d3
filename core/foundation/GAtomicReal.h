// A double that one thread writes while other threads read it, without a
// lock; a copy takes the value.
#pragma once

#include <atomic>

class GAtomicReal
{
public:
    GAtomicReal(double value = 0.0) : fValue(value) {}
    GAtomicReal(const GAtomicReal& other) : fValue(other.Get()) {}
    GAtomicReal& operator=(const GAtomicReal& other)
    {
        Set(other.Get());
        return *this;
    }

    double Get() const { return fValue.load(std::memory_order_acquire); }
    void Set(double value) { fValue.store(value, std::memory_order_release); }
    // Adds in one step and gives the new value.
    double Add(double delta)
    {
        double old = fValue.load(std::memory_order_relaxed);
        while (!fValue.compare_exchange_weak(old, old + delta, std::memory_order_acq_rel))
        {
        }
        return old + delta;
    }

private:
    std::atomic<double> fValue;
};
