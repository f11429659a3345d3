// Counts the allocations of the calling thread.  A sanitized build counts
// through the sanitizers' allocation hooks (installed once, for the
// process); any other build through the global allocation functions that
// AllocationCounting.cpp replaces in the programs that link it (the test
// programs).  kAllocationCounting tells whether the build has the hooks;
// where it has neither, Install answers false and the counter stays 0.
// Used by tests and benchmarks alike.
#pragma once

#include <cstddef>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
// The sanitizers' runtime has them; the compiler ships no header for them.
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*malloc_hook)(const volatile void*, size_t),
                                                         void (*free_hook)(const volatile void*));
constexpr bool kAllocationCounting = true;
#else
constexpr bool kAllocationCounting = false;
// True where the program links the replaced allocation functions.
bool AllocationFunctionsCount() __attribute__((weak));
#endif

class ThreadAllocationCounter
{
public:
    // False when the hooks could not be installed (or there are none).
    static bool Install()
    {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
        static const bool installed = __sanitizer_install_malloc_and_free_hooks(Count, Ignore) != 0;
        return installed;
#else
        return AllocationFunctionsCount != nullptr && AllocationFunctionsCount();
#endif
    }
    // Counting from 0 on this thread.
    static void Start()
    {
        Allocations() = 0;
        Counting() = true;
    }
    // Stops and gives the count; Resume goes on from it.
    static long Stop()
    {
        Counting() = false;
        return Allocations();
    }
    static void Resume() { Counting() = true; }
    // One allocation of this thread.
    static void Count(const volatile void*, size_t)
    {
        if (Counting())
            ++Allocations();
    }

private:
    static bool& Counting()
    {
        static thread_local bool counting = false;
        return counting;
    }
    static long& Allocations()
    {
        static thread_local long allocations = 0;
        return allocations;
    }
    static void Ignore(const volatile void*) {}
};
