// A growable array of bytes on the C heap: a used size and a separately kept
// capacity that grows by a policy and never shrinks while the buffer lives.
// No lock: one thread at a time.
#pragma once

#include <cstdint>

class GBuffer
{
public:
    // Starts empty and reserves the capacity (0 allocates nothing).
    explicit GBuffer(uint32_t initialCapacity = 0);
    GBuffer(const uint8_t* source, uint32_t count);
    // The copy's capacity follows the growth policy, not the other's.
    GBuffer(const GBuffer& other);
    virtual ~GBuffer();

    // Makes the capacity at least count; never shrinks.
    void GrowReserveTo(uint32_t count);
    // The capacity to allocate for a request of count bytes: 256, then the
    // powers of two up to 2^31, then the request itself.
    virtual uint32_t GetNewCapacity(uint32_t count);

    // A null source or a count of 0 changes nothing.  The source may lie in
    // this buffer's own bytes.
    void Append(const uint8_t* source, uint32_t count);
    void Append(const GBuffer& other);
    // Appending the buffer to itself does nothing.
    GBuffer& operator+=(const GBuffer& other);

    void Assign(const uint8_t* source, uint32_t count);
    void Assign(const GBuffer& other);
    // Assigning the buffer to itself does nothing.
    GBuffer& operator=(const GBuffer& other);

    // Copies the first count bytes (at most size) to *destination; nothing
    // when destination or *destination is null or count is 0.
    void CopyTo(uint8_t** destination, uint32_t count) const;

    // Gives the storage back: empty, capacity 0.
    void Free();

    // Equal sizes and equal used bytes; the capacities do not matter.
    bool operator==(const GBuffer& other) const;
    bool operator!=(const GBuffer& other) const { return !(*this == other); }

    uint32_t size = 0;        // bytes in use from data on
    uint32_t capacity = 0;    // bytes allocated at data
    uint8_t* data = nullptr;  // malloc'ed; null while nothing is allocated
};
