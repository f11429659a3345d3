/*
 * Keeps a font description as a plain value and converts it to and from its Font element. Writing
 * emits the sub-tags in a fixed order; reading runs a loop that hands each tag to ProcessTag,
 * which stores the content in the matching field, until the end tag comes. Copying, comparing and
 * reading touch just the red, green and blue of the colour, and ExtraValue takes no part in the
 * stream. The size lookups at the end work on the standard size table alone.
 */
#include "core/resources/GFontSpec.h"

#include <locale>
#include <sstream>

#include "core/foundation/GCharEscapes.h"
#include "core/foundation/GAssert.h"
#include "core/drawing/GDrawing.h"
#include "core/objects/GFileIO.h"
#include "core/foundation/GStringTable.h"
#include "core/foundation/GTextUtils.h"

const int32_t gStandardFontSizes[kNumStandardFontSizes] = {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72};

GFontSpec::GFontSpec()
{
    ClearStyles();
    Color = GColor();
    // Runs last, so that the clearing above cannot undo what it sets.
    SetDefaultFontSpec(*this, false);
}

// A copy ends up with alpha 0xFFFF and index 0 from GColor's defaults, even when the source colour
// holds others.
GFontSpec::GFontSpec(const GFontSpec& other) : Color() { *this = other; }

GFontSpec& GFontSpec::operator=(const GFontSpec& other)
{
    Size = other.Size;
    Justification = other.Justification;
    VerticalJustification = other.VerticalJustification;
    for (int i = 0; i < kNumFontStyles; ++i)
        Styles[i] = other.Styles[i];
    Family = other.Family;
    Color.red = other.Color.red;
    Color.green = other.Color.green;
    Color.blue = other.Color.blue;
    Name = other.Name;
    ExtraValue = other.ExtraValue;
    Rotation = other.Rotation;
    return *this;
}

bool GFontSpec::operator==(const GFontSpec& other) const
{
    // ColorsEqual skips the same colour parts that assignment skips, so a differing alpha or index
    // does not make a copy unequal to its source.
    if (Size != other.Size || Justification != other.Justification ||
        VerticalJustification != other.VerticalJustification || Family != other.Family || Name != other.Name ||
        !ColorsEqual(Color, other.Color) || ExtraValue != other.ExtraValue)
        return false;
    for (int i = 0; i < kNumFontStyles; ++i)
        if (Styles[i] != other.Styles[i])
            return false;
    return Rotation == other.Rotation;
}

void GFontSpec::ClearStyles()
{
    for (bool& style : Styles)
        style = false;
}

void GFontSpec::SetFontName(const cppstring& name)
{
    if (name.empty() || OSFontExists(name))
        Name = name;
    else
        Name = OSDefaultFontName();
}

namespace
{
void WriteFontIntTag(std::wostream* stream, int tag, int32_t value, const cppstring& separator)
{
    WriteStartTag(stream, tag, false);
    *stream << separator << ConvertLongToString(value) << separator;
    WriteEndTag(stream, tag, false);
}

// Six flags, each the number 0 or 1; a missing value and those after it
// stay false.
void ReadStyles(const cppstring& content, bool styles[kNumFontStyles])
{
    // Cleared first, so that a short content leaves no flags from an earlier reading: "1 0 1"
    // gives bold and underline, and the other four are false.
    for (int i = 0; i < kNumFontStyles; ++i)
        styles[i] = false;
    std::wistringstream in(content);
    // A new stream takes the global locale, whose digit grouping could change how the numbers are
    // read.
    in.imbue(std::locale::classic());
    for (int i = 0; i < kNumFontStyles; ++i)
    {
        long value = 0;
        if (!(in >> value))
            break;
        styles[i] = (value != 0);
    }
}
}

void GFontSpec::WriteToXMBLStream(std::wostream* stream) const
{
    OSAssert(stream != nullptr, "GFontSpec", "WriteToXMBLStream", __LINE__);
    const cppstring separator = GetStringByKey(L"IDSX_SPACE");
    WriteStartTag(stream, kTagFont, true);
    WriteFontIntTag(stream, kTagSize, Size, separator);
    WriteFontIntTag(stream, kTagJustification, Justification, separator);
    WriteFontIntTag(stream, kTagVerticalJustification, VerticalJustification, separator);

    WriteStartTag(stream, kTagStyles, false);
    for (int i = 0; i < kNumFontStyles; ++i)
        *stream << separator << (Styles[i] ? L"1" : L"0");
    *stream << separator;
    WriteEndTag(stream, kTagStyles, false);

    WriteFontIntTag(stream, kTagFamily, Family, separator);

    WriteStartTag(stream, kTagColor, false);
    *stream << ColorToText(Color);
    WriteEndTag(stream, kTagColor, false);

    // The name is free text, so it is escaped where needed; ProcessTag undoes this before it looks
    // the font up.
    WriteStartTag(stream, kTagName, false);
    *stream << EscapeTagTextIfNeeded(Name);
    WriteEndTag(stream, kTagName, false);

    WriteStartTag(stream, kTagRotation, false);
    *stream << Rotation;
    WriteEndTag(stream, kTagRotation, false);

    WriteEndTag(stream, kTagFont, true);
}

void GFontSpec::ReadFromFile(GFileIO* file)
{
    OSAssert(file != nullptr, "GFontSpec", "ReadFromFile", __LINE__);
    for (;;)
    {
        const int tag = file->GetNextTag();
        // Unknown tags go to FlushTag; the end of the stream is also unhandled, but there is no
        // element left to pass over.
        if (!ProcessTag(file, tag) && tag != kTagEndOfStream)
            file->FlushTag(tag);
        // A stream that ends inside the element also stops the loop; fields whose tags did not
        // come keep their earlier values.
        if (tag == kTagEndTag || tag == kTagEndOfStream)
            return;
    }
}

bool GFontSpec::ProcessTag(GFileIO* file, int tag)
{
    OSAssert(file != nullptr, "GFontSpec", "ProcessTag", __LINE__);
    switch (tag)
    {
    case kTagSize:
        Size = ConvertStringToInt(file->GetTagContent(tag));
        return true;
    case kTagJustification:
        Justification = ConvertStringToInt(file->GetTagContent(tag));
        return true;
    case kTagVerticalJustification:
        VerticalJustification = ConvertStringToInt(file->GetTagContent(tag));
        return true;
    case kTagStyles:
        ReadStyles(file->GetTagContent(tag), Styles);
        return true;
    case kTagFamily:
        Family = ConvertStringToInt(file->GetTagContent(tag));
        return true;
    case kTagColor:
    {
        const GColor color = ColorFromText(file->GetTagContent(tag));
        Color.red = color.red;
        Color.green = color.green;
        Color.blue = color.blue;
        return true;
    }
    case kTagName:
        // A family that is not installed here is replaced by the default name, so the next write
        // stores the replacement and not the name that was read.
        SetFontName(UnescapeCharacters(file->GetTagContent(tag)));
        return true;
    case kTagRotation:
        Rotation = ConvertStringToReal(file->GetTagContent(tag));
        return true;
    // Counts as handled so that ReadFromFile does not flush it before leaving its loop.
    case kTagEndTag:
        return true;
    default:
        return false;
    }
}

std::vector<GHTMLStylePair> GFontSpec::GetHTMLStyleTags() const
{
    std::vector<GHTMLStylePair> tags;
    if (Styles[kFontStyleBold])
        tags.emplace_back(GetStringByKey(L"IDSX_HTML_BOLD_BEGIN"), GetStringByKey(L"IDSX_HTML_BOLD_END"));
    if (Styles[kFontStyleItalic])
        tags.emplace_back(GetStringByKey(L"IDSX_HTML_ITALIC_BEGIN"), GetStringByKey(L"IDSX_HTML_ITALIC_END"));
    if (Styles[kFontStyleUnderline])
        tags.emplace_back(GetStringByKey(L"IDSX_HTML_UNDERLINE_BEGIN"), GetStringByKey(L"IDSX_HTML_UNDERLINE_END"));
    return tags;
}

int32_t FindStandardFontSizeIndex(int32_t size)
{
    for (int32_t i = 0; i < kNumStandardFontSizes; ++i)
        if (gStandardFontSizes[i] == size)
            return i;
    return -1;
}

int32_t GetStandardFontSize(int32_t position)
{
    // The casts let one comparison catch both ends: -1 becomes 4294967295 and fails just as 16
    // does.
    OSAssert(uint32_t(position) < uint32_t(kNumStandardFontSizes), "GFontSpec", "GetStandardFontSize", __LINE__);
    return gStandardFontSizes[position];
}
