// The base of the text boxes: a styled text in a box, drawn with fonts
// shrunk to fit when asked, and edited in place in a multi-line edit field
// that holds its runs.
#pragma once

#include <cstdint>
#include <optional>

#include "core/drawing/GXEdit.h"
#include "core/pageobjects/GStyledText.h"
#include "core/pageobjects/GUIObject.h"

class GUIText;

// The text-options record: each value applies only when its set flag is on.
struct SGUITextDlgOptions
{
    // Every flag on, the justification of IDSX_TEXT_JUSTIFICATION_DEFAULT,
    // fitting on, no font name, an opaque black background.
    SGUITextDlgOptions();

    bool setJustification = true;
    int32_t justification = kJustifyLeft;
    bool setMakeAllTextVisible = true;
    bool makeAllTextVisible = true;
    bool setFontName = true;
    cppstring fontName;
    bool setBackground = true;
    GColor backgroundColor{0, 0, 0, 0xFFFF, 0};
    bool backgroundTransparent = false;
};

// The justification the key IDSX_TEXT_JUSTIFICATION_DEFAULT names ("center"
// 1, "right" 2, else 0), looked up once.
int32_t GetDefaultTextJustification();
// The record of a new text box: the default font's name and justification,
// an opaque white background, fitting on.
SGUITextDlgOptions GetDefaultSGUITextDlgOptions();
// Shrinks the run sizes of the styled text, all by one factor, until it fits
// the rectangle's height at its width; sizes never grow.
void MakeAllTextVisible(GUIText* textBox, GStyledText* styledText, GXDrawingContext* context,
                        const GRealRect& rect);

// The element area the text is laid out in and that opens the editor.
extern const wchar_t kAreaTextDisplay[];

class GUIText : public GUIObject
{
public:
    // editorMode: kEditModeWrapped or kEditModeUnwrapped.  Broadcasting stays
    // off; the concrete kind enables it.
    GUIText(int type, GStdObject* parent, int32_t editorMode);
    ~GUIText() override;

    // The page-object tags, a single run's font, TextText, the runs and
    // TextMakeAllTextVisible.  While editing, the edit field's contents.
    void WriteToXMBLStream(std::wostream* stream) override;
    bool ProcessTag(GFileIO* reader, int tag) override;
    void BeginReadFromFile() override;
    int Message(int message, void* data) override;
    bool IsEnabledForMessage(int message) override;
    void DebugTrace() override;
    void CopyFromMostRecentlyCreated(GUIObject* source) override;
    bool IsLocalEditActive() const override { return fLocalEditActive && m_edit.IsOpen(); }
    GRealPoint GetDefaultSize() const override { return GRealPoint(1.5, 2.0); }
    bool CopiesAsText(int32_t) const override { return true; }
    bool CopiesAsPicture(int32_t) const override { return false; }
    cppstring GetSelectedTabText() const override { return styledText.m_text; }
    bool StopsLocalEditForUndo() const override { return false; }
    bool IsEmpty() const override { return styledText.m_text.empty(); }
    cppstring GetJAWSString() override;
    // Runs limited to the text, the last one stretched to its end.
    void AfterReadFromFile() override;

    GRealPoint GetMinimumSize() const override { return GRealPoint(0.33, 0.33); }
    // An open editor moves and sizes with the box.
    void SetXBounds(const GRealRect& bounds) override;
    void InitializeElementAreas();
    void ResizeElementAreas(GXDrawingContext* context) override;
    // A click in the text area opens the editor.
    void XMouseUp(const GXMouseEvent& event, const GRealPoint& point, const GRealPoint& previous) override;
    virtual bool IsTextAnnotation() const { return false; }
    // Escape ends the edit dropping what was typed.
    void XEditKey(int32_t code) override;
    cppstring GetRMBMenuName() const override;
    void XDrawSelf(GXDrawingContext* context) override;
    // The text is the editor's only content when not empty; else the stored
    // styled text is loaded.
    bool ActivateLocalEdit(const cppstring& initialText) override;
    void DeactivateLocalEdit(bool accept) override;

    SGUITextDlgOptions GetSGUITextDlgOptions() const;
    void SetSGUITextDlgOptions(const SGUITextDlgOptions& options);

    // Cut, copy, paste, clear and select all on the open editor; paste
    // without one opens it with the clipboard's text.
    bool HandleEditCommand(int command);
    // One undo step named by the key's text, taken before a change; what was
    // typed since the edit opened or since its last step gets a step first.
    void RecordTextUndo(const wchar_t* labelKey);
    // 1 on, 2 off for the selection: kind 1 size equals size, 3 bold,
    // 4 italic, 5 underline.
    int GetSelectionStyleState(int kind, int32_t size);

    // The rectangle of kAreaTextDisplay, element-relative.
    GRealRect GetTextDisplayRect() const;
    bool GetMakeAllTextVisible() const { return m_makeAllTextVisible; }
    void SetMakeAllTextVisible(bool on) { m_makeAllTextVisible = on; }
    GXEdit& GetEdit() { return m_edit; }
    int32_t GetSavedSelectionStart() const { return m_selectionStart; }
    int32_t GetSavedSelectionEnd() const { return m_selectionEnd; }

    GStyledText styledText;

protected:
    // The trace lines after the page-object dump, with the kind's title.
    void TraceTextLines(const cppstring& title);
    // Ends an open edit keeping its text without an undo step: the object
    // goes, and the step of its removal holds the edited text.
    void StopLocalEditWithoutUndo();

    bool m_makeAllTextVisible = true;
    int32_t m_selectionStart = 0;
    int32_t m_selectionEnd = 0;
    GXEdit m_edit;

private:
    int HandleMessage(int message, void* data);
    // The drawn text's sizes shrunk to fit the display rectangle; the sizes of
    // the last fit are taken again while text, rectangle and scale are the same.
    void FitToDisplay(GStyledText* drawn, GXDrawingContext* context, const GRealRect& display);
    // The typing since the baseline as one step whose snapshot holds the
    // text before it; the editor is open or was read into edited.
    void RecordTypingStep(const GStyledText& edited);

    // What the open editor held when it opened or after the command of its
    // last undo step: typing is what differs from it.
    GStyledText m_editBaseline;
    // The baseline is not the stored text: the editor opened with a text of
    // its own, or a step was recorded while it was open.
    bool m_baselineChanged = false;
    // A step was recorded: the baseline is read once its command is done.
    bool m_baselinePending = false;
    // Written in place of the text while a typing step's snapshot is taken.
    const GStyledText* m_writtenInstead = nullptr;
    bool m_commitRecordsUndo = true;
    // Reading: Font elements read so far (the first is the box's own font, a
    // second the font of a single run, which the text takes).
    int32_t m_fontElementsRead = 0;
    std::optional<GFontSpec> m_readRunFont;

    // The run sizes a fit chose for a text in a rectangle at a scale.
    struct FittedSizes
    {
        GStyledText text;
        double width = 0.0;
        double height = 0.0;
        double xScale = 0.0;
        double yScale = 0.0;
        std::vector<int32_t> sizes;
        bool valid = false;
        // Made for the same text, rectangle and scale.
        bool SameAs(const FittedSizes& other) const;
    };
    FittedSizes m_fitted;
};
