/*
 * Handles what graphs share: the redraw message, the title with its colour, and six display
 * switches. Writing puts the GUIObject tags first and adds no enclosing element of its own.
 * Reading takes the same tags one at a time and hands unknown ones to GUIObject.
 */
#include "GUIGraph.h"

#include "GCharEscapes.h"
#include "GFileIO.h"
#include "GMessages.h"
#include "GTextUtils.h"

GUIGraph::GUIGraph(int type, GStdObject* parent) : GUIObject(type, parent) {}

GUIGraph::~GUIGraph() = default;

int GUIGraph::Message(int message, void* data)
{
    // Answered here with 0; GUIObject does not see this message.
    if (message == kMsgRedrawGraph)
    {
        XInvalidate();
        return 0;
    }
    return GUIObject::Message(message, data);
}

void GUIGraph::WriteToXMBLStream(std::wostream* stream)
{
    GUIObject::WriteToXMBLStream(stream);
    // The title is escaped here and unescaped in ProcessTag, so the two calls must stay a pair.
    WriteValueTag(stream, kTagGraphTitle, EscapeCharacters(graphTitle, true));
    WriteValueTag(stream, kTagGraphTitleColor, ColorToText(graphTitleColor));
    WriteFlagTag(stream, kTagGraphShowPoints, showPoints);
    WriteFlagTag(stream, kTagGraphInterpolate, interpolate);
    WriteFlagTag(stream, kTagGraphShowTangent, showTangent);
    WriteFlagTag(stream, kTagGraphShowLegend, showLegend);
    WriteFlagTag(stream, kTagGraphShowCursorStatus, showCursorStatus);
    WriteFlagTag(stream, kTagGraphShowCursorDelta, showCursorDelta);
}

bool GUIGraph::ProcessTag(GFileIO* reader, int tag)
{
    // The switch cases only choose the target member; the text is read once, below the switch.
    bool* flag = nullptr;
    switch (tag)
    {
    case kTagGraphTitle:
    {
        StSilentBroadcast silent(this);
        graphTitle = UnescapeCharacters(reader->GetTagContent(tag));
        return true;
    }
    case kTagGraphTitleColor:
    {
        StSilentBroadcast silent(this);
        graphTitleColor = ColorFromText(reader->GetTagContent(tag));
        return true;
    }
    case kTagGraphShowPoints:
        flag = &showPoints;
        break;
    case kTagGraphInterpolate:
        flag = &interpolate;
        break;
    case kTagGraphShowTangent:
        flag = &showTangent;
        break;
    case kTagGraphShowLegend:
        flag = &showLegend;
        break;
    case kTagGraphShowCursorStatus:
        flag = &showCursorStatus;
        break;
    case kTagGraphShowCursorDelta:
        flag = &showCursorDelta;
        break;
    default:
        return GUIObject::ProcessTag(reader, tag);
    }
    // Reached only from the cases that set flag, since the title cases and the default return
    // earlier, so the pointer is not null here. A new switch needs its own case that sets it.
    StSilentBroadcast silent(this);
    *flag = ConvertStringToInt(reader->GetTagContent(tag)) == 1;
    return true;
}
