// The global allocation functions of a test program built without the
// sanitizers: each counts for ThreadAllocationCounter, then takes its
// memory from malloc (a sanitized build counts through its hooks instead).
#include "tests/support/AllocationCounting.h"

#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
#include <cstdlib>
#include <new>

bool AllocationFunctionsCount() { return true; }

namespace
{
void* CountedAllocation(std::size_t size)
{
    ThreadAllocationCounter::Count(nullptr, size);
    return std::malloc(size == 0 ? 1 : size);
}

void* CountedAllocationOrThrow(std::size_t size)
{
    void* memory = CountedAllocation(size);
    if (memory == nullptr)
        throw std::bad_alloc();
    return memory;
}
}   // namespace

void* operator new(std::size_t size) { return CountedAllocationOrThrow(size); }
void* operator new[](std::size_t size) { return CountedAllocationOrThrow(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return CountedAllocation(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return CountedAllocation(size); }
void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete[](void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }
void operator delete[](void* memory, std::size_t) noexcept { std::free(memory); }
void operator delete(void* memory, const std::nothrow_t&) noexcept { std::free(memory); }
void operator delete[](void* memory, const std::nothrow_t&) noexcept { std::free(memory); }
#endif
