/*
 * Keeps a text and its style runs together; the runs hold plain offsets, so code that changes
 * m_text must adjust them too.
 */
#include "GStyledText.h"

#include "GDrawing.h"

GStyleRun::GStyleRun() { WriteOn = true; }

GStyleRun::GStyleRun(uint32_t start, uint32_t end, const GFontSpec& font) : m_start(start), m_end(end), m_font(font)
{
    WriteOn = true;
}

GStyleRun::~GStyleRun() = default;

bool GStyleRun::operator==(const GStyleRun& other) const
{
    return m_start == other.m_start && m_end == other.m_end && m_font == other.m_font;
}

GStyledText::GStyledText() = default;

GStyledText::~GStyledText() = default;

void GStyledText::SetTextAndFont(const cppstring& text, const GFontSpec& font)
{
    m_text = text;
    GFontSpec copy(font);
    if (copy.Name.empty())
        copy.SetFontName(GetDefaultFontSpec(false).Name);
    m_runs.clear();
    m_runs.emplace_back(0, uint32_t(m_text.size()), copy);
}

bool GStyledText::operator==(const GStyledText& other) const
{
    return m_text == other.m_text && m_runs == other.m_runs;
}

void GStyledText::ExtendLastRunToTextEnd()
{
    // A last run 0-5 in a text of 8 characters becomes 0-8; earlier runs are left alone.
    if (!m_runs.empty() && m_runs.back().m_end < m_text.size())
        m_runs.back().m_end = uint32_t(m_text.size());
}

size_t GStyledText::GetRunIndexAtOffset(uint32_t offset) const
{
    // The end is exclusive: with runs 0-5 and 5-9, offset 5 is in the second, and offset 9 falls
    // back to the last.
    for (size_t i = 0; i < m_runs.size(); ++i)
        if (m_runs[i].m_start <= offset && offset < m_runs[i].m_end)
            return i;
    return m_runs.empty() ? 0 : m_runs.size() - 1;
}
