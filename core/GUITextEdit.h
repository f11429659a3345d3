// The plain text object of a page.
#pragma once

#include "GUIText.h"

class GUITextEdit : public GUIText
{
public:
    explicit GUITextEdit(GStdObject* parent);
    ~GUITextEdit() override;

    // The kTagPageText element.
    void WriteToXMBLStream(std::wostream* stream) override;
};
