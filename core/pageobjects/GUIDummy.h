// The placeholder for a page object this platform does not show (a movie, a
// picture, a photo-distance box): it keeps the object's place, draws a
// notice naming the kind and writes nothing.
#pragma once

#include "core/pageobjects/GUIObject.h"

class GUIDummy : public GUIObject
{
public:
    GUIDummy(GStdObject* parent, int standInTypeCode);
    ~GUIDummy() override;

    // Nothing at all: the unsupported object leaves the saved document.
    void WriteToXMBLStream(std::wostream* stream) override;
    bool ProcessTag(GFileIO* reader, int tag) override;
    int Message(int message, void* data) override;
    void DebugTrace() override;
    void XDrawSelf(GXDrawingContext* context) override;

    int32_t GetStandInTypeCode() const { return fStandInTypeCode; }
    // The notice drawn in the object.
    cppstring GetNoticeText() const;

private:
    int32_t fStandInTypeCode;
};
