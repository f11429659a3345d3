/*
 * Shows a window of five rows onto the caller's parameter list, where row r stands for record
 * fFirstRow + r. Edits go straight into the list: the change handlers store typing as it happens,
 * and ReadVisibleRows collects the visible controls before the window moves or the list changes.
 * RefreshRows then refills the rows from the list. Because both use fFirstRow, the order must be
 * read, change, refresh; otherwise texts would land in the wrong records. OnOK checks the records
 * in order and brings the first bad one into view.
 */
#include "core/dialogs/GEditMathConstantsDlg.h"

#include <cmath>
#include <cwctype>

#include "core/app/GDocument.h"
#include "core/dialogs/GDialogs.h"
#include "core/dialogs/GMessageBox.h"
#include "core/foundation/GAssert.h"
#include "core/foundation/GStringTable.h"
#include "core/foundation/GTextUtils.h"
#include "core/resources/GHelpPages.h"

namespace
{
// The symbol buttons have no consecutive IDs, so they are looked up here instead of being computed
// from a first ID.
const int kSymbolIDs[GEditMathConstantsDlg::kRowCount] = {2082, 2086, 2087, 2088, 2089};
const int kConstantPlacesChoices = 10;
}

GEditMathConstantsDlg::GEditMathConstantsDlg() = default;

GEditMathConstantsDlg::~GEditMathConstantsDlg() = default;

// The values must stand in the order of the RowControlIDs fields. Row 2 gives name 1972, value
// 1988, units 1983, symbol 2087, places 1977, increment 1967, editable 1962 and remove 1957. A row
// out of range falls back to row 0.
GEditMathConstantsDlg::RowControlIDs GEditMathConstantsDlg::RowIDs(int row)
{
    OSAssert(row >= 0 && row < kRowCount, "GEditMathConstantsDlg", "RowIDs", __LINE__);
    if (row < 0 || row >= kRowCount)
        row = 0;
    return {kFirstNameID + row,      kFirstValueID + row,     kFirstUnitsID + row,    kSymbolIDs[row],
            kFirstPlacesID + row,    kFirstIncrementID + row, kFirstEditableID + row, kFirstDeleteID + row};
}

// Zero without a list, so the handlers' test of k against Count() also keeps them from using a
// null list.
int GEditMathConstantsDlg::Count() const { return fParameters != nullptr ? int(fParameters->size()) : 0; }

void GEditMathConstantsDlg::Initialize(void* view, std::vector<GUserParameter>* parameters)
{
    OSAssert(view != nullptr && parameters != nullptr, "GEditMathConstantsDlg", "Initialize", __LINE__);
    fPlatformWindow = view;
    fParameters = parameters;
    fFirstRow = 0;
    for (int row = 0; row < kRowCount; ++row)
        fRows[size_t(row)] = RowIDs(row);
    UpdateScrollBar();
    OSSetScrollPosition(view, kScrollBarID, 0);
    std::vector<cppstring> places;
    for (int i = 0; i < kConstantPlacesChoices; ++i)
        places.push_back(ConvertUnsignedLongToString(uint32_t(i)));
    // The lists need their ten entries, 0 to 9, before RefreshRows can select one.
    for (const RowControlIDs& ids : fRows)
        OSSetListItems(view, ids.places, places, cppstring(), -1);
    RefreshRows();
}

// The bar is hidden while all records fit into the five rows, and its range is then left as it
// was.
void GEditMathConstantsDlg::UpdateScrollBar()
{
    const int n = Count();
    if (n > kRowCount)
        OSSetScrollRange(fPlatformWindow, kScrollBarID, 0, n - 1, kRowCount);
    OSShowControl(fPlatformWindow, kScrollBarID, n > kRowCount);
}

// Must run while fFirstRow still matches the rows on screen. The value entry is not read here: its
// text is rounded to the row's places, and OnValueChanged has already stored what was typed.
void GEditMathConstantsDlg::ReadVisibleRows()
{
    if (fParameters == nullptr)
        return;
    void* view = fPlatformWindow;
    for (int row = 0; row < kRowCount; ++row)
    {
        const int k = fFirstRow + row;
        if (k >= Count())
            break;
        GUserParameter& p = (*fParameters)[size_t(k)];
        const RowControlIDs& ids = fRows[size_t(row)];
        OSGetControlText(view, ids.name, &p.Name);
        OSGetControlText(view, ids.units, &p.Units);
        int places = -1;
        OSGetListSelection(view, ids.places, &places);
        if (places >= 0 && places < kConstantPlacesChoices)
            p.NumPlaces = places;
        // An untouched increment keeps its stored number, whatever its text shows.
        if (fIncrementTyped[size_t(row)])
            p.Increment = GetEntryNumber(view, ids.increment);
        // Where the parameter may not be edited its check box is hidden, so its state must not
        // overwrite the record's flag.
        if (CanEditUserParameter(*fParameters, size_t(k)))
            OSGetCheck(view, ids.editable, &p.Editable);
    }
}

// Fills the five rows from the list and hides rows past its end. Text in entries not yet stored by
// a handler or by ReadVisibleRows is lost here.
void GEditMathConstantsDlg::RefreshRows()
{
    void* view = fPlatformWindow;
    const int n = Count();
    for (int row = 0; row < kRowCount; ++row)
    {
        const int k = fFirstRow + row;
        const RowControlIDs& ids = fRows[size_t(row)];
        const bool shown = k < n;
        bool user = false, editable = false, unitsEditable = false;
        if (shown)
        {
            const GUserParameter& p = (*fParameters)[size_t(k)];
            // A stored count outside 0 to 9 is shown with 3 places and no list selection, while
            // the record keeps its number.
            const int places = p.NumPlaces >= 0 && p.NumPlaces < kConstantPlacesChoices ? p.NumPlaces : 3;
            OSSetControlText(view, ids.name, p.Name);
            OSSetControlText(view, ids.value, ConvertRealToDisplayString(p.Value, places, true));
            OSSetControlText(view, ids.units, p.Units);
            OSSetListSelection(view, ids.places, p.NumPlaces >= 0 && p.NumPlaces < kConstantPlacesChoices ? p.NumPlaces : -1);
            // The general form: the row's places would cut a fine step to 0.
            OSSetControlText(view, ids.increment, ConvertRealToDisplayString(p.Increment, -1, false));
            OSSetCheck(view, ids.editable, p.Editable);
            user = CanEditUserParameter(*fParameters, size_t(k));
            editable = user && p.Editable;
            // Units, and the symbol button that serves them, need an editable parameter whose
            // CustomName is not 0.
            unitsEditable = editable && p.CustomName != 0;
        }
        // The texts now come from the records, so nothing counts as typed. A flag left over from
        // the row's previous record would make ReadVisibleRows take the displayed increment for an
        // entered one.
        fValueTyped[size_t(row)] = false;
        fIncrementTyped[size_t(row)] = false;
        for (int id : {ids.name, ids.value, ids.units, ids.symbol, ids.places, ids.increment})
            OSShowControl(view, id, shown);
        OSShowControl(view, ids.editable, user);
        OSShowControl(view, ids.remove, user);
        OSEnableControl(view, ids.name, editable);
        OSEnableControl(view, ids.value, editable);
        OSEnableControl(view, ids.units, unitsEditable);
        OSEnableControl(view, ids.symbol, unitsEditable);
        OSEnableControl(view, ids.places, true);
        OSEnableControl(view, ids.increment, editable);
        OSEnableControl(view, ids.editable, true);
        OSEnableControl(view, ids.remove, true);
    }
}

namespace
{
// Lets the change handlers tell typing from text the dialog sets itself: a change in an entry
// without the focus is ignored.
bool Focused(void* view, int id)
{
    bool focused = false;
    OSControlHasFocus(view, id, &focused);
    return focused;
}
}

void GEditMathConstantsDlg::OnNameChanged(int row)
{
    const int k = fFirstRow + row;
    if (row < 0 || row >= kRowCount || k >= Count() || !Focused(fPlatformWindow, fRows[size_t(row)].name))
        return;
    OSGetControlText(fPlatformWindow, fRows[size_t(row)].name, &(*fParameters)[size_t(k)].Name);
}

void GEditMathConstantsDlg::OnUnitsChanged(int row)
{
    const int k = fFirstRow + row;
    if (row < 0 || row >= kRowCount || k >= Count() || !Focused(fPlatformWindow, fRows[size_t(row)].units))
        return;
    OSGetControlText(fPlatformWindow, fRows[size_t(row)].units, &(*fParameters)[size_t(k)].Units);
}

// A text that gives no finite number leaves the last good value in the record. The typed flag is
// set all the same, so that OnOK looks at the text and refuses it.
void GEditMathConstantsDlg::OnValueChanged(int row)
{
    const int k = fFirstRow + row;
    if (row < 0 || row >= kRowCount || k >= Count() || !Focused(fPlatformWindow, fRows[size_t(row)].value))
        return;
    fValueTyped[size_t(row)] = true;
    const double value = GetEntryNumber(fPlatformWindow, fRows[size_t(row)].value);
    if (std::isfinite(value))
        (*fParameters)[size_t(k)].Value = value;
}

// Unlike a value, a bad increment does reach the record: the flag makes ReadVisibleRows store
// whatever number the entry gives, and OnOK then finds it there.
void GEditMathConstantsDlg::OnIncrementChanged(int row)
{
    const int k = fFirstRow + row;
    if (row < 0 || row >= kRowCount || k >= Count() || !Focused(fPlatformWindow, fRows[size_t(row)].increment))
        return;
    fIncrementTyped[size_t(row)] = true;
    const double increment = GetEntryNumber(fPlatformWindow, fRows[size_t(row)].increment);
    if (std::isfinite(increment))
        (*fParameters)[size_t(k)].Increment = increment;
}

// The tick is stored before the refresh, because RefreshRows derives the enabled state of the
// row's entries from the record.
void GEditMathConstantsDlg::OnEditableClicked(int row)
{
    const int k = fFirstRow + row;
    if (row < 0 || row >= kRowCount || k >= Count() || !CanEditUserParameter(*fParameters, size_t(k)))
        return;
    OSGetCheck(fPlatformWindow, fRows[size_t(row)].editable, &(*fParameters)[size_t(k)].Editable);
    RefreshRows();
}

// The new count must be in the record before the refresh, which formats the value with it.
void GEditMathConstantsDlg::OnPlacesChanged()
{
    ReadVisibleRows();
    RefreshRows();
}

void GEditMathConstantsDlg::OnScrollBarMoved()
{
    // Has to come before fFirstRow moves, or the texts on screen would be stored in the records
    // scrolled to.
    ReadVisibleRows();
    int position = 0;
    OSGetScrollPosition(fPlatformWindow, kScrollBarID, &position);
    const int top = Count() > kRowCount ? Count() - kRowCount : 0;
    // Keeps the last page full: with 8 parameters the top row goes no further than 3, so a
    // position of 6 gives 3.
    fFirstRow = position < 0 ? 0 : (position > top ? top : position);
    RefreshRows();
}

// Appends an editable parameter with an empty name, which OnOK refuses until one is typed, and
// puts the focus into that name.
void GEditMathConstantsDlg::OnAdd()
{
    if (fParameters == nullptr)
        return;
    ReadVisibleRows();
    GUserParameter added;
    added.Name.clear();
    added.Value = 0.0;
    added.NumPlaces = 3;
    added.Increment = 1.0;
    added.Editable = true;
    added.Units.clear();
    added.CustomName = 1;
    fParameters->push_back(added);
    const int n = Count();
    // Scrolls so that the new record is in the last row. Going from 5 to 6 parameters with the
    // first row at 0 moves it to 1, and the focus goes to row 4.
    if (n + fFirstRow > kRowCount)
    {
        fFirstRow = n - kRowCount;
        UpdateScrollBar();
        int min = 0, max = 0, page = 0;
        OSGetScrollRange(fPlatformWindow, kScrollBarID, &min, &max, &page);
        OSSetScrollPosition(fPlatformWindow, kScrollBarID, max);
    }
    else
        UpdateScrollBar();
    RefreshRows();
    OSSetFocus(fPlatformWindow, fRows[size_t(n - fFirstRow - 1)].name);
}

// The rows are read before the erase, since it shifts the later records down by one and the texts
// would no longer match them.
void GEditMathConstantsDlg::OnDelete(int row)
{
    const int k = fFirstRow + row;
    if (row < 0 || row >= kRowCount || k >= Count() || !CanEditUserParameter(*fParameters, size_t(k)))
        return;
    ReadVisibleRows();
    fParameters->erase(fParameters->begin() + k);
    const int n = Count();
    // Moves the window up by one when the erase would leave its last row empty. With 7 parameters
    // and first row 2, deleting one leaves 6, and 2 + 5 is past the end, so the first row becomes
    // 1.
    if (fFirstRow > 0 && fFirstRow + kRowCount > n)
    {
        --fFirstRow;
        UpdateScrollBar();
        int min = 0, max = 0, page = 0;
        OSGetScrollRange(fPlatformWindow, kScrollBarID, &min, &max, &page);
        OSSetScrollPosition(fPlatformWindow, kScrollBarID, max);
    }
    else
        UpdateScrollBar();
    RefreshRows();
}

// Accepts "a", "rate_2" and "z1a"; refuses "2x", "z", "z12" and "z_". Only the lower-case z asks
// for a further letter.
bool GEditMathConstantsDlg::IsValidConstantName(const cppstring& name)
{
    if (name.empty() || !std::iswalpha(wint_t(name[0])))
        return false;
    bool furtherLetter = false;
    for (size_t i = 1; i < name.size(); ++i)
    {
        const wint_t c = wint_t(name[i]);
        if (!std::iswalnum(c) && c != L'_')
            return false;
        if (std::iswalpha(c))
            furtherLetter = true;
    }
    return name[0] != L'z' || furtherLetter;
}

// A record already on screen is not refilled, so its text stays for correction. Otherwise record f
// moves to the top row.
void GEditMathConstantsDlg::ShowFailure(int f, bool valueEntry)
{
    if (f < fFirstRow || f >= fFirstRow + kRowCount)
    {
        // The typed text of a bad value stays: the row is not refilled.
        fFirstRow = f;
        const int top = Count() > kRowCount ? Count() - kRowCount : 0;
        if (Count() > kRowCount)
            OSSetScrollPosition(fPlatformWindow, kScrollBarID, fFirstRow > top ? top : fFirstRow);
        RefreshRows();
    }
    const GUserParameter& p = (*fParameters)[size_t(f)];
    // The entries of such a record are disabled, so there is nothing to select or focus.
    if (!p.Editable)
        return;
    const RowControlIDs& ids = fRows[size_t(f - fFirstRow)];
    const int id = valueEntry ? ids.value : ids.name;
    OSSetEditSelection(fPlatformWindow, id, 0, -1);
    OSSetFocus(fPlatformWindow, id);
}

// Stops at the first failure, with the records before it already checked. The list was edited in
// place, so a refusal undoes nothing.
bool GEditMathConstantsDlg::OnOK()
{
    if (fParameters == nullptr)
        return true;
    ReadVisibleRows();
    std::vector<GUserParameter>& list = *fParameters;
    const int n = Count();
    for (int i = 0; i < n; ++i)
    {
        const GUserParameter& p = list[size_t(i)];
        // Text typed over a value that is not a number is refused, not dropped.
        const int row = i - fFirstRow;
        bool badTypedValue = false;
        // The flags belong to rows on screen, so only a visible record can have a bad typed text;
        // its stored value may still be an older, finite one.
        if (row >= 0 && row < kRowCount && fValueTyped[size_t(row)])
            badTypedValue = !std::isfinite(GetEntryNumber(fPlatformWindow, fRows[size_t(row)].value));
        bool shown = false;
        bool failed = false;
        bool valueEntry = false;
        if (p.Name.empty())
        {
            MessageBox(GetStringByKey(L"IDSX_CONSTANT_NAME_CANNOT_BE_EMPTY"));
            shown = true;
        }
        else if (!IsValidConstantName(p.Name))
        {
            MessageBox(ReplaceAll(GetStringByKey(L"IDSX_CONSTANT_NAME_BAD"), GetStringByKey(L"IDSX_CONSTANT_NAME_BAD_SUB"),
                                  p.Name));
            shown = true;
        }
        else if (!std::isfinite(p.Value) || badTypedValue)
        {
            MessageBox(GetStringByKey(L"IDSX_CONSTANT_VALUE_BAD"));
            shown = true;
            valueEntry = true;
        }
        else if (!std::isfinite(p.Increment))
        {
            MessageBox(GetStringByKey(L"IDSX_CONSTANT_INCREMENT_BAD"));
            failed = true;
        }
        // A step must be above zero. Without the test of failed, an increment of negative infinity
        // would be reported twice.
        if (!failed && p.Increment <= 0)
        {
            MessageBox(GetStringByKey(L"IDSX_CONSTANT_INCREMENT_BAD"));
            failed = true;
        }
        if (failed || shown)
        {
            ShowFailure(i, valueEntry);
            return false;
        }
        // Comparing with later records is enough, since each earlier pair was checked in its own
        // turn. The later of the two is shown for renaming.
        for (int j = i + 1; j < n; ++j)
            if (list[size_t(j)].Name == p.Name)
            {
                MessageBox(ReplaceAll(GetStringByKey(L"IDSX_CONSTANT_DUPLICATE_NAME"),
                                      GetStringByKey(L"IDSX_CONSTANT_DUPLICATE_NAME_SUB"), p.Name));
                ShowFailure(j, false);
                return false;
            }
    }
    return true;
}

void GEditMathConstantsDlg::OnHelp() { OSDisplayHTMLHelpPage(kHelpPage); }
