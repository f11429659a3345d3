// The plain text object of a page: a text box whose edit field wraps at
// words, stored as a PageText element.
#pragma once

#include "core/pageobjects/GUIText.h"

class GUITextEdit : public GUIText
{
public:
    explicit GUITextEdit(GStdObject* parent);
    ~GUITextEdit() override;

    // The kTagPageText element.
    void WriteToXMBLStream(std::wostream* stream) override;
    bool ProcessTag(GFileIO* reader, int tag) override;
    int Message(int message, void* data) override;
    void DebugTrace() override;
};
