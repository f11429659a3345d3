/*
 * Turns a text key into a numeric resource ID. Four characters that are not all digits are packed
 * into one number, a byte each; other keys are read as decimal.
 */
#include "core/menus/GMenuCommandIDs.h"

#include "core/foundation/GTextUtils.h"

uint32_t OSGetResourceIDFromKey(const cppstring& key)
{
    if (key.size() == 4)
    {
        bool allDigits = true;
        // The byte subtraction wraps, so one comparison covers both ends: '/' gives 255 and ':'
        // gives 10, both above 9.
        for (wchar_t c : key)
            if (uint8_t(uint8_t(uint32_t(c) & 0xFF) - uint8_t('0')) > 9)
                allDigits = false;
        if (!allDigits)
        {
            uint32_t number = 0;
            // The first character lands in the lowest byte: "abcd" becomes 0x64636261.
            for (int i = 0; i < 4; ++i)
                number |= (uint32_t(key[size_t(i)]) & 0xFFu) << (8 * i);
            return number;
        }
    }
    // Other texts are read as a whole decimal number; anything else is 0.
    if (key.empty())
        return 0;
    // A minus counts only in front of something, so "-" alone gives 0.
    for (size_t i = 0; i < key.size(); ++i)
        if (!(key[i] >= L'0' && key[i] <= L'9') && !(i == 0 && key.size() > 1 && key[i] == L'-'))
            return 0;
    return uint32_t(ConvertStringToInt(key));
}
