// A box input stream whose bytes a fuzz target puts straight into its
// buffer, as the device path appends them.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace fuzz
{
template <typename Stream>
class FedInputStream : public Stream
{
public:
    using Stream::Stream;
    // As AppendAvailableBytes takes bytes from the device: what fits.
    void Feed(const uint8_t* bytes, int32_t count)
    {
        if (count > this->GetFreeSpace() && this->fStart != 0)
        {
            std::memmove(this->fBuffer, this->fBuffer + this->fStart, size_t(this->fLength));
            this->fStart = 0;
        }
        count = std::min(count, this->GetFreeSpace());
        std::memcpy(this->fBuffer + this->fStart + this->fLength, bytes, size_t(count));
        this->fLength += count;
        this->fBuffer[this->fStart + this->fLength] = '\0';
        this->fBlockCount = this->CountBlocks();
    }
};
}   // namespace fuzz
