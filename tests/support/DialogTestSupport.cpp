/*
 * Simulates a dialog's controls as plain records in a map, so that dialog logic can read and
 * change them with no toolkit window. Controls have to be described with Add or AddRadio first,
 * because the other methods look records up with at(), which throws for an unknown ID. The
 * person's actions change a record and then call Emit, which runs the attached handler. Setters
 * such as SetCheck also call Emit, but under a Quiet, whose raised suppression count keeps the
 * handler from running. GetScrollPosition and ReplaceEditSelection emit without one, so the
 * program can reach a handler through them.
 */
#include "tests/support/DialogTestSupport.h"

#include <algorithm>
#include <cstdio>

#include "core/foundation/GAssert.h"
#include "core/data/GColumn.h"
#include "core/data/GDataSet.h"
#include "core/dialogs/GDialogs.h"
#include "core/objects/GStdObject.h"
#include "core/foundation/GTextUtils.h"

// Scoped hold on the suppression count, released on early returns too. It is a count rather than a
// flag because setters nest: SetListItems on a list calls AddListItems, which calls
// SetListSelection, so the count reaches 3 and handlers run again only when the outermost scope
// ends.
class HeadlessDialog::Quiet
{
public:
    explicit Quiet(HeadlessDialog* host) : fHost(host) { ++fHost->fSuppression; }
    ~Quiet() { --fHost->fSuppression; }

private:
    HeadlessDialog* fHost;
};

HeadlessDialog::HeadlessDialog() = default;

HeadlessDialog::~HeadlessDialog() = default;

// Adding an ID again resets its record, handler included, so OnChange has to come after Add. The
// returned reference stays valid while further controls are added, since std::map does not move
// its elements.
HeadlessDialog::Control& HeadlessDialog::Add(int id, Kind kind, const cppstring& text)
{
    Control& control = fControls[id];
    control = Control();
    control.kind = kind;
    control.text = text;
    // With zeros here ScrollLimit is 0, so a new bar stays at position 0 until SetScrollRange; the
    // struct's defaults (upper 100, page 10) would let it move.
    if (kind == Kind::kScrollbar)
    {
        // The toolkit's new scroll bar: an empty range.
        control.upper = 0;
        control.pageSize = 0;
        control.pageIncrement = 0;
    }
    return control;
}

HeadlessDialog::Control& HeadlessDialog::AddRadio(int id, int group, const cppstring& text)
{
    Control& control = Add(id, Kind::kRadio, text);
    control.group = group;
    // The first radio of a group starts active, as in the toolkit.
    bool first = true;
    // The new radio is already in the map with its group set, so it has to skip itself or no radio
    // would ever count as the first.
    for (const auto& entry : fControls)
        if (entry.first != id && entry.second.kind == Kind::kRadio && entry.second.group == group)
            first = false;
    // In a group with a hidden radio nothing visible starts active. That takes AddHiddenRadio
    // before the group's first AddRadio; called later, it does not clear a radio that already
    // started active.
    control.active = first && fHiddenRadios.count(group) == 0;
    return control;
}

// Other methods look for the group's key to learn whether a hidden radio exists; the value false
// says that it does not hold the choice at the moment.
void HeadlessDialog::AddHiddenRadio(int group) { fHiddenRadios[group] = false; }

// Callers change the record first, so the handler reads the new state. A suppressed change is
// dropped, not queued: no handler call follows when the count returns to 0.
void HeadlessDialog::Emit(int id)
{
    Control& control = fControls.at(id);
    if (fSuppression == 0 && control.handler)
        control.handler();
}

// The kinds whose state is the active flag. A tri-state belongs here, so a click flips its active
// flag, while its determinate flag changes only through the TriState calls.
bool HeadlessDialog::IsToggle(int id) const
{
    const Kind kind = fControls.at(id).kind;
    return kind == Kind::kCheck || kind == Kind::kRadio || kind == Kind::kToggle || kind == Kind::kTriState;
}

// Leaves out kComboEntry on purpose: its text is stored on its own and may match no row, whereas
// these two kinds derive their text from the active row.
bool HeadlessDialog::IsTextCombo(int id) const
{
    const Kind kind = fControls.at(id).kind;
    return kind == Kind::kCombo || kind == Kind::kColorCombo;
}

// --- The person's actions ---------------------------------------------------
void HeadlessDialog::UserType(int id, const cppstring& text)
{
    Control& control = fControls.at(id);
    if (!control.enabled)
        return;
    control.text = text;
    // Typing replaces the whole text and leaves the cursor behind it, with nothing selected;
    // SetControlText puts the cursor at 0 instead.
    control.cursor = control.selStart = control.selEnd = int(text.size());
    Emit(id);
}

void HeadlessDialog::UserClick(int id)
{
    Control& control = fControls.at(id);
    if (!control.enabled || !control.visible)
        return;
    if (control.kind == Kind::kRadio)
    {
        // Clicking the radio that already holds the choice changes nothing, so its handler is not
        // run.
        if (control.active)
            return;
        for (auto& entry : fControls)
            if (entry.second.kind == Kind::kRadio && entry.second.group == control.group)
                entry.second.active = false;
        // The count test comes first because operator[] would create the key and so give the group
        // a hidden radio.
        if (fHiddenRadios.count(control.group))
            fHiddenRadios[control.group] = false;
        control.active = true;
    }
    else if (IsToggle(id))
        control.active = !control.active;
    // Plain buttons reach this with no state changed; the handler call is their whole effect. For
    // a radio, the handler of the one clicked runs, not that of the one switched off.
    Emit(id);
}

void HeadlessDialog::UserSelectRow(int id, int row)
{
    Control& control = fControls.at(id);
    if (control.kind == Kind::kList)
    {
        // A single-choice list drops its old row first; a multiple one gathers rows, and picking
        // the same row twice keeps it once.
        if (!control.multiple)
            control.selected.clear();
        control.selected.insert(row);
    }
    else
        control.activeRow = row;
    // Choosing a row also fills the entry's text; a row outside the items leaves the text as it
    // was.
    if (control.kind == Kind::kComboEntry && row >= 0 && size_t(row) < control.items.size())
        control.text = control.items[size_t(row)];
    Emit(id);
}

// Clamps to lower..upper, not to the page limit, so the stored value can lie past the last full
// page until GetScrollPosition pulls it back.
void HeadlessDialog::UserScroll(int id, int position)
{
    SetScrollValue(id, position);
    Emit(id);
}

void HeadlessDialog::UserPickFont(int id, const cppstring& name)
{
    Control& control = fControls.at(id);
    control.text = name;
    for (bool& known : control.known)
        known = true;
    control.showSizeAndStyle = true;
    Emit(id);
}

void HeadlessDialog::ChooseFloatingMenuItem(int k)
{
    // A menu with a target numbers its items from 0, one without from first: with first 100, item
    // 2 is sent as 102, but as 2 when targetID is set.
    const int number = (fMenu.targetID != 0 ? 0 : fMenu.first) + k;
    ::HandleFloatingMenuChoice(GetPlatformWindow(), fMenu.controlID, number, fMenu.targetID);
}

// --- The control functions ---------------------------------------------------
void HeadlessDialog::GetControlText(int id, cppstring* text)
{
    const Control& control = fControls.at(id);
    switch (control.kind)
    {
    case Kind::kCombo:
    case Kind::kColorCombo:
        *text = control.activeRow >= 0 && size_t(control.activeRow) < control.items.size()
                    ? control.items[size_t(control.activeRow)]
                    : cppstring();
        break;
    // These kinds have no text to give, and the caller's string keeps what it held.
    case Kind::kList:
    case Kind::kScrollbar:
    case Kind::kProgress:
    case Kind::kTree:
    case Kind::kOther:
        break;
    default:
        *text = control.text;
    }
}

void HeadlessDialog::SetControlText(int id, const cppstring& text)
{
    Control& control = fControls.at(id);
    Quiet quiet(this);
    switch (control.kind)
    {
    case Kind::kLabel:
        control.text = text;
        break;
    case Kind::kEntry:
        control.text = text;
        // Setting the text drops the selection and puts the cursor in front of the text.
        control.cursor = control.selStart = control.selEnd = 0;
        Emit(id);
        break;
    case Kind::kButton:
    case Kind::kCheck:
    case Kind::kRadio:
    case Kind::kToggle:
    case Kind::kTriState:
    case Kind::kColorButton:
    case Kind::kFontButton:
    case Kind::kTextView:
        control.text = text;
        break;
    // Combos and combo entries ignore the text; their choice is changed through the list
    // functions.
    default:
        break;
    }
}

// Reports the selection in ascending order whichever way it was stored, and the cursor twice when
// nothing is selected. For other kinds the outputs stay untouched, so callers preset them.
void HeadlessDialog::GetEditSelection(int id, int* start, int* end)
{
    const Control& control = fControls.at(id);
    if (control.kind != Kind::kEntry || start == nullptr || end == nullptr)
        return;
    *start = std::min(control.selStart, control.selEnd);
    *end = std::max(control.selStart, control.selEnd);
    if (*start == *end)
        *start = *end = control.cursor;
}

void HeadlessDialog::SetEditSelection(int id, int start, int end)
{
    Control& control = fControls.at(id);
    if (control.kind != Kind::kEntry)
    {
        std::printf("pEdit == NULL\n");
        return;
    }
    // Only -1 is refused; other negative starts are raised to 0 below.
    if (start == -1)
    {
        std::printf("nStartIndex == BAD_INDEX\n");
        return;
    }
    const int length = int(control.text.size());
    // A negative or too large end means the end of the text. With 5 characters, (2, -1) selects 2
    // to 5, while (9, 3) stores 5 and 3, which GetEditSelection gives back as 3 and 5.
    if (end < 0 || end > length)
        end = length;
    start = std::min(std::max(start, 0), length);
    control.selStart = start;
    control.selEnd = end;
    control.cursor = end;
}

// Works in two steps, and the handler can run after each. Replacing 1 to 3 of "12345" with "x"
// first shows "145", then "1x45", and leaves the cursor at 1, before the inserted text. Without a
// selection the text goes in at the cursor and there is one call.
void HeadlessDialog::ReplaceEditSelection(int id, const cppstring& text)
{
    Control& control = fControls.at(id);
    if (control.kind != Kind::kEntry)
        return;
    int from = 0, to = 0;
    GetEditSelection(id, &from, &to);
    if (from != to)
    {
        control.text.erase(size_t(from), size_t(to - from));
        Emit(id);
    }
    control.text.insert(size_t(from), text);
    control.cursor = control.selStart = control.selEnd = from;
    Emit(id);
}

void HeadlessDialog::SetFocus(int id)
{
    if (focused == id)
        return;
    // The -1 survives for a control that is no entry; SetEditSelection then prints its message and
    // changes nothing, but the focus has still moved.
    int start = -1, end = -1;
    GetEditSelection(id, &start, &end);
    focused = id;
    SetEditSelection(id, start, end);
}

void HeadlessDialog::ControlHasFocus(int id, bool* hasFocus)
{
    if (hasFocus != nullptr)
        *hasFocus = focused == id;
}

void HeadlessDialog::IsControlEnabled(int id, bool* enabled)
{
    if (enabled != nullptr)
        *enabled = fControls.at(id).enabled;
}

// Other kinds leave the caller's value as it was.
void HeadlessDialog::GetCheck(int id, bool* checked)
{
    if (IsToggle(id) && checked != nullptr)
        *checked = fControls.at(id).active;
}

void HeadlessDialog::SetCheck(int id, bool checked)
{
    if (!IsToggle(id))
        return;
    Control& control = fControls.at(id);
    Quiet quiet(this);
    if (control.kind != Kind::kRadio)
    {
        if (control.active != checked)
        {
            control.active = checked;
            Emit(id);
        }
        return;
    }
    // An active radio gives up the choice first, even when checked is true; the block below then
    // takes it back. Without a hidden radio nothing can take the choice over, so the assertion
    // fails and the radio stays active.
    if (control.active)
    {
        // The hidden radio of the group takes the choice.
        if (fHiddenRadios.count(control.group) == 0)
            OSAssert(false, "LXDialog.cc", "SetDummyRadioButton", 61);
        else
        {
            for (auto& entry : fControls)
                if (entry.second.kind == Kind::kRadio && entry.second.group == control.group)
                    entry.second.active = false;
            fHiddenRadios[control.group] = true;
            Emit(id);
        }
    }
    if (checked && !control.active)
    {
        for (auto& entry : fControls)
            if (entry.second.kind == Kind::kRadio && entry.second.group == control.group)
                entry.second.active = false;
        fHiddenRadios[control.group] = false;
        control.active = true;
        Emit(id);
    }
}

// The kinds differ when nothing is chosen: a combo reports -1, a list leaves the caller's value
// alone. With several rows selected the lowest is reported, because the set is sorted.
void HeadlessDialog::GetListSelection(int id, int* row)
{
    const Control& control = fControls.at(id);
    if (row == nullptr)
        return;
    if (control.kind == Kind::kCombo || control.kind == Kind::kColorCombo || control.kind == Kind::kComboEntry)
        *row = control.activeRow;
    else if (control.kind == Kind::kList && !control.selected.empty())
        *row = *control.selected.begin();
}

void HeadlessDialog::GetListSelections(int id, std::vector<int>* rows)
{
    const Control& control = fControls.at(id);
    if (control.kind == Kind::kList && rows != nullptr)
        rows->assign(control.selected.begin(), control.selected.end());
}

void HeadlessDialog::SetListSelection(int id, int row)
{
    Control& control = fControls.at(id);
    Quiet quiet(this);
    if (control.kind == Kind::kCombo || control.kind == Kind::kColorCombo || control.kind == Kind::kComboEntry)
    {
        // A row out of range clears a combo's choice, whereas a list ignores it and keeps its
        // selection.
        control.activeRow = row >= 0 && size_t(row) < control.items.size() ? row : -1;
        Emit(id);
    }
    else if (control.kind == Kind::kList && row >= 0 && size_t(row) < control.items.size())
    {
        if (!control.multiple)
            control.selected.clear();
        control.selected.insert(row);
        Emit(id);
    }
}

void HeadlessDialog::AddListItems(int id, const std::vector<cppstring>& texts, const cppstring& selectText,
                                  int selectIndex)
{
    if (texts.empty())
        return;
    Control& control = fControls.at(id);
    Quiet quiet(this);
    if (control.kind == Kind::kComboEntry)
    {
        // The entry shows the text; the row equal to it is chosen.
        control.items.insert(control.items.end(), texts.begin(), texts.end());
        // The text wins over the index. The unsigned cast turns -1 into a huge number, so a
        // negative index selects nothing. The text is shown even if no row equals it.
        control.text = !selectText.empty()                    ? selectText
                       : unsigned(selectIndex) < texts.size() ? texts[size_t(selectIndex)]
                                                              : cppstring();
        for (size_t row = 0; row < control.items.size() && !control.text.empty(); ++row)
            if (control.items[row] == control.text)
            {
                control.activeRow = int(row);
                Emit(id);
                break;
            }
        return;
    }
    if (IsTextCombo(id))
    {
        control.items.insert(control.items.end(), texts.begin(), texts.end());
        cppstring wanted;
        if (!selectText.empty())
            wanted = selectText;
        else if (unsigned(selectIndex) < texts.size())
            wanted = texts[size_t(selectIndex)];
        else
            return;
        // The search covers earlier items too, and the first match wins: adding "B", "C" to "A",
        // "B" with index 0 wants "B" and chooses row 1, not the new row 2.
        for (size_t row = 0; row < control.items.size(); ++row)
            if (control.items[row] == wanted)
            {
                control.activeRow = int(row);
                Emit(id);
                break;
            }
    }
    else if (control.kind == Kind::kList)
    {
        int select = selectIndex;
        for (const cppstring& text : texts)
        {
            control.items.push_back(text);
            // There is no break, so the last equal item wins, unlike in the combos: adding "A",
            // "B", "A" to an empty list with "A" wanted selects row 2.
            if (!selectText.empty() && text == selectText)
                select = int(control.items.size()) - 1;
        }
        if (unsigned(select) < texts.size())
            SetListSelection(id, select);
    }
}

void HeadlessDialog::SetListItems(int id, const std::vector<cppstring>& texts, const cppstring& selectText,
                                  int selectIndex)
{
    Control& control = fControls.at(id);
    if (!IsTextCombo(id) && control.kind != Kind::kList && control.kind != Kind::kComboEntry)
        return;
    Quiet quiet(this);
    if (control.kind == Kind::kComboEntry)
        control.text.clear();
    // The clearing has to happen here because AddListItems returns at once for no texts; an empty
    // vector therefore empties the control.
    control.items.clear();
    control.selected.clear();
    if (control.activeRow != -1)
    {
        control.activeRow = -1;
        Emit(id);
    }
    AddListItems(id, texts, selectText, selectIndex);
}

// Never emits; callers compare the value before and after and decide for themselves.
void HeadlessDialog::SetScrollValue(int id, double value)
{
    Control& control = fControls.at(id);
    // The toolkit keeps an adjustment's value between lower and upper.
    value = std::max(control.lower, std::min(value, control.upper));
    control.value = value;
}

// A read that can write. With a range of 0 to 99 and a page of 10 the limit is 100 - 10 = 90:
// after a scroll to 95 it returns 90, stores 90 and runs the handler. If that handler reads the
// position again, the value already fits and nothing more is emitted.
void HeadlessDialog::GetScrollPosition(int id, int* position)
{
    Control& control = fControls.at(id);
    if (control.kind != Kind::kScrollbar)
        return;
    const int value = std::min(int(control.value), ScrollLimit(control));
    *position = value;
    const double before = control.value;
    SetScrollValue(id, value);
    if (control.value != before)
        Emit(id);
}

void HeadlessDialog::SetScrollPosition(int id, int position)
{
    Control& control = fControls.at(id);
    if (control.kind != Kind::kScrollbar)
        return;
    Quiet quiet(this);
    const double before = control.value;
    // The upper limit is applied here and the lower one in SetScrollValue.
    SetScrollValue(id, std::min(position, ScrollLimit(control)));
    if (control.value != before)
        Emit(id);
}

// Undoes the + 1 of SetScrollRange, so the same max comes back. Only page may be null.
void HeadlessDialog::GetScrollRange(int id, int* min, int* max, int* page)
{
    const Control& control = fControls.at(id);
    if (control.kind != Kind::kScrollbar)
        return;
    *min = int(control.lower);
    *max = int(control.upper) - 1;
    if (page != nullptr)
        *page = int(control.pageSize);
}

void HeadlessDialog::SetScrollRange(int id, int min, int max, int page)
{
    Control& control = fControls.at(id);
    if (control.kind != Kind::kScrollbar)
        return;
    Quiet quiet(this);
    control.lower = min;
    // The maximum is inclusive for callers but upper is one past it: 0 to 99 is kept as 0 and 100.
    // The current value is not moved here; a later read or set clamps it.
    control.upper = double(max) + 1.0;
    control.pageIncrement = 1.0;
    control.pageSize = page;
}

void HeadlessDialog::SetProgressFraction(int id, double fraction)
{
    Control& control = fControls.at(id);
    if (control.kind != Kind::kProgress)
        return;
    // The negated comparisons send NaN to 0.0, since any comparison with NaN is false.
    control.fraction = !(fraction > 0.0) ? 0.0 : !(fraction < 1.0) ? 1.0 : fraction;
}

bool HeadlessDialog::TriStateGetState(int id, bool* determinate, bool* active)
{
    const Control& control = fControls.at(id);
    if (control.kind != Kind::kTriState)
        return false;
    if (determinate != nullptr)
        *determinate = control.determinate;
    if (active != nullptr)
        *active = control.active;
    return true;
}

bool HeadlessDialog::TriStateSetState(int id, bool determinate, bool active)
{
    Control& control = fControls.at(id);
    if (control.kind != Kind::kTriState)
        return false;
    Quiet quiet(this);
    control.determinate = determinate;
    // A change of determinate alone does not count as a signal; only a change of active emits.
    if (control.active != active)
    {
        control.active = active;
        Emit(id);
    }
    return true;
}

// Settles the state as determinate but leaves active alone, because UserClick has already flipped
// it before the handler runs.
bool HeadlessDialog::TriStateOnClick(int id, bool* determinate)
{
    Control& control = fControls.at(id);
    if (control.kind != Kind::kTriState)
        return false;
    control.determinate = true;
    if (determinate != nullptr)
        *determinate = true;
    return true;
}

// IDs come in row order, data sets and columns alike, after the caller's vector is emptied.
bool HeadlessDialog::TreeGetCheckedIDs(int id, std::vector<uint32_t>* ids)
{
    const Control& control = fControls.at(id);
    if (control.kind != Kind::kTree)
        return false;
    if (ids != nullptr)
    {
        ids->clear();
        for (const TreeRow& row : control.rows)
            if (row.checked)
                ids->push_back(row.id);
    }
    return true;
}

// Only adds checks: rows not named keep theirs, so TreeClearChecks has to come first to replace
// the set. IDs without a row are ignored.
void HeadlessDialog::TreeSetCheckedIDs(int id, const std::vector<uint32_t>& ids)
{
    Control& control = fControls.at(id);
    if (control.kind != Kind::kTree)
        return;
    for (TreeRow& row : control.rows)
        if (std::find(ids.begin(), ids.end(), row.id) != ids.end())
            row.checked = true;
}

void HeadlessDialog::TreeSetDataSets(int id, const std::vector<uint32_t>& dataSetIDs)
{
    Control& control = fControls.at(id);
    if (control.kind != Kind::kTree)
        return;
    // Rebuilding drops earlier checks and expansions. The tree is kept as a flat list, with each
    // data set directly followed by its columns, and TreeExpandIDs relies on that order.
    control.rows.clear();
    for (uint32_t dataSetID : dataSetIDs)
    {
        GDataSet* dataSet = dynamic_cast<GDataSet*>(FindObjectByID(dataSetID));
        OSAssert(dataSet != nullptr, "LXWidgetTree.cc", "SetDatSetIDs", 52);
        // An invisible data set is left out together with its columns.
        if (dataSet == nullptr || !dataSet->IsVisible())
            continue;
        TreeRow top;
        top.id = dataSetID;
        top.title = dataSet->GetName();
        control.rows.push_back(top);
        for (uint32_t columnID : dataSet->GetColumnIDs(true))
        {
            GColumn* column = dynamic_cast<GColumn*>(FindObjectByID(columnID));
            OSAssert(column != nullptr, "LXWidgetTree.cc", "SetDatSetIDs", 66);
            if (column == nullptr)
                continue;
            TreeRow child;
            child.id = columnID;
            child.title = column->GetName();
            child.dataSet = false;
            control.rows.push_back(child);
        }
    }
}

void HeadlessDialog::TreeClearChecks(int id)
{
    for (TreeRow& row : fControls.at(id).rows)
        row.checked = false;
}

void HeadlessDialog::TreeExpandIDs(int id, const std::vector<uint32_t>& ids)
{
    Control& control = fControls.at(id);
    for (size_t i = 0; i < control.rows.size(); ++i)
    {
        TreeRow& row = control.rows[i];
        // A data set has children if the next row is a column; one that is last or followed by
        // another data set cannot expand.
        const bool hasChildren = i + 1 < control.rows.size() && !control.rows[i + 1].dataSet;
        // Expanding toggles the data set's check, as the toolkit's expander does.
        if (row.dataSet && hasChildren && !row.expanded && std::find(ids.begin(), ids.end(), row.id) != ids.end())
        {
            // Marking the row keeps a second call from toggling again. A data set checked before
            // it is expanded ends up unchecked, so the order of TreeSetCheckedIDs and
            // TreeExpandIDs matters.
            row.expanded = true;
            row.checked = !row.checked;
        }
    }
}

bool HeadlessDialog::GetColorButtonColor(int id, GColor* color)
{
    const Control& control = fControls.at(id);
    if (control.kind != Kind::kColorButton)
        return false;
    if (color != nullptr)
        *color = control.color;
    return true;
}

void HeadlessDialog::SetColorButtonColor(int id, const GColor& color)
{
    Control& control = fControls.at(id);
    if (control.kind == Kind::kColorButton)
        control.color = color;
}

bool HeadlessDialog::GetFontButtonName(int id, cppstring* name, bool known[5])
{
    const Control& control = fControls.at(id);
    if (control.kind != Kind::kFontButton)
        return false;
    *name = control.text;
    std::copy(control.known, control.known + 5, known);
    return true;
}

bool HeadlessDialog::SetFontButtonName(int id, const cppstring& name, const bool known[5], bool showSizeAndStyle)
{
    Control& control = fControls.at(id);
    if (control.kind != Kind::kFontButton)
        return false;
    control.text = name;
    std::copy(known, known + 5, control.known);
    // Can only switch the display off; passing true leaves it as it is, and UserPickFont switches
    // it on again.
    if (!showSizeAndStyle)
        control.showSizeAndStyle = false;
    return true;
}

void HeadlessDialog::PopupFloatingMenu(const std::vector<cppstring>& texts, int first, int controlID, int targetID)
{
    // Read before the assignment below, which replaces the whole record and would lose the running
    // count.
    const int popups = fMenu.popups + 1;
    fMenu = FloatingMenu{texts, first, controlID, targetID, popups};
}
