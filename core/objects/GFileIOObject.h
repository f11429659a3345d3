// The base of every class stored in the tagged document stream.
#pragma once

#include <ostream>

class GFileIO;

class GFileIOObject
{
public:
    GFileIOObject() = default;
    virtual ~GFileIOObject();

    // Reads this object's tags up to its end tag (or a Stop tag, or the end of
    // the stream): each tag goes to ProcessTag, and one it leaves is flushed.
    virtual void ReadFromFile(GFileIO* reader);
    // Writes this object's element; the base writes nothing.
    virtual void WriteToXMBLStream(std::wostream* stream);
    // Handles one tag, consuming its content and end tag; false when not
    // handled.  A class derived directly from this one answers true for the
    // end tag itself.
    virtual bool ProcessTag(GFileIO* reader, int tag);
    // Called once before the first tag is read.
    virtual void BeginReadFromFile();

    // Whether an owner that writes its children includes this one.
    bool WriteOn = true;
};
