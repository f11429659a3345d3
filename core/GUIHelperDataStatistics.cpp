/*
 * Wraps the base class's output in the statistics element. The WriteOn test comes before the start
 * tag, so a skipped box leaves no half-open element behind.
 */
#include "GUIHelperDataStatistics.h"

#include "GFileIO.h"
#include "GStdTypes.h"

GUIHelperDataStatistics::GUIHelperDataStatistics(GStdObject* parent) : GUIHelperData(kStdTypePageHelperDataStatistics, parent)
{
    EnableBroadcasting();
}

GUIHelperDataStatistics::~GUIHelperDataStatistics() = default;

void GUIHelperDataStatistics::WriteToXMBLStream(std::wostream* stream)
{
    if (!WriteOn)
        return;
    WriteStartTag(stream, kTagPageHelperDataStatistics, true);
    GUIHelperData::WriteToXMBLStream(stream);
    WriteEndTag(stream, kTagPageHelperDataStatistics, true);
}
