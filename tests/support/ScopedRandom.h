// The random-number seam answered by a seeded generator while it lives.
#pragma once

#include <cstdint>
#include <memory>
#include <random>
#include <utility>

#include "core/foundation/GHooks.h"

// Random numbers of a seeded generator while it lives, from 0 to 2^31 - 1.
class ScopedRandom
{
public:
    explicit ScopedRandom(uint32_t seed)
    {
        auto generator = std::make_shared<std::mt19937>(seed);
        SetRandomHook([generator] { return int32_t((*generator)() >> 1); });
    }
    explicit ScopedRandom(GRandomHook hook) { SetRandomHook(std::move(hook)); }
    ~ScopedRandom() { SetRandomHook(GRandomHook()); }
    ScopedRandom(const ScopedRandom&) = delete;
    ScopedRandom& operator=(const ScopedRandom&) = delete;
};
