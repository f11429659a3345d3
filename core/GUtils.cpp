/*
 * Reads a whole UTF-8 file into one wide string and supplies fixed texts for memory and file
 * exceptions.
 */
#include "GUtils.h"

#include <ios>
#include <iterator>

#include "GFileRef.h"
#include "GTLXStream.h"

bool ReadFileIntoString(const cppstring& path, cppstring& text)
{
    GFileRef ref(path, 0);
    ref.SetEncoding(kFileEncodingUTF8);
    if (!ref.OSOpenFStream(std::ios_base::in | std::ios_base::binary, false))
        return false;
    GTLXStream* stream = ref.GetStream();
    if (stream == nullptr)
        return false;
    // An empty file leaves text empty and still returns true; a failed opening leaves text as it
    // was.
    text.assign(std::istreambuf_iterator<wchar_t>(*stream), std::istreambuf_iterator<wchar_t>());
    ref.OSCloseFStream();
    return true;
}

cppstring OSGetMemoryExceptionText(const std::exception&) { return L"Memory Exception."; }

cppstring OSGetFileExceptionText(const std::exception&) { return L"File Exception."; }
