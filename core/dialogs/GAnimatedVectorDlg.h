// The logic of the "Define a Vector" dialog: one of the three vectors of an
// animated display, its components (a column or a fixed value each), name,
// scale factor, colour and whether it is hidden.  It works on a copy of the
// vector and of its six flags; OK writes both into the record's slot and
// marks the vector as in use, Cancel leaves the slot as it was.
#pragma once

#include "core/dialogs/GXPlatformDlg.h"
#include "core/pageobjects/GArrow.h"

struct SGUIAnimatedMeterDlgOptions;

class GAnimatedVectorDlg : public GXPlatformDlg
{
public:
    enum
    {
        kNameID = 1399,
        kScaleFactorID = 1400,
        kXComponentID = 1401,
        kYComponentID = 1402,
        kColorComboID = 1403,
        kColorButtonID = 1404,
        kFixedXID = 1409,
        kFixedXLabelID = 1410,
        kFixedYID = 1411,
        kFixedYLabelID = 1412,
        kHideID = 1419,
        kColorLabelID = 2715,
        kHelpPage = 127
    };
    // The six flags of a vector, in the record's order.
    enum
    {
        kFlagX, kFlagY, kFlagName, kFlagScaleFactor, kFlagColor, kFlagHidden, kFlagCount
    };

    GAnimatedVectorDlg() = default;
    ~GAnimatedVectorDlg() override;

    // Vector number 1 to 3.
    void Initialize(void* view, SGUIAnimatedMeterDlgOptions* options, int vectorNumber);
    bool OnOK() override;
    void OnHelp() override;
    void GetControls() override;
    void SetControls() override;

    void OnXComponentChanged() { OnComponentChanged(true); }
    void OnYComponentChanged() { OnComponentChanged(false); }
    void OnFixedXChanged() { OnEntryChanged(kFixedXID, kFlagX); }
    void OnFixedYChanged() { OnEntryChanged(kFixedYID, kFlagY); }
    void OnNameChanged() { OnEntryChanged(kNameID, kFlagName); }
    void OnScaleFactorChanged() { OnEntryChanged(kScaleFactorID, kFlagScaleFactor); }
    void OnColorChanged();
    void OnCustomColor();
    void OnHideClicked();

    // The record's slot and flags of a vector number (null out of 1..3).
    static GArrow* SlotOf(SGUIAnimatedMeterDlgOptions* options, int vectorNumber);
    static bool* FlagsOf(SGUIAnimatedMeterDlgOptions* options, int vectorNumber);

private:
    // A number entry: filled from the stored number, and edited since.
    struct NumberEntry
    {
        bool filled = false;
        bool edited = false;
    };

    void OnComponentChanged(bool horizontal);
    void OnEntryChanged(int entryID, int flag);
    NumberEntry* EntryOf(int entryID);
    // The entry's number: the stored one while the person left the entry
    // as it was filled, else the typed text read.
    double NumberOf(int entryID, double stored);

    SGUIAnimatedMeterDlgOptions* fOptions = nullptr;
    GArrow fVector;
    int fNumber = 1;
    bool fFlags[kFlagCount] = {true, true, true, true, true, true};
    NumberEntry fFixedX, fFixedY, fScaleFactor;
    int fColorRow = -1;
};
