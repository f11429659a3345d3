// Feeds any text as a sensor's display name to the line breaking of the
// sensor catalogue's labels.  The label is the name with some spaces made
// line feeds, then a line feed or a space, then the product text; a line
// of the name that still holds a space is at most 15 characters long.
//
// The first byte chooses: bit 0 reads the rest byte by byte as characters
// instead of as UTF-8.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "core/sensors/GSensorCatalogueLabel.h"
#include "fuzz/FuzzDriver.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const cppstring name = fuzz::BytesAsText(data + 1, size - 1, (data[0] & 1) != 0);
    const cppstring product = L"P-1";
    const cppstring label = MakeSensorCatalogueLabel(name, product);

    if (label.size() != name.size() + 1 + product.size() || label.compare(name.size() + 1, cppstring::npos, product))
        std::abort();
    const wchar_t separator = label[name.size()];
    if (separator != L'\n' && separator != L' ')
        std::abort();
    size_t lineStart = 0;
    bool lineHasSpace = false;
    for (size_t i = 0; i <= name.size(); ++i)
    {
        const bool end = i == name.size();
        const wchar_t shown = end ? L'\n' : label[i];
        if (!end && shown != name[i] && !(name[i] == L' ' && shown == L'\n'))
            std::abort();
        if (shown == L'\n' && (end || name[i] == L' '))
        {
            if (lineHasSpace && i - lineStart > 15)
                std::abort();
            lineStart = i + 1;
            lineHasSpace = false;
        }
        else if (shown == L' ')
        {
            lineHasSpace = true;
        }
    }
    // Without a single break the name is shown whole on its line.
    if (label.compare(0, name.size(), name) == 0 && separator != L'\n')
        std::abort();
    return 0;
}
