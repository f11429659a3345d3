// A host of dialog controls other than a toolkit view: the control functions
// (GDialogs.h) hand every call whose window is a live host to it.  Tests use
// one to run a dialog's logic without a display.
#pragma once

#include <cstdint>
#include <vector>

#include "core/foundation/cppstring.h"

struct GColor;

class GXControlHost
{
public:
    GXControlHost();
    virtual ~GXControlHost();
    GXControlHost(const GXControlHost&) = delete;
    GXControlHost& operator=(const GXControlHost&) = delete;

    // What the dialog logic keeps as its platform window.
    void* GetPlatformWindow() { return this; }
    // The live host behind a platform window, or null.
    static GXControlHost* Find(void* window);

    virtual bool HasControl(int id) const = 0;
    virtual void GetControlText(int id, cppstring* text) = 0;
    virtual void SetControlText(int id, const cppstring& text) = 0;
    virtual void GetEditSelection(int id, int* start, int* end) = 0;
    virtual void SetEditSelection(int id, int start, int end) = 0;
    virtual void ReplaceEditSelection(int id, const cppstring& text) = 0;
    virtual void SetFocus(int id) = 0;
    virtual void ControlHasFocus(int id, bool* hasFocus) = 0;
    virtual void SetDefaultButton(int id) = 0;
    virtual void EnableControl(int id, bool enable) = 0;
    virtual void IsControlEnabled(int id, bool* enabled) = 0;
    virtual void ShowControl(int id, bool show) = 0;
    virtual void GetCheck(int id, bool* checked) = 0;
    virtual void SetCheck(int id, bool checked) = 0;
    virtual void GetListSelection(int id, int* row) = 0;
    virtual void GetListSelections(int id, std::vector<int>* rows) = 0;
    virtual void SetListSelection(int id, int row) = 0;
    virtual void AddListItems(int id, const std::vector<cppstring>& texts, const cppstring& selectText,
                              int selectIndex) = 0;
    virtual void SetListItems(int id, const std::vector<cppstring>& texts, const cppstring& selectText,
                              int selectIndex) = 0;
    virtual void GetScrollPosition(int id, int* position) = 0;
    virtual void SetScrollPosition(int id, int position) = 0;
    virtual void GetScrollRange(int id, int* min, int* max, int* page) = 0;
    virtual void SetScrollRange(int id, int min, int max, int page) = 0;
    virtual void SetProgressFraction(int id, double fraction) = 0;
    // The tri-state calls answer false when the control is no tri-state check.
    virtual bool TriStateGetState(int id, bool* determinate, bool* active) = 0;
    virtual bool TriStateSetState(int id, bool determinate, bool active) = 0;
    virtual bool TriStateOnClick(int id, bool* determinate) = 0;
    virtual bool TreeGetCheckedIDs(int id, std::vector<uint32_t>* ids) = 0;
    virtual void TreeSetCheckedIDs(int id, const std::vector<uint32_t>& ids) = 0;
    virtual void TreeEnable(int id, bool enable) = 0;
    virtual void TreeSetDataSets(int id, const std::vector<uint32_t>& dataSetIDs) = 0;
    virtual void TreeExpandIDs(int id, const std::vector<uint32_t>& ids) = 0;
    // Unchecks every row.
    virtual void TreeClearChecks(int id) = 0;
    virtual bool GetColorButtonColor(int id, GColor* color) = 0;
    virtual void SetColorButtonColor(int id, const GColor& color) = 0;
    // The font button's name and its five known flags.
    virtual bool GetFontButtonName(int id, cppstring* name, bool known[5]) = 0;
    virtual bool SetFontButtonName(int id, const cppstring& name, const bool known[5], bool showSizeAndStyle) = 0;
    virtual int GetActivePageIndex() = 0;
    virtual void SetActivePageIndex(int index) = 0;
    virtual void GetDialogTitle(cppstring* title) = 0;
    virtual void SetDialogTitle(const cppstring& title) = 0;
    virtual void EndDialog(bool accepted) = 0;
    virtual int GetSuppressionCount() = 0;
    // A floating menu popped up over the host.
    virtual void PopupFloatingMenu(const std::vector<cppstring>& texts, int first, int controlID, int targetID) = 0;
    // A choice of the calculated-column menus (controls 1496, 1497, 1499).
    virtual void HandleFloatingMenuChoice(int controlID, int item) = 0;
};
