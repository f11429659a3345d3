/*
 * Runs the tag loop for a stored object; a subclass normally supplies just the hooks that the loop
 * calls.
 */
#include "core/objects/GFileIOObject.h"

#include "core/foundation/GAssert.h"
#include "core/objects/GFileIO.h"

GFileIOObject::~GFileIOObject() = default;

void GFileIOObject::ReadFromFile(GFileIO* reader)
{
    OSAssert(reader != nullptr, "GFileIOObject", "ReadFromFile", __LINE__);
    BeginReadFromFile();
    for (;;)
    {
        const int tag = reader->GetNextTag();
        if (!ProcessTag(reader, tag))
            reader->FlushTag(tag);
        // An ending tag is offered to ProcessTag before the loop stops on it.
        if (tag == kTagStop || tag == kTagEndTag || tag == kTagEndOfStream)
            return;
    }
}

void GFileIOObject::WriteToXMBLStream(std::wostream*) {}

bool GFileIOObject::ProcessTag(GFileIO*, int) { return false; }

void GFileIOObject::BeginReadFromFile() {}
