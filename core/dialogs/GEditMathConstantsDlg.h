// The logic of the user parameters dialog: five rows of controls edit the
// caller's list of parameters in place, from a first-row index that the
// scroll bar moves; OK only validates.
#pragma once

#include <array>
#include <vector>

#include "core/dialogs/GXPlatformDlg.h"
#include "core/foundation/cppstring.h"

struct GUserParameter;

class GEditMathConstantsDlg : public GXPlatformDlg
{
public:
    enum
    {
        kRowCount = 5,
        kFirstNameID = 1970,
        kFirstValueID = 1986,
        kFirstUnitsID = 1981,
        kFirstPlacesID = 1975,
        kFirstIncrementID = 1965,
        kFirstEditableID = 1960,
        kFirstDeleteID = 1955,
        kScrollBarID = 1980,
        kAddButtonID = 1954,
        kSymbolMenuBase = 4200,
        kSymbolMenuStep = 99,
        kHelpPage = 128
    };

    // The eight controls of one row.
    struct RowControlIDs
    {
        int name, value, units, symbol, places, increment, editable, remove;
    };

    GEditMathConstantsDlg();
    ~GEditMathConstantsDlg() override;

    // Keeps the view and the list (which must outlive the dialog) and fills the rows.
    void Initialize(void* view, std::vector<GUserParameter>* parameters);
    // True when every record is valid; else the first failing one is shown.
    bool OnOK() override;
    void OnHelp() override;

    void OnAdd();
    void OnDelete(int row);
    void OnNameChanged(int row);
    void OnValueChanged(int row);
    void OnUnitsChanged(int row);
    void OnIncrementChanged(int row);
    void OnEditableClicked(int row);
    void OnPlacesChanged();
    void OnScrollBarMoved();

    // A letter, then letters, digits and "_"; after a first "z" at least one
    // more letter (z followed by digits names a stored parameter reference).
    static bool IsValidConstantName(const cppstring& name);

    static RowControlIDs RowIDs(int row);
    int GetFirstRow() const { return fFirstRow; }

private:
    void UpdateScrollBar();
    void ReadVisibleRows();
    void RefreshRows();
    int Count() const;
    // Focuses and selects the name (or, for a bad typed value, the value) of record f.
    void ShowFailure(int f, bool valueEntry);

    std::vector<GUserParameter>* fParameters = nullptr;
    int fFirstRow = 0;
    std::array<RowControlIDs, kRowCount> fRows{};
    // What the person typed into a row's value or increment entry since the
    // row was last filled; untouched entries are never read back.
    std::array<bool, kRowCount> fValueTyped{};
    std::array<bool, kRowCount> fIncrementTyped{};
};
