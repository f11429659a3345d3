// The coordinator's element of the document stream.
#include "GMBLBrain.h"

#include "GAssert.h"
#include "GFileIO.h"

void GMBLBrain::WriteToXMBLStream(std::wostream* stream)
{
    OSAssert(stream != nullptr, "GMBLBrain", "WriteToXMBLStream", __LINE__);
    WriteStartTag(stream, kTagMBLBrain, true);
    GStdObject::WriteToXMBLStream(stream);
    WriteEndTag(stream, kTagMBLBrain, true);
}
