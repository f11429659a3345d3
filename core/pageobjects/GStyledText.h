// Text with formatting: a wide string and an ordered list of style runs, each
// applying one font to a range of character offsets (end exclusive).
#pragma once

#include <cstdint>
#include <ostream>
#include <vector>

#include "core/foundation/cppstring.h"
#include "core/objects/GFileIOObject.h"
#include "core/resources/GFontSpec.h"

class GFileIO;

class GStyleRun : public GFileIOObject
{
public:
    GStyleRun();
    GStyleRun(uint32_t start, uint32_t end, const GFontSpec& font);
    ~GStyleRun() override;

    bool operator==(const GStyleRun& other) const;
    bool operator!=(const GStyleRun& other) const { return !(*this == other); }

    // The StyleRun element: Start, End and the Font element.
    void WriteToXMBLStream(std::wostream* stream) override;
    // One sub-tag of a StyleRun element; true for its end tag.
    bool ProcessTag(GFileIO* reader, int tag) override;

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

    // Every run in order; the owner writes the text before them.
    void WriteToXMBLStream(std::wostream* stream) const;
    // A StyleRun element read after the text: it replaces every earlier run
    // that ends after its start, and an end beyond the text is trimmed (with
    // a trace line).  False for any other tag.
    bool ProcessTag(GFileIO* reader, int tag);
    // For runs read from a document: starts and ends limited to the text,
    // empty and turned-over runs dropped.  When none is left, one run over
    // the whole text with the font of the first run (or the fallback).
    void ClampRunsToText(const GFontSpec& fallback);

    cppstring m_text;
    std::vector<GStyleRun> m_runs;
};
