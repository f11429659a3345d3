/*
 * Holds the reading and writing shared by a meter's point and vectors, and the row count behind
 * their coordinates. WriteContents puts out its tags without a block tag, which the derived
 * classes add around them. ReadFromFile hands tags to ProcessTag in whatever order they come, so a
 * missing tag leaves its field unchanged.
 */
#include "core/pageobjects/GMob.h"

#include <sstream>

#include "core/foundation/GCharEscapes.h"
#include "core/foundation/GAssert.h"
#include "core/data/GColumn.h"
#include "core/objects/GFileIO.h"
#include "core/objects/GStdObject.h"
#include "core/objects/GStreamText.h"
#include "core/foundation/GStringTable.h"
#include "core/foundation/GTextUtils.h"

namespace
{
// The two white-space separated words of a tag's content.
void SplitFirstWords(const cppstring& content, cppstring* first, cppstring* second)
{
    // With a single word in the content, such as "7", the second string stays as it was passed in,
    // empty for the callers here.
    std::wistringstream words(content);
    words >> *first >> *second;
}
}  // namespace

GMob::~GMob() = default;

int GMob::GetPointCount() const
{
    uint32_t id = 0;
    if (!fixedX)
        id = xColumnID;
    else if (!fixedY)
        id = yColumnID;
    else
        return -1;
    // The cast gives null for an object of another type, which ends in -1 as well.
    const auto* column = dynamic_cast<const GColumn*>(FindObjectByID(id));
    return column != nullptr ? int(column->GetCellCount()) : -1;
}

void GMob::WriteContents(std::wostream* stream) const
{
    if (stream == nullptr)
        return;
    const cppstring space = GetStringByKey(L"IDSX_SPACE");
    // ProcessTag splits the pair at white space, so the separator must be white space; X comes
    // first.
    WriteValueTag(stream, kTagAnimatedMeterComponents,
                  ConvertUnsignedLongToString(xColumnID) + space + ConvertUnsignedLongToString(yColumnID));
    WriteValueTag(stream, kTagAnimatedMeterColor, ColorToText(color));
    WriteValueTag(stream, kTagAnimatedMeterName, EscapeTagTextIfNeeded(name));
    WriteValueTag(stream, kTagAnimatedMeterFixedXandY,
                  cppstring(fixedX ? L"1" : L"0") + space + cppstring(fixedY ? L"1" : L"0"));
    WriteValueTag(stream, kTagAnimatedMeterXY, StreamRealText(stream, x) + space + StreamRealText(stream, y));
    WriteFlagTag(stream, kTagAnimatedMeterHidden, hidden);
}

bool GMob::ProcessTag(GFileIO* reader, int tag)
{
    cppstring first;
    cppstring second;
    switch (tag)
    {
    case kTagAnimatedMeterComponents:
        SplitFirstWords(reader->GetTagContent(tag), &first, &second);
        xColumnID = uint32_t(ConvertStringToInt(first));
        yColumnID = uint32_t(ConvertStringToInt(second));
        return true;
    case kTagAnimatedMeterColor:
        color = ColorFromText(reader->GetTagContent(tag));
        return true;
    case kTagAnimatedMeterName:
        name = UnescapeCharacters(reader->GetTagContent(tag));
        return true;
    case kTagAnimatedMeterFixedXandY:
        SplitFirstWords(reader->GetTagContent(tag), &first, &second);
        fixedX = ConvertStringToInt(first) == 1;
        fixedY = ConvertStringToInt(second) == 1;
        return true;
    case kTagAnimatedMeterXY:
    {
        std::wistringstream numbers(reader->GetTagContent(tag));
        // Keeps the decimal point as the separator whatever the global locale is.
        numbers.imbue(std::locale::classic());
        // A failed extraction can store 0, so the numbers go through locals: "1.5" alone sets x
        // and keeps y, and "abc 2" changes neither because the stream stays failed.
        double a = x;
        double b = y;
        if (numbers >> a)
            x = a;
        if (numbers >> b)
            y = b;
        return true;
    }
    case kTagAnimatedMeterHidden:
        hidden = ConvertStringToInt(reader->GetTagContent(tag)) == 1;
        return true;
    default:
        return false;
    }
}

// Calls this class's own ProcessTag, which is not virtual, so a derived class with further tags
// needs its own loop.
void GMob::ReadFromFile(GFileIO* reader)
{
    OSAssert(reader != nullptr, "GVectorUtils", "ReadFromFile", __LINE__);
    if (reader == nullptr)
        return;
    for (;;)
    {
        const int tag = reader->GetNextTag();
        if (tag == kTagEndTag || tag == kTagEndOfStream)
            return;
        if (!ProcessTag(reader, tag))
            reader->FlushTag(tag);
    }
}
