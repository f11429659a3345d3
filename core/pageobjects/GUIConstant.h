// The parameter control: shows one user parameter of the document with its
// value and units, and steps it with two spin buttons or the arrow and page
// keys, one undo step per run of equal steps.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "core/foundation/cppstring.h"
#include "core/resources/GColor.h"
#include "core/objects/GMessageTimer.h"
#include "core/pageobjects/GUIObject.h"

// Messages of the control.
enum
{
    kMsgUserParameterRenamed = 229,   // data: std::pair<cppstring, cppstring>* (old name, new name)
    kMsgConstantSpinUpTick = 617,     // the up button's repeat timer fired
    kMsgConstantSpinDownTick = 618    // the down button's repeat timer fired
};

extern const wchar_t kAreaConstantSpinUp[];     // "kGXE_ConstantSpinUp"
extern const wchar_t kAreaConstantSpinDown[];   // "GXE_ConstantSpinDown"

// The settings of a parameter control as its options dialog edits them.
struct SGUIConstantDlgOptions
{
    SGUIConstantDlgOptions();

    bool applyName = true;
    cppstring name;
    bool applyFontName = true;
    cppstring fontName;
    bool applyBold = true;
    bool bold = false;
    bool applyItalic = true;
    bool italic = false;
    bool applyTextColor = true;
    GColor textColor;
    bool applyBackground = true;
    GColor backgroundColor;
    bool transparent = false;
};

class GUIConstant : public GUIObject
{
public:
    explicit GUIConstant(GStdObject* parent);
    ~GUIConstant() override;

    // The PageConstant element.
    void WriteToXMBLStream(std::wostream* stream) override;
    bool ProcessTag(GFileIO* reader, int tag) override;
    int Message(int message, void* data) override;
    void DebugTrace() override;

    void CopyFromMostRecentlyCreated(GUIObject* source) override;
    GRealPoint GetDefaultSize() const override { return GRealPoint(2.5, 1.0); }

    GRealPoint GetMinimumSize() const override { return GRealPoint(0.8, 0.32); }
    void ResizeElementAreas(GXDrawingContext* context) override;
    bool WantsKeyDown() const override { return true; }
    // Steps the parameter; true when the key was one of the six step keys
    // and the parameter can be edited.
    bool XKeyDown(int32_t key) override;
    cppstring GetRMBMenuName() const override;
    void XMouseDown(const GXMouseEvent& event) override;
    void XMouseUp(const GXMouseEvent& event, const GRealPoint& point, const GRealPoint& previous) override;
    void XDrawSelf(GXDrawingContext* context) override;

    SGUIConstantDlgOptions GetSGUIConstantDlgOptions() const;
    void SetSGUIConstantDlgOptions(const SGUIConstantDlgOptions& options);

    // The parameter's name and its value (with units), or the two
    // placeholder texts when no parameter has the name.
    std::vector<cppstring> GetDisplayLines() const;
    // Whether the named parameter exists and may be edited.
    bool IsParameterEditable() const;

    cppstring m_constantName;
    // 0 none, 1 up, 2 down.
    int32_t m_pressedButton = 0;
    int32_t m_lastStepKey = 0;
    GMessageTimer m_upTimer;
    GMessageTimer m_downTimer;

private:
    // Message 257: the last parameter no control of the page shows.
    void ChooseParameter();
};
