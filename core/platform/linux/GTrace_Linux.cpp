#include "GTrace.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "GTextUtils.h"

void OSTrace(const cppstring& text)
{
    std::string bytes = ConvertWideToUTF8(text);
    // As a C string: an embedded null ends the text.  One write keeps the line whole.
    std::fwrite(bytes.c_str(), 1, std::strlen(bytes.c_str()), stdout);
}
