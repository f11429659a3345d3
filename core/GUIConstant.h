// The parameter control: shows a user parameter and steps it.
#pragma once

#include "GUIObject.h"

class GUIConstant : public GUIObject
{
public:
    explicit GUIConstant(GStdObject* parent);
    ~GUIConstant() override;

    // The kTagPageConstant element.
    void WriteToXMBLStream(std::wostream* stream) override;
};
