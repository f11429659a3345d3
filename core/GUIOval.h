// The oval shape.
#pragma once

#include "GUIObject.h"

class GUIOval : public GUIObject
{
public:
    explicit GUIOval(GStdObject* parent);
    ~GUIOval() override;

    // The kTagPageOval element.
    void WriteToXMBLStream(std::wostream* stream) override;
    // Outside the ellipse the page shows through.
    bool IsTransparent() const override { return true; }
};
