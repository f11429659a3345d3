// The animated meter: a point and vectors that columns move.
#pragma once

#include "GUIObject.h"

class GUIAnimatedMeter : public GUIObject
{
public:
    explicit GUIAnimatedMeter(GStdObject* parent);
    ~GUIAnimatedMeter() override;

    // The kTagPageAnimatedMeter element.
    void WriteToXMBLStream(std::wostream* stream) override;
    bool HasLinkableAxis() const override { return true; }
};
