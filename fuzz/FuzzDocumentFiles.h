// The document fuzz targets' file steps: the input written as a file, as it
// is or gzip-compressed, and a document emptied as opening empties it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <zlib.h>

#include "core/app/GDocument.h"
#include "core/objects/GStdObject.h"

namespace fuzz
{
inline bool WriteDocumentInput(const std::string& path, const uint8_t* data, size_t size, bool compress)
{
    if (compress)
    {
        gzFile file = gzopen(path.c_str(), "wb");
        if (file == nullptr)
            return false;
        const bool written = size == 0 || gzwrite(file, data, unsigned(size)) == int(size);
        return gzclose(file) == Z_OK && written;
    }
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr)
        return false;
    const bool written = size == 0 || std::fwrite(data, 1, size, file) == size;
    return std::fclose(file) == 0 && written;
}

// The document as a new, empty one before the read (as opening empties it).
inline void EmptyDocument(GDocument* document)
{
    document->ParseOK = true;
    document->BadTagName.clear();
    document->UserParameters.clear();
    document->AbsoluteVersion = L"0";
    document->ClearCurrentFile();
    ClearObjectIDRemap();
    document->LiveReadoutTagsMissing = true;
}
}   // namespace fuzz
