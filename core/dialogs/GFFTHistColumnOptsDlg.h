// The logic of the "FFT/Histogram Column Options" dialog: colour, displayed
// precision and scientific notation of one or several FFT or histogram
// columns.  A value the columns do not share shows undecided and is left
// alone unless the person sets it.
#pragma once

#include <cstdint>
#include <vector>

#include "core/dialogs/GXPlatformDlg.h"
#include "core/foundation/cppstring.h"

struct GColumnDisplayOptions;

class GFFTHistColumnOptsDlg : public GXPlatformDlg
{
public:
    enum
    {
        kColorComboID = 2016,
        kColorButtonID = 2017,
        kDecimalPlacesID = 2018,
        kScientificID = 2019,
        kPrecisionID = 2020,
        kSignificantFiguresID = 2021,
        kHelpPage = 48
    };

    GFFTHistColumnOptsDlg() = default;
    ~GFFTHistColumnOptsDlg() override;

    // Keeps the view and the record (the caller's) and fills the controls.
    void Initialize(void* view, GColumnDisplayOptions* options);
    // Reads the controls into the record; always true.
    bool OnOK() override;
    void OnHelp() override;

    void OnColorCombo();
    void OnColorButton();
    void OnDecimalPlaces();
    void OnSignificantFigures();
    // The person picked a number in the precision combo: OK applies it.
    void OnPrecisionChanged();
    // A click on the scientific-notation check decides it.
    void OnScientificClicked();

    const std::vector<int32_t>& GetRadioIDs() const { return fRadioIDs; }

private:
    void FillPrecision(const cppstring& current, bool decimal, bool allowSelection);
    void OnPrecisionMode(int radioID, bool decimal);

    GColumnDisplayOptions* fOptions = nullptr;
    std::vector<int32_t> fRadioIDs;
    bool fPrecisionPicked = false;
};
