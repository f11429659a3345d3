/*
 * Brings line ends to one form, moves plain and styled text to and from the clipboard object, and
 * answers the text services of other platforms with a failed assertion. The clipboard functions go
 * through TextClipboard, so a clipboard must exist before they are called.
 */
#include "core/foundation/GTextUtils.h"

#include "core/foundation/GAssert.h"
#include "gui/shell/LXClipboard.h"

// --- Line ends ---------------------------------------------------------------

cppstring OSNormalizeLineEndings(cppstring& text)
{
    // A pair of CRs counts as one first, so CR CR LF gives one line end.
    text = ReplaceAll(text, L"\r\r", L"\r");
    // Pairs become a single LF first; otherwise the CR and the LF of one pair would each grow into
    // a line end.
    text = ReplaceAll(text, L"\r\n", L"\n");
    text = ReplaceAll(text, L"\r", L"\r\n");
    text = ReplaceAll(text, L"\n", L"\r\n");
    // A lone CR became CR LF and then CR CR LF in the two steps above; this takes the extra CR out
    // again. So "a\rb", "a\nb" and "a\r\nb" all end as "a\r\nb".
    text = ReplaceAll(text, L"\r\r", L"\r");
    // The caller's text is changed in place, and the same text is returned.
    return text;
}

cppstring OSConvertCRLFToLF(const cppstring& text) { return ReplaceAll(text, L"\r\n", L"\n"); }

// --- Clipboard text ------------------------------------------------------------

namespace
{
// Takes the caller's name so that the assertion tells which clipboard function ran without a
// clipboard.
LXClipboard& TextClipboard(const char* function)
{
    OSAssert(GetClipboard() != nullptr, "GTextUtils_Linux", function, __LINE__);
    return *GetClipboard();
}
}

bool OSIsTextClipDataAvailable() { return TextClipboard("OSIsTextClipDataAvailable").IsTextAvailable(); }

bool OSGetTextClipData(cppstring& text)
{
    TextClipboard("OSGetTextClipData").GetText(text);
    // True whatever the clipboard held; OSIsTextClipDataAvailable is the function that tells
    // whether there is text.
    return true;
}

bool OSTextDataToClipboard(const cppstring& text, bool clearFirst)
{
    LXClipboard& clipboard = TextClipboard("OSTextDataToClipboard");
    if (clearFirst)
        clipboard.ClearText();
    clipboard.SetText(text);
    return true;
}

bool OSIsStyledTextClipDataAvailable()
{
    return TextClipboard("OSIsStyledTextClipDataAvailable").IsStyledTextAvailable();
}

bool OSGetStyledTextClipData(cppstring& text)
{
    TextClipboard("OSGetStyledTextClipData").GetStyledText(text);
    return true;
}

bool OSStyledTextToClipboard(const cppstring& text, bool clearFirst)
{
    LXClipboard& clipboard = TextClipboard("OSStyledTextToClipboard");
    if (clearFirst)
        clipboard.ClearText();
    // Styled text is handed over as UTF-8, while plain text goes in as wide text.
    clipboard.SetStyledText(ConvertWideToUTF8(text));
    return true;
}

// --- Services of other platforms -----------------------------------------------

cppstring OSGetOSStringByKey(const cppstring&)
{
    OSAssert(false, "GTextUtils_Linux", "OSGetOSStringByKey", __LINE__);
    return cppstring();
}

const void* OSConvertCPPToCFStringRef(const cppstring&)
{
    OSAssert(false, "GTextUtils_Linux", "OSConvertCPPToCFStringRef", __LINE__);
    return nullptr;
}

void OSApplyTextSize(int32_t) { OSAssert(false, "GTextUtils_Linux", "OSApplyTextSize", __LINE__); }

int32_t OSGetTextLength(const cppstring&)
{
    OSAssert(false, "GTextUtils_Linux", "OSGetTextLength", __LINE__);
    return 0;
}
