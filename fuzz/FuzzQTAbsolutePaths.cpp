// Feeds any document text, read as UTF-8, to the movie-path reader and the
// handheld's movie-name check.  No crash; every name the check takes is a
// plain file name: not empty, not "." or "..", without "/", "\" or a
// control character, shorter than 256 UTF-8 bytes, and the end of its path.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>

#include "core/handheld/GMBLBrevantaSource.h"
#include "core/objects/GFileRef.h"
#include "fuzz/FuzzDriver.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::Application();
    fuzz::TraceCapture quiet;
    std::wistringstream document(fuzz::BytesAsText(data, size, false));
    for (const cppstring& path : ReadQTAbsolutePaths(document))
    {
        cppstring name;
        if (!GMBLBrevantaSource::GetMovieFileName(path, &name))
            continue;
        if (name.empty() || name == L"." || name == L".." || name.find_first_of(L"/\\") != cppstring::npos ||
            ConvertWideToUTF8(name).size() >= 256 || path.size() < name.size() ||
            path.compare(path.size() - name.size(), name.size(), name) != 0)
            std::abort();
        for (wchar_t c : name)
            if (c < 0x20 || (c >= 0x7F && c <= 0x9F))
                std::abort();
    }
    return 0;
}
