// The logic of the "Animated Display Options" dialog: the coordinate space
// and ranges, footprints and trace, axes, background colour and the vector
// switches of the selected animated displays.  Every change goes into the
// caller's record at once; the caller applies it only after OK.
#pragma once

#include <cstdint>
#include <vector>

#include "core/dialogs/GXPlatformDlg.h"

struct SGUIAnimatedMeterDlgOptions;

class GAnimatedMeterOptionsDlg : public GXPlatformDlg
{
public:
    enum
    {
        kVector1ID = 1396,
        kVector2ID = 1397,
        kVector3ID = 1398,
        kAsymmetricID = 1405,
        kBackgroundComboID = 1406,
        kBackgroundButtonID = 1407,
        kIntervalID = 1417,
        kFootprintsID = 1418,
        kHMaxID = 1420,
        kHMaxLabelID = 1421,
        kHMinID = 1422,
        kHMinLabelID = 1423,
        kAnimatePointID = 1426,
        kShowAxesID = 1427,
        kShowComponentsID = 1428,
        kShowNamesID = 1429,
        kShowValuesID = 1430,
        kSymmetricID = 1431,
        kTraceID = 1432,
        kVMaxID = 1433,
        kVMaxLabelID = 1434,
        kVMinID = 1435,
        kVMinLabelID = 1436,
        kHelpPage = 127
    };

    GAnimatedMeterOptionsDlg() = default;
    ~GAnimatedMeterOptionsDlg() override;

    // Keeps the view and the caller's record and fills the controls.
    void Initialize(void* view, SGUIAnimatedMeterDlgOptions* options);
    // Reads the checks and the colour, then checks the typed numbers and the
    // ranges' order; false (with a message) keeps the dialog open.
    bool OnOK() override;
    void OnHelp() override;
    void EnableControls();

    void OnSymmetricSpace();
    void OnAsymmetricSpace();
    void OnVector1() { OnVector(1); }
    void OnVector2() { OnVector(2); }
    void OnVector3() { OnVector(3); }
    void OnAnimatePoint();
    void OnShowNames();
    void OnShowComponents();
    void OnShowValues();
    void OnShowAxes();
    void OnTrace();
    void OnLeaveFootprints();
    void OnBackgroundColorCombo();
    void OnBackgroundColorButton();
    void OnHorizontalMinChanged() { OnRangeChanged(kHMinID); }
    void OnHorizontalMaxChanged() { OnRangeChanged(kHMaxID); }
    void OnVerticalMinChanged() { OnRangeChanged(kVMinID); }
    void OnVerticalMaxChanged() { OnRangeChanged(kVMaxID); }
    void OnFootprintIntervalChanged();

    // The two visible radios of the space group: 1431, 1405.
    const std::vector<int>& GetRadioIDs() const { return fRadioIDs; }

private:
    // A range entry: the record's field and what it held on opening.  An
    // entry the person never edited keeps the stored number exactly; one
    // emptied gets back its opening value and flag.
    struct RangeEntry
    {
        int id = 0;
        int messageIndex = 0;
        bool* applies = nullptr;
        double* value = nullptr;
        bool openApplies = false;
        double openValue = 0.0;
        bool edited = false;
    };

    void OnVector(int number);
    void OnRangeChanged(int id);
    RangeEntry* Range(int id);
    // False (message shown, focus moved) when the entry's number is refused.
    bool CheckRange(const RangeEntry& range);
    // The combo back on its row before a cancelled colour chooser.
    void RestoreBackgroundRow();
    void RememberBackgroundRow();

    SGUIAnimatedMeterDlgOptions* fOptions = nullptr;
    std::vector<int> fRadioIDs;
    RangeEntry fRanges[4];
    bool fOpenIntervalApplies = false;
    int32_t fOpenInterval = 0;
    bool fIntervalEdited = false;
    int fBackgroundRow = -1;
};
