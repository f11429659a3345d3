/*
 * Keeps a text with a list of font runs, each covering the characters from its start up to but not
 * including its end. SetTextAndFont starts over with a single run; ProcessTag adds runs read from
 * a file, and ClampRunsToText trims them to the text and drops empty ones. The text must be set
 * before the runs are read, because ProcessTag cuts a run at the current text length.
 * WriteToXMBLStream writes the runs, not the text.
 */
#include "core/pageobjects/GStyledText.h"

#include "core/foundation/GAssert.h"
#include "core/drawing/GDrawing.h"
#include "core/objects/GFileIO.h"
#include "core/foundation/GStringTable.h"
#include "core/foundation/GTextUtils.h"
#include "core/foundation/GTrace.h"

GStyleRun::GStyleRun() { WriteOn = true; }

GStyleRun::GStyleRun(uint32_t start, uint32_t end, const GFontSpec& font) : m_start(start), m_end(end), m_font(font)
{
    // The font's copy constructor starts the colour anew.
    m_font.Color = font.Color;
    WriteOn = true;
}

GStyleRun::~GStyleRun() = default;

bool GStyleRun::operator==(const GStyleRun& other) const
{
    return m_start == other.m_start && m_end == other.m_end && m_font == other.m_font;
}

void GStyleRun::WriteToXMBLStream(std::wostream* stream)
{
    if (stream == nullptr)
        return;
    const cppstring space = GetStringByKey(L"IDSX_SPACE");
    WriteStartTag(stream, kTagStyleRun, true);
    WriteStartTag(stream, kTagStart, false);
    *stream << space << ConvertUnsignedLongToString(m_start) << space;
    WriteEndTag(stream, kTagStart, false);
    WriteStartTag(stream, kTagEnd, false);
    *stream << space << ConvertUnsignedLongToString(m_end) << space;
    WriteEndTag(stream, kTagEnd, false);
    m_font.WriteToXMBLStream(stream);
    WriteEndTag(stream, kTagStyleRun, true);
}

bool GStyleRun::ProcessTag(GFileIO* reader, int tag)
{
    OSAssert(reader != nullptr, "GStyleRun", "ProcessTag", __LINE__);
    switch (tag)
    {
    case kTagStart:
        m_start = uint32_t(ConvertStringToInt(reader->GetTagContent(tag)));
        return true;
    case kTagEnd:
        m_end = uint32_t(ConvertStringToInt(reader->GetTagContent(tag)));
        return true;
    case kTagFont:
        m_font.ReadFromFile(reader);
        return true;
    case kTagEndTag:
        return true;
    default:
        return false;
    }
}

GStyledText::GStyledText() = default;

GStyledText::~GStyledText() = default;

void GStyledText::SetTextAndFont(const cppstring& text, const GFontSpec& font)
{
    m_text = text;
    // Copied before the runs are cleared, since the font passed in may belong to one of them.
    GFontSpec copy(font);
    copy.Color = font.Color;
    if (copy.Name.empty())
        copy.SetFontName(GetDefaultFontSpec(false).Name);
    m_runs.clear();
    // Empty text still gets a run, 0 to 0, so its font is kept.
    m_runs.emplace_back(0, uint32_t(m_text.size()), copy);
}

bool GStyledText::operator==(const GStyledText& other) const
{
    return m_text == other.m_text && m_runs == other.m_runs;
}

void GStyledText::ExtendLastRunToTextEnd()
{
    // Lengthens only: when the text grows from 5 to 8 characters, a last run 0-5 becomes 0-8.
    if (!m_runs.empty() && m_runs.back().m_end < m_text.size())
        m_runs.back().m_end = uint32_t(m_text.size());
}

size_t GStyledText::GetRunIndexAtOffset(uint32_t offset) const
{
    // With runs 0-5 and 5-9, offset 5 gives index 1; offset 9 lies in neither and falls back to
    // the last run, also 1. Without runs the result is 0, which is no valid index.
    for (size_t i = 0; i < m_runs.size(); ++i)
        if (m_runs[i].m_start <= offset && offset < m_runs[i].m_end)
            return i;
    return m_runs.empty() ? 0 : m_runs.size() - 1;
}

void GStyledText::WriteToXMBLStream(std::wostream* stream) const
{
    for (const GStyleRun& run : m_runs)
        const_cast<GStyleRun&>(run).WriteToXMBLStream(stream);
}

bool GStyledText::ProcessTag(GFileIO* reader, int tag)
{
    if (tag != kTagStyleRun)
        return false;
    OSAssert(reader != nullptr, "GStyledText", "ProcessTag", __LINE__);
    GStyleRun run;
    run.ReadFromFile(reader);
    // Runs that end past the new start go whole. With 9 characters, a run 0-9 goes when 0-4
    // arrives, and 0-4 stays when 4-9 follows, so this relies on runs coming in ascending order.
    for (auto it = m_runs.begin(); it != m_runs.end();)
        it = it->m_end > run.m_start ? m_runs.erase(it) : it + 1;
    const uint32_t length = uint32_t(m_text.size());
    if (run.m_end > length)
    {
        Trace(L"Fixing a style run overrun -- style run end (" + ConvertUnsignedLongToString(run.m_end) +
                  L") beyond length of text (" + ConvertUnsignedLongToString(length) + L").",
              "GStyledText", "ProcessTag", __LINE__);
        // Only the end is cut here: in a text of 10, a run 12-15 becomes 12-10, which
        // ClampRunsToText would remove.
        run.m_end = length;
    }
    m_runs.push_back(run);
    return true;
}

void GStyledText::ClampRunsToText(const GFontSpec& fallback)
{
    const uint32_t length = uint32_t(m_text.size());
    // Taken before runs are erased, so the first run's font survives even when none of the runs
    // does.
    GFontSpec font = m_runs.empty() ? fallback : m_runs.front().m_font;
    font.Color = m_runs.empty() ? fallback.Color : m_runs.front().m_font.Color;
    for (auto it = m_runs.begin(); it != m_runs.end();)
    {
        if (it->m_start > length)
            it->m_start = length;
        if (it->m_end > length)
            it->m_end = length;
        it = it->m_start >= it->m_end ? m_runs.erase(it) : it + 1;
    }
    if (m_runs.empty())
        SetTextAndFont(cppstring(m_text), font);
}
