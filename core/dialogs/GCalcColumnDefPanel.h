// The logic of the calculated-column dialog's "Column Definition" page:
// name, short name, units and equation of one new column or of several
// columns edited together, the destination of a new column, and the three
// floating menus that write into the equation (functions, user parameters,
// column names).
#pragma once

#include <cstdint>
#include <vector>

#include "core/dialogs/GXPlatformDlg.h"
#include "core/foundation/cppstring.h"

struct GCalcColumnOptions;

class GCalcColumnDefPanel : public GXPlatformDlg
{
public:
    enum
    {
        kColumnNamesMenuID = 1496,
        kConstantsMenuID = 1497,
        kEquationID = 1498,
        kFunctionMenuID = 1499,
        kNameID = 1500,
        kShortNameID = 1501,
        kUnitsID = 1502,
        kSimilarDataSetsID = 1503,
        kDestinationCaptionID = 1504,
        kDestinationID = 1505,
        kShowLiveReadoutID = 1506,
        kFirstColumnNameItem = 3055,
        kFirstConstantItem = 3154,
        kFirstFunctionItem = 3253,
        kHelpPage = 41,
        kExactColumnHelpPage = 141
    };

    // Keeps both (the record is the caller's, for the dialog's whole life).
    GCalcColumnDefPanel(void* view, GCalcColumnOptions* options);
    ~GCalcColumnDefPanel() override;

    void SetControls() override;
    // Reads only the entries whose apply flag is set.
    void GetControls() override;
    void OnHelp() override;

    void OnNameChanged();
    void OnShortNameChanged();
    void OnUnitsChanged();
    void OnEquationChanged();

    void PopupFunctionMenu(int32_t x, int32_t y);
    void PopupConstantsMenu(int32_t x, int32_t y);
    void PopupColumnNamesMenu(int32_t x, int32_t y);
    void HandleFunctionMenuChoice(int32_t item);
    void HandleConstantsMenuChoice(int32_t item);
    void HandleColumnNameChoice(int32_t item);

    // The destination list's data set into the record.
    void OnDestinationDataSet();
    std::vector<uint32_t> GetDataSetIDs() const;

    // The control to give the focus to (its whole text selected), or 0.
    int32_t Validate();

    // The function menu's entries: strictly between its two bounding keys.
    static std::vector<cppstring> GetFunctionMenuEntries();

private:
    // The column names offered by the column-name menu.
    std::vector<cppstring> ColumnNameItems() const;
    void ReplaceEquationSelection(const cppstring& text);
    void FocusEquation();

    GCalcColumnOptions* fOptions;
};
