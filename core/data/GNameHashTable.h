// Data objects by a 64-bit hash of a name, for the column index: an open
// table of (hash, object) pairs, several of which may share a hash, so that
// a look-up reads a short run of slots and no node or name of its own.
// The caller compares the names of the objects a hash gives.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class GTLXData;

class GNameHashTable
{
public:
    void Insert(uint64_t hash, GTLXData* object);
    // Takes out the pair; false when it is not there.
    bool Erase(uint64_t hash, const GTLXData* object);
    // Calls visit(object) for every object of the hash until it answers
    // true; the object it answered true for, or null.
    template <typename Visit>
    GTLXData* Find(uint64_t hash, Visit visit) const
    {
        if (fSlots.empty())
            return nullptr;
        for (size_t i = size_t(hash) & fMask;; i = (i + 1) & fMask)
        {
            const Slot& slot = fSlots[i];
            if (slot.object == nullptr)
                return nullptr;
            if (slot.hash == hash && slot.object != Erased() && visit(slot.object))
                return slot.object;
        }
    }
    // Lets the slots go.
    void Clear();
    size_t Size() const { return fLive; }

private:
    struct Slot
    {
        uint64_t hash = 0;
        GTLXData* object = nullptr;
    };
    // Marks a slot whose pair was taken out (the run of slots goes on).
    static GTLXData* Erased();
    void Grow();

    std::vector<Slot> fSlots;
    size_t fMask = 0;
    size_t fLive = 0;
    size_t fUsed = 0;   // live and erased slots
};

// A hash of a name, its bits mixed for the table.
uint64_t HashName(const std::wstring& name);
// The hash of a name in one data set (its ordinal).
uint64_t HashNameIn(uint64_t nameHash, uint64_t ordinal);
