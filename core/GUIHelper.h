// The base of the analysis boxes a graph carries as subordinates.
#pragma once

#include <vector>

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

    virtual bool IsDataAvailable() const { return true; }
    // The graph attaching the box empties its bounds.
    virtual void SetInitialBounds();
    // The lines, or the waiting text while no data are available.
    std::vector<cppstring> GetDisplayLines() const;

    // The box's text, one entry per line.
    std::vector<cppstring> lines;
};
