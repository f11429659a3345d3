#include "core/data/GNameHashTable.h"

#include <functional>

namespace
{
// The table is at most half full (erased slots count), so that a run of
// slots stays short.
constexpr size_t kFirstCapacity = 16;

uint64_t Mix(uint64_t x)
{
    x ^= x >> 33;
    x *= 0xff51afd7ed558ccdull;
    x ^= x >> 33;
    x *= 0xc4ceb9fe1a85ec53ull;
    x ^= x >> 33;
    return x;
}

char gErased;
}   // namespace

uint64_t HashName(const std::wstring& name) { return Mix(uint64_t(std::hash<std::wstring>{}(name))); }

uint64_t HashNameIn(uint64_t nameHash, uint64_t ordinal)
{
    return Mix(nameHash ^ ((ordinal + 1) * 0x9e3779b97f4a7c15ull));
}

GTLXData* GNameHashTable::Erased() { return reinterpret_cast<GTLXData*>(&gErased); }

void GNameHashTable::Insert(uint64_t hash, GTLXData* object)
{
    if (2 * (fUsed + 1) > fSlots.size())
        Grow();
    for (size_t i = size_t(hash) & fMask;; i = (i + 1) & fMask)
    {
        Slot& slot = fSlots[i];
        if (slot.object == nullptr)
        {
            slot.hash = hash;
            slot.object = object;
            ++fUsed;
            ++fLive;
            return;
        }
    }
}

bool GNameHashTable::Erase(uint64_t hash, const GTLXData* object)
{
    if (fSlots.empty())
        return false;
    for (size_t i = size_t(hash) & fMask;; i = (i + 1) & fMask)
    {
        Slot& slot = fSlots[i];
        if (slot.object == nullptr)
            return false;
        if (slot.hash == hash && slot.object == object)
        {
            slot.object = Erased();
            --fLive;
            return true;
        }
    }
}

void GNameHashTable::Clear()
{
    std::vector<Slot>().swap(fSlots);
    fMask = 0;
    fLive = 0;
    fUsed = 0;
}

void GNameHashTable::Grow()
{
    // Erased slots are left behind; at most a quarter full afterwards, so
    // that a grow comes only after as many inserts as it moves.
    size_t capacity = fSlots.empty() ? kFirstCapacity : fSlots.size();
    while (4 * (fLive + 1) > capacity)
        capacity *= 2;
    std::vector<Slot> old(capacity);
    old.swap(fSlots);
    fMask = capacity - 1;
    fUsed = 0;
    fLive = 0;
    for (const Slot& slot : old)
        if (slot.object != nullptr && slot.object != Erased())
            Insert(slot.hash, slot.object);
}
