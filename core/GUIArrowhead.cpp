/*
 * Saves and restores an arrowhead: its own element encloses the GUIObject tags, followed by the
 * anchor and the right-axis flag. ProcessTag reads those two tags back and passes the others to
 * GUIObject.
 */
#include "GUIArrowhead.h"

#include <cmath>

#include "GFileIO.h"
#include "GStdTypes.h"
#include "GStreamText.h"
#include "GTextUtils.h"

namespace
{
void WriteArrowTags(std::wostream* stream, const GRealPoint& anchor, bool rightYAxis)
{
    WriteStartTag(stream, kTagArrowAnchorPoint, false);
    *stream << StreamRealText(stream, anchor.x) << L" " << StreamRealText(stream, anchor.y);
    WriteEndTag(stream, kTagArrowAnchorPoint, false);
    WriteStartTag(stream, kTagArrowRightYAxis, false);
    *stream << (rightYAxis ? L"1" : L"0");
    WriteEndTag(stream, kTagArrowRightYAxis, false);
}
}

GUIArrowhead::GUIArrowhead(GStdObject* parent) : GUIObject(kStdTypePageArrowhead, parent)
{
    EnableBroadcasting();
}

GUIArrowhead::~GUIArrowhead() = default;

void GUIArrowhead::WriteToXMBLStream(std::wostream* stream)
{
    if (!WriteOn)
        return;
    WriteStartTag(stream, kTagPageArrowhead, true);
    GUIObject::WriteToXMBLStream(stream);
    WriteArrowTags(stream, anchorPoint, rightYAxis);
    WriteEndTag(stream, kTagPageArrowhead, true);
}

bool GUIArrowhead::ProcessTag(GFileIO* reader, int tag)
{
    switch (tag)
    {
    // The text is split at the first blank or tab: "0.25 0.5" gives x 0.25 and y 0.5, while "0.25"
    // alone gives y 0. A rejected pair leaves anchorPoint as it was, yet the tag still counts as
    // handled.
    case kTagArrowAnchorPoint:
    {
        // Keeps the object from broadcasting while a file value is stored.
        StSilentBroadcast silent(this);
        const cppstring content = reader->GetTagContent(tag);
        const size_t blank = content.find_first_of(L" \t");
        const double x = ConvertStringToReal(content.substr(0, blank));
        const double y = blank == cppstring::npos ? 0.0 : ConvertStringToReal(content.substr(blank + 1));
        // Anchors far outside the target are no anchors.
        if (std::isfinite(x) && std::isfinite(y) && std::fabs(x) < 1.0e6 && std::fabs(y) < 1.0e6)
            anchorPoint = GRealPoint(x, y);
        return true;
    }
    case kTagArrowRightYAxis:
    {
        StSilentBroadcast silent(this);
        // Just the number 1 switches the flag on; 0 or 2 switches it off.
        rightYAxis = ConvertStringToInt(reader->GetTagContent(tag)) == 1;
        return true;
    }
    default:
        return GUIObject::ProcessTag(reader, tag);
    }
}
