#include "core/foundation/GMemoryAdvice.h"

#include <cstdint>

#include <sys/mman.h>

namespace
{
constexpr uintptr_t kLargePage = uintptr_t(2) * 1024 * 1024;
}

void OSAdviseLargeFill(const void* start, size_t bytes)
{
    // Only whole large pages inside the block are advised: the pages at its
    // edges may hold other data.
    const uintptr_t first = (reinterpret_cast<uintptr_t>(start) + kLargePage - 1) & ~(kLargePage - 1);
    const uintptr_t end = (reinterpret_cast<uintptr_t>(start) + bytes) & ~(kLargePage - 1);
    if (start == nullptr || end <= first)
        return;
    // A refusal only leaves the ordinary pages.
    (void)madvise(reinterpret_cast<void*>(first), size_t(end - first), MADV_HUGEPAGE);
}
