// The rectangle shape.
#pragma once

#include "GUIObject.h"

class GUIRect : public GUIObject
{
public:
    explicit GUIRect(GStdObject* parent);
    ~GUIRect() override;

    // The kTagPageRectangle element.
    void WriteToXMBLStream(std::wostream* stream) override;
};
