/*
 * Stores the followed column's ID as text after the base class's tags; reading claims that one tag
 * and hands the rest to the base class.
 */
#include "GUIMeter.h"

#include "GFileIO.h"
#include "GTextUtils.h"

GUIMeter::GUIMeter(int type, GStdObject* parent) : GUIObject(type, parent) {}

GUIMeter::~GUIMeter() = default;

void GUIMeter::WriteToXMBLStream(std::wostream* stream)
{
    GUIObject::WriteToXMBLStream(stream);
    WriteStartTag(stream, kTagMeterColumnID, false);
    *stream << ConvertUnsignedLongToString(columnID);
    WriteEndTag(stream, kTagMeterColumnID, false);
}

bool GUIMeter::ProcessTag(GFileIO* reader, int tag)
{
    if (tag != kTagMeterColumnID)
        return GUIObject::ProcessTag(reader, tag);
    StSilentBroadcast silent(this);
    const int32_t id = ConvertStringToInt(reader->GetTagContent(tag));
    // 0 means no column, so a stored -3 becomes 0 instead of wrapping to a huge unsigned ID.
    columnID = id > 0 ? uint32_t(id) : 0;
    return true;
}
