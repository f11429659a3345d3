// Text with formatting: a wide string and an ordered list of style runs, each
// applying one font to a range of character offsets (end exclusive).
#pragma once

#include <cstdint>
#include <vector>

#include "cppstring.h"
#include "GFileIOObject.h"
#include "GFontSpec.h"

class GStyleRun : public GFileIOObject
{
public:
    GStyleRun();
    GStyleRun(uint32_t start, uint32_t end, const GFontSpec& font);
    ~GStyleRun() override;

    bool operator==(const GStyleRun& other) const;
    bool operator!=(const GStyleRun& other) const { return !(*this == other); }

    uint32_t m_start = 0;   // first character
    uint32_t m_end = 0;     // one past the last character
    GFontSpec m_font;
};

class GStyledText
{
public:
    GStyledText();
    virtual ~GStyledText();

    // The text, and one run over all of it with a copy of the font (an empty
    // font name becomes the default font's).
    void SetTextAndFont(const cppstring& text, const GFontSpec& font);
    // Same text and the same runs in the same order.
    bool operator==(const GStyledText& other) const;
    bool operator!=(const GStyledText& other) const { return !(*this == other); }
    // Stretches a last run that ends before the text does to the text's end.
    void ExtendLastRunToTextEnd();
    // The first run holding the offset, else the last run.  Needs a run.
    size_t GetRunIndexAtOffset(uint32_t offset) const;

    cppstring m_text;
    std::vector<GStyleRun> m_runs;
};
