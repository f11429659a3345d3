// Running a dialog's logic without a display: a host of controls described
// by kind and ID, with the control functions' semantics.  The test attaches
// a handler to a control as the view would; the host calls it for the
// person's changes (User...), and for the program's changes only while no
// setter holds the suppression count, as the views' handlers do.
#pragma once

#include <functional>
#include <map>
#include <set>
#include <vector>

#include "core/resources/GColor.h"
#include "core/drawing/GXControlHost.h"
#include "core/foundation/cppstring.h"

class HeadlessDialog : public GXControlHost
{
public:
    enum class Kind
    {
        kLabel, kEntry, kButton, kCheck, kRadio, kToggle, kTextView, kCombo, kComboEntry, kColorCombo,
        kList, kScrollbar, kProgress, kTriState, kTree, kColorButton, kFontButton, kOther
    };

    struct TreeRow
    {
        uint32_t id = 0;
        cppstring title;
        bool checked = false;
        bool expanded = false;
        bool dataSet = true;
    };

    struct Control
    {
        Kind kind = Kind::kOther;
        cppstring text;   // label, entry, button, text view, combo entry
        bool enabled = true;
        bool visible = true;
        int selStart = 0, selEnd = 0, cursor = 0;
        bool active = false;   // toggles, tri-state
        int group = 0;         // radio group
        bool hidden = false;   // the group's hidden radio
        std::vector<cppstring> items;
        int activeRow = -1;
        std::set<int> selected;
        bool multiple = false;
        double lower = 0, upper = 100, pageSize = 10, pageIncrement = 10, value = 0;
        double fraction = 0;
        bool determinate = true;
        std::vector<TreeRow> rows;
        GColor color{0, 0, 0, 0xFFFF, 0};
        bool known[5] = {true, true, true, true, true};
        bool showSizeAndStyle = true;
        std::function<void()> handler;

        // The active row's item, "<none>" for no row.
        cppstring ActiveItem() const { return activeRow < 0 ? L"<none>" : items[size_t(activeRow)]; }
        // The first row holding the item, -1 for none.
        int RowOf(const cppstring& item) const
        {
            for (size_t i = 0; i < items.size(); ++i)
                if (items[i] == item)
                    return int(i);
            return -1;
        }
    };

    HeadlessDialog();
    ~HeadlessDialog() override;

    // Describes a control of the view.  A radio of group g; AddHiddenRadio
    // gives the group the hidden radio that clears it.
    Control& Add(int id, Kind kind, const cppstring& text = cppstring());
    Control& AddRadio(int id, int group, const cppstring& text = cppstring());
    void AddHiddenRadio(int group);
    Control& Get(int id) { return fControls.at(id); }
    void OnChange(int id, std::function<void()> handler) { fControls.at(id).handler = std::move(handler); }

    // The person's actions: each reaches the control's handler unless the
    // view is suppressed (as the toolkit's signals reach the view's).
    void UserType(int id, const cppstring& text);
    void UserClick(int id);
    void UserSelectRow(int id, int row);
    void UserScroll(int id, int position);
    void UserPickFont(int id, const cppstring& name);
    // Chooses item k (counting items, not submenu headers) of the last
    // floating menu.
    void ChooseFloatingMenuItem(int k);

    // The result of OSEndDialog: 0 while open, -5 OK, -6 Cancel.
    int GetEndResponse() const { return fEndResponse; }
    const cppstring& GetTitle() const { return fTitle; }
    struct FloatingMenu
    {
        std::vector<cppstring> texts;
        int first = 0, controlID = 0, targetID = 0;
        int popups = 0;
    };
    const FloatingMenu& GetFloatingMenu() const { return fMenu; }
    std::vector<std::pair<int, int>> calcMenuChoices;   // (control, item)
    int focused = 0;
    int defaultButton = 0;

    // GXControlHost
    bool HasControl(int id) const override { return fControls.count(id) != 0; }
    void GetControlText(int id, cppstring* text) override;
    void SetControlText(int id, const cppstring& text) override;
    void GetEditSelection(int id, int* start, int* end) override;
    void SetEditSelection(int id, int start, int end) override;
    void ReplaceEditSelection(int id, const cppstring& text) override;
    void SetFocus(int id) override;
    void ControlHasFocus(int id, bool* hasFocus) override;
    void SetDefaultButton(int id) override { defaultButton = id; }
    void EnableControl(int id, bool enable) override { fControls.at(id).enabled = enable; }
    void IsControlEnabled(int id, bool* enabled) override;
    void ShowControl(int id, bool show) override { fControls.at(id).visible = show; }
    void GetCheck(int id, bool* checked) override;
    void SetCheck(int id, bool checked) override;
    void GetListSelection(int id, int* row) override;
    void GetListSelections(int id, std::vector<int>* rows) override;
    void SetListSelection(int id, int row) override;
    void AddListItems(int id, const std::vector<cppstring>& texts, const cppstring& selectText,
                      int selectIndex) override;
    void SetListItems(int id, const std::vector<cppstring>& texts, const cppstring& selectText,
                      int selectIndex) override;
    void GetScrollPosition(int id, int* position) override;
    void SetScrollPosition(int id, int position) override;
    void GetScrollRange(int id, int* min, int* max, int* page) override;
    void SetScrollRange(int id, int min, int max, int page) override;
    void SetProgressFraction(int id, double fraction) override;
    bool TriStateGetState(int id, bool* determinate, bool* active) override;
    bool TriStateSetState(int id, bool determinate, bool active) override;
    bool TriStateOnClick(int id, bool* determinate) override;
    bool TreeGetCheckedIDs(int id, std::vector<uint32_t>* ids) override;
    void TreeSetCheckedIDs(int id, const std::vector<uint32_t>& ids) override;
    void TreeEnable(int id, bool enable) override { EnableControl(id, enable); }
    void TreeSetDataSets(int id, const std::vector<uint32_t>& dataSetIDs) override;
    void TreeExpandIDs(int id, const std::vector<uint32_t>& ids) override;
    void TreeClearChecks(int id) override;
    bool GetColorButtonColor(int id, GColor* color) override;
    void SetColorButtonColor(int id, const GColor& color) override;
    bool GetFontButtonName(int id, cppstring* name, bool known[5]) override;
    bool SetFontButtonName(int id, const cppstring& name, const bool known[5], bool showSizeAndStyle) override;
    int GetActivePageIndex() override { return fPage; }
    void SetActivePageIndex(int index) override { fPage = index; }
    void GetDialogTitle(cppstring* title) override { *title = fTitle; }
    void SetDialogTitle(const cppstring& title) override { fTitle = title; }
    void EndDialog(bool accepted) override { fEndResponse = accepted ? -5 : -6; }
    int GetSuppressionCount() override { return fSuppression; }
    void PopupFloatingMenu(const std::vector<cppstring>& texts, int first, int controlID, int targetID) override;
    void HandleFloatingMenuChoice(int controlID, int item) override { calcMenuChoices.push_back({controlID, item}); }

private:
    // The program's change of a control: its handler sees a suppressed view.
    class Quiet;
    void Emit(int id);
    bool Is(int id, Kind kind) const { return fControls.at(id).kind == kind; }
    bool IsToggle(int id) const;
    bool IsTextCombo(int id) const;
    int ScrollLimit(const Control& c) const { return int(c.upper) - int(c.pageSize); }
    void SetScrollValue(int id, double value);

    std::map<int, Control> fControls;
    std::map<int, bool> fHiddenRadios;   // group -> its hidden radio is active
    int fSuppression = 0;
    int fEndResponse = 0;
    int fPage = 0;
    cppstring fTitle;
    FloatingMenu fMenu;
};
