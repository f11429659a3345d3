#include "GUIHelperDataInterpCalc.h"

#include "GFileIO.h"
#include "GStdTypes.h"

GUIHelperDataInterpCalc::GUIHelperDataInterpCalc(GStdObject* parent) : GUIHelperData(kStdTypePageHelperDataInterpCalc, parent)
{
    EnableBroadcasting();
}

GUIHelperDataInterpCalc::~GUIHelperDataInterpCalc() = default;

void GUIHelperDataInterpCalc::WriteToXMBLStream(std::wostream* stream)
{
    if (!WriteOn)
        return;
    WriteStartTag(stream, kTagPageHelperDataInterpCalc, true);
    GUIHelperData::WriteToXMBLStream(stream);
    WriteEndTag(stream, kTagPageHelperDataInterpCalc, true);
}
