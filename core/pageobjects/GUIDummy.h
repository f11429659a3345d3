// The placeholder for a page object this platform does not show (a movie, a
// picture, a photo-distance box): it keeps the object's place, draws a
// notice naming the kind and writes back the element it was read from.
#pragma once

#include "core/pageobjects/GUIObject.h"

class GUIDummy : public GUIObject
{
public:
    GUIDummy(GStdObject* parent, int standInTypeCode);
    ~GUIDummy() override;

    // The element it was read from, under its own name: the page-object
    // tags as they are now, then every other tag as it was read.  Nothing
    // for a placeholder that was not read.
    void WriteToXMBLStream(std::wostream* stream) override;
    void ReadFromFile(GFileIO* reader) override;
    bool ProcessTag(GFileIO* reader, int tag) override;
    int Message(int message, void* data) override;
    void DebugTrace() override;
    void XDrawSelf(GXDrawingContext* context) override;

    int32_t GetStandInTypeCode() const { return fStandInTypeCode; }
    // The notice drawn in the object.
    cppstring GetNoticeText() const;

private:
    int32_t fStandInTypeCode;
    // The name of the element read, and its tags the page object does not
    // read, each whole, in order.
    cppstring fElementName;
    cppstring fKeptTags;
};
