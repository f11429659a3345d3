// The base of the analysis boxes a graph carries as subordinates.
#pragma once

#include "GUIObject.h"

class GUIHelper : public GUIObject
{
public:
    GUIHelper(int type, GStdObject* parent);
    ~GUIHelper() override;

    bool ParticipatesInAutoArrange() const override { return false; }
    bool IsResizable() const override { return false; }
    // Alone a box copies as its text, with others as part of the picture.
    bool CopiesAsText(int32_t count) const override { return count == 1; }
    bool CopiesAsPicture(int32_t count) const override { return count != 1; }
};
