// The logic of the "Set Delta" dialog: the step of one coefficient of a
// manual fit, accepted only when it is a finite number other than zero.
#pragma once

#include "core/dialogs/GXPlatformDlg.h"
#include "core/foundation/cppstring.h"

// The caller's record: the coefficient's label (read only) and its step.
struct SetDeltaRecord
{
    cppstring coefficientName;
    double delta = 0.0;
};

class GSetDeltaDlg : public GXPlatformDlg
{
public:
    enum
    {
        kCoefficientID = 2553,
        kDeltaID = 2554,
        kInstructionsID = 2555
    };

    GSetDeltaDlg() = default;
    ~GSetDeltaDlg() override;

    // Keeps the view and the record and fills the controls.
    void Initialize(void* window, SetDeltaRecord* record);
    // OK is enabled only while the typed delta is acceptable.
    void OnDeltaChanged();
    // Stores an acceptable delta; refuses any other silently.
    bool OnOK() override;

    // A finite number other than zero.
    static bool IsAcceptableDelta(double value);

private:
    bool ReadDelta(double* value) const;

    SetDeltaRecord* fRecord = nullptr;
};

// Runs the dialog on the record; true only on OK, the record's delta then
// holding the typed step.  Without a main window it is shown through the
// dialog-answer hook as kind "GSetDeltaDlg" and changes nothing.
bool OSSetDeltaDialog(SetDeltaRecord* record);
