// The coordinator's element of the document stream.
#include "core/collection/GMBLBrain.h"

#include "core/foundation/GAssert.h"
#include "core/objects/GFileIO.h"

void GMBLBrain::WriteToXMBLStream(std::wostream* stream)
{
    OSAssert(stream != nullptr, "GMBLBrain", "WriteToXMBLStream", __LINE__);
    WriteStartTag(stream, kTagMBLBrain, true);
    GStdObject::WriteToXMBLStream(stream);
    WriteEndTag(stream, kTagMBLBrain, true);
}
