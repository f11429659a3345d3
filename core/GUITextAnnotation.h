// The text annotation: a text box attached to an object, with arrowheads
// that point into it.
#pragma once

#include "GUIText.h"

class GUITextAnnotation : public GUIText
{
public:
    explicit GUITextAnnotation(GStdObject* parent);
    ~GUITextAnnotation() override;

    // The kTagPageTextAnnotation element.
    void WriteToXMBLStream(std::wostream* stream) override;
    bool IsResizable() const override { return false; }
    // Alone it copies as its text, with others as part of the picture.
    bool CopiesAsText(int32_t count) const override { return count == 1; }
    bool CopiesAsPicture(int32_t count) const override { return count != 1; }
    // The annotation's first arrowhead; none is drawn yet.
    void CreateFirstArrowhead() {}
    // The graph's right Y axis went: the arrowheads that pointed at its
    // values are deleted, the others stay.
    void RightYAxisRemoved();
};
