// The base of the text boxes: a styled text in a box.
#pragma once

#include "GUIObject.h"
#include "GStyledText.h"


// The text-options record; the page applies its background group.
struct SGUITextDlgOptions
{
    bool setBackground = true;
    GColor backgroundColor{0, 0, 0, 0xFFFF, 0};
    bool backgroundTransparent = false;
};

class GUIText : public GUIObject
{
public:
    GUIText(int type, GStdObject* parent);
    ~GUIText() override;

    // The object and page-object tags, then the plain text (TextText).
    void WriteToXMBLStream(std::wostream* stream) override;
    bool ProcessTag(GFileIO* reader, int tag) override;
    bool IsEmpty() const override { return styledText.m_text.empty(); }
    bool CopiesAsText(int32_t) const override { return true; }
    bool CopiesAsPicture(int32_t) const override { return false; }
    bool StopsLocalEditForUndo() const override { return false; }
    cppstring GetSelectedTabText() const override { return styledText.m_text; }
    // The last style run reaches the end of the text.
    void AfterReadFromFile() override;
    // Applies the groups whose set flag is on.
    void SetSGUITextDlgOptions(const SGUITextDlgOptions& options);

    GStyledText styledText;
};
