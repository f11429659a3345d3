// The text annotation: a text box attached to an object (as a rule a graph),
// with an optional edge and arrowheads that point into that object; a line
// runs from the middle of the box side facing each arrowhead to its tip.
// The box sizes itself to its text.
#pragma once

#include <cstdint>

#include "core/pageobjects/GUIArrowhead.h"
#include "core/pageobjects/GUIText.h"

class GUIArrowhead;

// The annotation's options record; each value applies with its flag.
struct SGUITextAnnotationDlgOptions
{
    // The default text record, centred and opaque white; edge 1 point,
    // black, shown; no arrowheads.
    SGUITextAnnotationDlgOptions();

    SGUITextDlgOptions textOptions;
    bool setEdgeThickness = true;
    int32_t edgeThickness = 1;
    bool setEdgeColor = true;
    GColor edgeColor;
    bool setShowEdge = true;
    bool showEdge = true;
    bool setArrowheadCount = true;
    uint32_t arrowheadCount = 0;
    SGUIArrowheadOptions arrowhead;
};

class GUITextAnnotation : public GUIText
{
public:
    explicit GUITextAnnotation(GStdObject* parent);
    ~GUITextAnnotation() override;

    // The kTagPageTextAnnotation element.
    void WriteToXMBLStream(std::wostream* stream) override;
    bool ProcessTag(GFileIO* reader, int tag) override;
    int Message(int message, void* data) override;
    bool IsEnabledForMessage(int message) override;
    void DebugTrace() override;
    void CopyFromMostRecentlyCreated(GUIObject* source) override;
    GRealPoint GetDefaultSize() const override { return GRealPoint(1.33, 0.33); }
    bool IsResizable() const override { return false; }
    // Alone it copies as its text, with others as part of the picture.
    bool CopiesAsText(int32_t count) const override { return count == 1; }
    bool CopiesAsPicture(int32_t count) const override { return count != 1; }
    // Sizes the box to its text on the page, then lays out the text area.
    void ResizeElementAreas(GXDrawingContext* context) override;
    bool IsTextAnnotation() const override { return true; }
    cppstring GetRMBMenuName() const override;
    void XDrawSelf(GXDrawingContext* context) override;
    // The box hides while its edit field shows the text.
    bool ActivateLocalEdit(const cppstring& initialText) override;
    void DeactivateLocalEdit(bool accept) override;
    // The lines to the arrowheads, relative to the owner being drawn.
    void XDrawSubordinateData(GXDrawingContext* context) override;

    // Where the line to an arrowhead tip leaves the box: the middle of a side.
    GRealPoint GetArrowStartPoint(const GRealPoint& tip) const;
    uint32_t CreateNewArrowhead(uint32_t index);
    void AddArrowheadObjectWithOffset(GUIArrowhead* arrowhead, uint32_t index);
    void SetNextSpotForArrowhead(GUIArrowhead* arrowhead, uint32_t index);
    void SetNumberOfArrowheads(uint32_t count);
    // The subordinate at the index (clamped to the last one) is deleted.
    bool DeleteArrowhead(uint32_t index);
    // The owner graph's right Y axis went: the arrowheads that pointed at
    // its values are deleted, the others stay.
    void RightYAxisRemoved();
    // The first arrowhead of a new annotation.
    void CreateFirstArrowhead() { CreateNewArrowhead(0); }

    SGUITextAnnotationDlgOptions GetSGUITextAnnotationDlgOptions() const;
    void SetSGUITextAnnotationDlgOptions(const SGUITextAnnotationDlgOptions& options);
    // The object the annotation labels, or null.
    GUIObject* GetOwnerObject() const;

    bool showEdge = true;
    int32_t edgeThickness = 1;
    GColor edgeColour;
};
