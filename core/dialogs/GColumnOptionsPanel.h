// The logic of the "Options" page that the calculated-column and the manual
// column dialogs share: point protectors, displayed precision and colour of
// one new column or of several columns edited together.  A value on which
// the edited columns differ arrives unapplied: its control starts without a
// selection and the value is applied only when the person chooses one.
#pragma once

#include <cstdint>
#include <vector>

#include "core/dialogs/GXPlatformDlg.h"
#include "core/foundation/cppstring.h"

struct GColumnDisplayOptions;

class GColumnOptionsPanel : public GXPlatformDlg
{
public:
    enum
    {
        // The controls the views of this edition build.
        kColorComboID = 1562,
        kColorButtonID = 1563,
        kPrecisionID = 1565,
        kIntervalID = 1577,
        kIntervalLabelID = 1578,
        kStyleID = 1580,
        // Controls of the page that no layout builds yet.
        kDecimalPlacesRadioID = 1564,
        kScientificID = 1566,
        kSignificantFiguresRadioID = 1567,
        kErrorBarsID = 1568,
        kErrorValueID = 1569,
        kErrorConstantRadioID = 1570,
        kErrorUnitLabelID = 1571,
        kErrorAmountRadioID = 1572,
        kErrorPercentRadioID = 1573,
        kErrorColumnID = 1574,
        kErrorFromColumnRadioID = 1575,
        kEveryNPointsRadioID = 1576,
        kSizeID = 1579,
        kFromColumnRadioID = 1581,
        kPPColumnID = 1582,
        // Help pages.
        kHelpEditing = 49,
        kHelpNewCalculated = 42,
        kHelpNewManual = 9,
        // The style and size rows.
        kStyleCount = 17,
        kSizeCount = 5
    };

    GColumnOptionsPanel();
    ~GColumnOptionsPanel() override;

    // Keeps the view and the record (the caller's, for the dialog's whole
    // life); the view then calls SetControls once.
    void Initialize(void* view, GColumnDisplayOptions* options, bool editing, bool calculated);

    void SetControls() override;
    // Controls into the record; a list without a selection leaves its
    // fields as they were.  The precision is taken only when the person
    // picked a row of its list.
    void GetControls() override;
    // 49 when editing, else 42 (calculated) or 9 (manual).
    void OnHelp() override;
    int32_t GetHelpPage() const;
    // The page accepts every record: 0.
    int32_t Validate();

    // "changed" of the colour list: a standard colour, or the chooser for
    // the custom row.  A cancelled chooser changes nothing.
    void OnColorCombo();
    // "clicked" of the colour button: the chooser.  Cancelled, nothing
    // changes.
    void OnColorButton();
    // "changed" of the precision list: the person picked a row.
    void OnPrecisionCombo();

    // Handlers of the controls no layout builds yet.
    void OnSizeCombo();
    void OnProtectorSourceRadio(int radioID);
    void OnPrecisionModeRadio(int radioID);
    void OnScientificCheck();
    void OnErrorBarsCheck();
    void OnErrorAmountRadio(int radioID);
    void OnErrorSourceRadio(int radioID);

    // The four radio groups, as lists of control IDs.
    const std::vector<int>& GetProtectorSourceGroup() const { return fProtectorSource; }
    const std::vector<int>& GetPrecisionModeGroup() const { return fPrecisionMode; }
    const std::vector<int>& GetErrorAmountGroup() const { return fErrorAmount; }
    const std::vector<int>& GetErrorSourceGroup() const { return fErrorSource; }

    GColumnDisplayOptions* GetOptions() const { return fOptions; }
    bool IsEditing() const { return fEditing; }
    bool IsCalculated() const { return fCalculated; }

private:
    void FillPrecisionList(const cppstring& keepText, bool keepSelection);
    void ApplyProtectorSource();
    void ApplyErrorEnabling();
    bool IsChecked(int controlID) const;

    GColumnDisplayOptions* fOptions = nullptr;
    bool fEditing = false;
    bool fCalculated = false;
    bool fPrecisionPicked = false;
    std::vector<int> fProtectorSource;
    std::vector<int> fPrecisionMode;
    std::vector<int> fErrorAmount;
    std::vector<int> fErrorSource;
};
