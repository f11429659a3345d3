// The rectangle shape: the content area with an edge of a thickness and
// colour and an interior that may be left transparent.
#pragma once

#include <cstdint>

#include "core/pageobjects/GUIOval.h"

class GUIRect : public GUIObject
{
public:
    explicit GUIRect(GStdObject* parent);
    ~GUIRect() override;

    // The kTagPageRectangle element.
    void WriteToXMBLStream(std::wostream* stream) override;
    bool ProcessTag(GFileIO* reader, int tag) override;
    int Message(int message, void* data) override;
    void DebugTrace() override;
    void CopyFromMostRecentlyCreated(GUIObject* source) override;
    bool IsBackgroundTransparent() const override { return contentTransparent; }
    GRealPoint GetMinimumSize() const override { return GRealPoint(0.33, 0.33); }
    cppstring GetRMBMenuName() const override;
    void XDrawSelf(GXDrawingContext* context) override;

    static SGUIOvalAndRectDlgOptions GetDefaultSGUIRectDlgOptions();
    SGUIOvalAndRectDlgOptions GetSGUIRectDlgOptions() const;
    void SetSGUIRectDlgOptions(const SGUIOvalAndRectDlgOptions& options);

    // The four members below as one shape style.
    GOvalOrRectStyle Style() { return GOvalOrRectStyle{thickness, edgeColour, contentColour, contentTransparent}; }

    uint32_t thickness = 3;
    GColor edgeColour;
    GColor contentColour;
    bool contentTransparent = true;
};
