/*
 * Writes the box's element around the base helper's tags, and answers a recompute message by
 * marking the box for redraw.
 */
#include "GUIHelperPointsTangent.h"

#include "GFileIO.h"
#include "GStdTypes.h"
#include "GMessages.h"

GUIHelperPointsTangent::GUIHelperPointsTangent(GStdObject* parent) : GUIHelper(kStdTypePageHelperPointsTangent, parent)
{
    EnableBroadcasting();
}

GUIHelperPointsTangent::~GUIHelperPointsTangent() = default;

void GUIHelperPointsTangent::WriteToXMBLStream(std::wostream* stream)
{
    if (!WriteOn)
        return;
    WriteStartTag(stream, kTagPageHelperPointsTangent, true);
    GUIHelper::WriteToXMBLStream(stream);
    WriteEndTag(stream, kTagPageHelperPointsTangent, true);
}

int GUIHelperPointsTangent::Message(int message, void* data)
{
    // Returning here keeps kMsgHelperRecompute from the base class; other messages go on to it
    // with their data untouched.
    if (message == kMsgHelperRecompute)
    {
        XInvalidate();
        return 0;
    }
    return GUIHelper::Message(message, data);
}
