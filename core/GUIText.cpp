/*
 * Saves the box's plain text after the base class's tags, escaped on the way out and unescaped on
 * the way in. AfterReadFromFile then fits the last style run to the text.
 */
#include "GUIText.h"

#include "GCharEscapes.h"
#include "GFileIO.h"

GUIText::GUIText(int type, GStdObject* parent) : GUIObject(type, parent) {}

GUIText::~GUIText() = default;

void GUIText::WriteToXMBLStream(std::wostream* stream)
{
    GUIObject::WriteToXMBLStream(stream);
    WriteValueTag(stream, kTagTextText, EscapeCharacters(styledText.m_text, true));
}

bool GUIText::ProcessTag(GFileIO* reader, int tag)
{
    if (tag != kTagTextText)
        return GUIObject::ProcessTag(reader, tag);
    StSilentBroadcast silent(this);
    styledText.SetTextAndFont(UnescapeCharacters(reader->GetTagContent(tag)), fFontSpec);
    return true;
}

void GUIText::AfterReadFromFile()
{
    if (!styledText.m_runs.empty())
        styledText.ExtendLastRunToTextEnd();
}

void GUIText::SetSGUITextDlgOptions(const SGUITextDlgOptions& options)
{
    // With the flag off, neither colour nor transparency changes, though a redraw is still
    // requested.
    if (options.setBackground)
    {
        fBackgroundColor = options.backgroundColor;
        SetBackgroundTransparent(options.backgroundTransparent);
    }
    XInvalidate();
}
