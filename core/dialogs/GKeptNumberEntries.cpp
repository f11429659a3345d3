/*
 * Pairs each entry ID with its last written text and exact double; the window is not part of the
 * key.
 */
#include "core/dialogs/GKeptNumberEntries.h"

#include "core/dialogs/GDialogs.h"
#include "core/foundation/GTextUtils.h"

void GKeptNumberEntries::Write(void* window, int entryID, double value)
{
    const cppstring text = ConvertRealToString(value, 12, kRealFormatGeneral);
    OSSetControlText(window, entryID, text);
    fWritten[entryID] = {text, value};
}

double GKeptNumberEntries::Read(void* window, int entryID) const
{
    cppstring text;
    OSGetControlText(window, entryID, &text);
    const auto written = fWritten.find(entryID);
    // After writing one third, unchanged text returns the full double; edited text is parsed
    // instead.
    if (written != fWritten.end() && written->second.first == text)
        return written->second.second;
    return ConvertStringToReal(text);
}
