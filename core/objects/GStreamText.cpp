/*
 * Formats a double in a temporary stream that borrows only notation flags and precision, so the
 * caller's width and locale have no effect.
 */
#include "core/objects/GStreamText.h"

#include <locale>
#include <sstream>

cppstring StreamRealText(const std::wostream* stream, double value)
{
    std::wostringstream out;
    out.imbue(std::locale::classic());
    out.flags(stream->flags() & (std::ios_base::floatfield | std::ios_base::showpoint | std::ios_base::uppercase));
    out.precision(stream->precision());
    out << value;
    return out.str();
}
