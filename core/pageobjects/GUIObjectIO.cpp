// The common page-object tags of the document stream.
#include "core/pageobjects/GUIObject.h"

#include <cmath>

#include "core/foundation/GAssert.h"
#include "core/objects/GFileIO.h"
#include "core/objects/GStreamText.h"
#include "core/foundation/GStringTable.h"
#include "core/foundation/GTextUtils.h"
#include "core/foundation/GTrace.h"
#include "core/foundation/GUtils.h"

namespace
{
// The numbers of a text, in order; reading stops at the first word that is
// not a finite number, and at most count words are read.
std::vector<double> ReadNumbers(const cppstring& text, size_t count)
{
    // Fewer numbers than asked for is a normal result, so callers have to check the size. With a
    // count of 4, the text "1.5 2" gives two numbers and an empty text gives none.
    std::vector<double> numbers;
    size_t i = 0;
    while (i < text.size() && numbers.size() < count)
    {
        while (i < text.size() && IsSpaceCharacter(text[i]))
            ++i;
        const size_t start = i;
        while (i < text.size() && !IsSpaceCharacter(text[i]))
            ++i;
        // Only spaces were left, so there is no further word to convert.
        if (i == start)
            break;
        // The word is converted by itself, without the spaces around it.
        const double value = ConvertStringToReal(text.substr(start, i - start));
        if (!std::isfinite(value))
            break;
        numbers.push_back(value);
    }
    return numbers;
}

// Only the number 1 counts as set; any other number reads as false. WriteFlag writes the matching
// 1 or 0.
bool ReadObjectFlag(GFileIO* reader, int tag) { return ConvertStringToInt(reader->GetTagContent(tag)) == 1; }

void WriteFlag(std::wostream* stream, int tag, bool flag)
{
    WriteStartTag(stream, tag, false);
    *stream << (flag ? L"1" : L"0");
    WriteEndTag(stream, tag, false);
}
}   // namespace

void GUIObject::WriteCommonTags(std::wostream* stream)
{
    const GRealRect b = GetXBounds();
    // ReadNumbers splits the sides at space characters, so the separator has to be one, and the
    // order left, top, right, bottom has to match the order in which ProcessTag takes them.
    const cppstring space = GetStringByKey(L"IDSX_SPACE");
    WriteStartTag(stream, kTagBounds, false);
    *stream << StreamRealText(stream, b.left) << space << StreamRealText(stream, b.top) << space
            << StreamRealText(stream, b.right) << space << StreamRealText(stream, b.bottom);
    WriteEndTag(stream, kTagBounds, false);

    // The owner is written as an ID, with 0 for an object that has none.
    WriteStartTag(stream, kTagSubordinateToID, false);
    *stream << ConvertUnsignedLongToString(fSubordinateToID);
    WriteEndTag(stream, kTagSubordinateToID, false);

    WriteStartTag(stream, kTagSubordinateOffset, false);
    *stream << StreamRealText(stream, fSubordinateOffset.x) << L" " << StreamRealText(stream, fSubordinateOffset.y);
    WriteEndTag(stream, kTagSubordinateOffset, false);

    WriteFlag(stream, kTagBackgroundTransparent, IsBackgroundTransparent());
    WriteStartTag(stream, kTagBackgroundColor, false);
    *stream << ColorToText(fBackgroundColor);
    WriteEndTag(stream, kTagBackgroundColor, false);
    WriteFlag(stream, kTagAddNewData, fAddNewData);
    WriteFlag(stream, kTagLocked, fLocked);
    WriteFlag(stream, kTagAutoCreated, fAutoCreated);

    // Partners that no longer exist are left out of both lists.
    std::vector<uint32_t> xLinks;
    // The living partners are gathered in a separate list, so writing does not change fXLinkIDs.
    for (uint32_t id : fXLinkIDs)
        if (FindObjectByID(id) != nullptr)
            xLinks.push_back(id);
    WriteStartTag(stream, kTagGraphLinkedIDs, false);
    *stream << ConvertIDVectorToString(xLinks, true, false);
    WriteEndTag(stream, kTagGraphLinkedIDs, false);
    WriteStartTag(stream, kTagYLinkedIDs, false);
    *stream << ConvertIDVectorToString(GetYLinkIDs(), true, false);
    WriteEndTag(stream, kTagYLinkedIDs, false);

    // The font writes its own element, which is why no start and end tag stand around it here.
    fFontSpec.WriteToXMBLStream(stream);
}

void GUIObject::WriteToXMBLStream(std::wostream* stream)
{
    OSAssert(stream != nullptr, "GUIObject", "WriteToXMBLStream", __LINE__);
    // The base class's tags come first, then the common ones. A kind calls this between the start
    // and end of its own record tag.
    GStdObject::WriteToXMBLStream(stream);
    WriteCommonTags(stream);
}

bool GUIObject::ProcessTag(GFileIO* reader, int tag)
{
    OSAssert(reader != nullptr, "GUIObject", "ProcessTag", __LINE__);
    // This object lives until the function returns, so every setter called by the cases below runs
    // while it is in force.
    StSilentBroadcast silent(this);
    switch (tag)
    {
    case kTagBounds:
    {
        // A word that is not a number ends the list early, so such a text fails the test for four
        // sides.
        const std::vector<double> sides = ReadNumbers(reader->GetTagContent(tag), 4);
        // All four sides, none far off the page; sides given the wrong way
        // round are turned.
        bool sound = sides.size() == 4;
        for (double side : sides)
            if (std::fabs(side) > kMaxStoredCoordinate)
                sound = false;
        // Absurd bounds keep the object where it was placed; reading goes on.
        if (sound)
        {
            GRealRect bounds(sides[0], sides[1], sides[2], sides[3]);
            // Sides stored as 3 2 1 5 become left 1, top 2, right 3, bottom 5. This has to happen
            // before SetXBounds receives them.
            bounds.Normalize();
            SetXBounds(bounds);
        }
        else
            Trace(L"Ignoring page-object bounds out of range", "GUIObject", "ProcessTag", __LINE__);
        // The tag counts as handled even when its bounds were refused, so it is not passed on to
        // the base class.
        return true;
    }
    case kTagSubordinateToID:
        fSubordinateToID = uint32_t(ConvertStringToInt(reader->GetTagContent(tag)));
        return true;
    case kTagSubordinateOffset:
    {
        const std::vector<double> offset = ReadNumbers(reader->GetTagContent(tag), 2);
        GRealPoint point;
        // Unlike the bounds, each coordinate is judged by itself: for "2 900000" the x of 2 is
        // taken, while y is over the limit and keeps the value of a new point. The old offset is
        // replaced in either case.
        if (!offset.empty() && std::fabs(offset[0]) <= kMaxStoredCoordinate)
            point.x = offset[0];
        if (offset.size() > 1 && std::fabs(offset[1]) <= kMaxStoredCoordinate)
            point.y = offset[1];
        fSubordinateOffset = point;
        return true;
    }
    case kTagBackgroundTransparent:
        SetBackgroundTransparent(ReadObjectFlag(reader, tag));
        return true;
    case kTagBackgroundColor:
        // The member is set directly, without a redraw mark, whereas the transparency case above
        // goes through its setter.
        fBackgroundColor = ColorFromText(reader->GetTagContent(tag));
        return true;
    case kTagAddNewData:
        fAddNewData = ReadObjectFlag(reader, tag);
        return true;
    case kTagLocked:
        fLocked = ReadObjectFlag(reader, tag);
        return true;
    case kTagAutoCreated:
        fAutoCreated = ReadObjectFlag(reader, tag);
        return true;
    case kTagFont:
        // The font takes the reader itself rather than the tag's content, since it reads its own
        // element.
        fFontSpec.ReadFromFile(reader);
        return true;
    case kTagGraphLinkedIDs:
        // The partners are not looked up in this function. IDs that name no object are dealt with
        // by RemoveDanglingLinks, which a message can start.
        SetXLinkIDs(ParseIDVector(reader->GetTagContent(tag)));
        return true;
    case kTagYLinkedIDs:
        SetYLinkIDs(ParseIDVector(reader->GetTagContent(tag)));
        return true;
    default:
        // Tags not known here go to the base class, and its answer is passed back to the caller.
        return GStdObject::ProcessTag(reader, tag);
    }
}
