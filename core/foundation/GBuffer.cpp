#include "core/foundation/GBuffer.h"

#include <cstdlib>
#include <cstring>
#include <limits>

#include "core/foundation/GAssert.h"

GBuffer::GBuffer(uint32_t initialCapacity) { GrowReserveTo(initialCapacity); }

GBuffer::GBuffer(const uint8_t* source, uint32_t count) { Assign(source, count); }

GBuffer::GBuffer(const GBuffer& other) { Assign(other.data, other.size); }

GBuffer::~GBuffer() { Free(); }

void GBuffer::GrowReserveTo(uint32_t count)
{
    if (capacity >= count)
        return;
    uint32_t newCapacity = GetNewCapacity(count);
    void* block = (capacity != 0 && data != nullptr) ? std::realloc(data, newCapacity) : std::malloc(newCapacity);
    OSAssert(block != nullptr, "GBuffer", "GrowReserveTo", __LINE__);
    data = static_cast<uint8_t*>(block);
    capacity = newCapacity;
}

uint32_t GBuffer::GetNewCapacity(uint32_t count)
{
    if (count <= 256)
        return 256;
    const uint32_t largest = uint32_t(1) << 31;
    if (count > largest)
        return count;
    uint32_t candidate = 512;
    while (candidate < count)
        candidate <<= 1;
    return candidate;
}

void GBuffer::Append(const uint8_t* source, uint32_t count)
{
    if (source == nullptr || count == 0)
        return;
    OSAssert(count <= std::numeric_limits<uint32_t>::max() - size, "GBuffer", "Append", __LINE__);
    if (size + count > capacity)
    {
        // Growing may move the storage that the source lies in.
        bool own = data != nullptr && source >= data && source < data + capacity;
        size_t offset = own ? size_t(source - data) : 0;
        GrowReserveTo(size + count);
        if (own)
            source = data + offset;
    }
    std::memmove(data + size, source, count);
    size += count;
}

void GBuffer::Append(const GBuffer& other) { Append(other.data, other.size); }

GBuffer& GBuffer::operator+=(const GBuffer& other)
{
    if (&other != this)
        Append(other);
    return *this;
}

void GBuffer::Assign(const uint8_t* source, uint32_t count)
{
    if (capacity < count)
    {
        bool own = data != nullptr && source >= data && source < data + capacity;
        size_t offset = own ? size_t(source - data) : 0;
        GrowReserveTo(count);
        if (own)
            source = data + offset;
    }
    if (count != 0)
        std::memmove(data, source, count);
    size = count;
}

void GBuffer::Assign(const GBuffer& other) { Assign(other.data, other.size); }

GBuffer& GBuffer::operator=(const GBuffer& other)
{
    if (&other != this)
        Assign(other);
    return *this;
}

void GBuffer::CopyTo(uint8_t** destination, uint32_t count) const
{
    if (destination == nullptr || *destination == nullptr || count == 0)
        return;
    if (count > size)
        count = size;
    if (count != 0)
        std::memcpy(*destination, data, count);
}

void GBuffer::Free()
{
    std::free(data);
    data = nullptr;
    size = 0;
    capacity = 0;
}

bool GBuffer::operator==(const GBuffer& other) const
{
    if (size != other.size)
        return false;
    return size == 0 || std::memcmp(data, other.data, size) == 0;
}
