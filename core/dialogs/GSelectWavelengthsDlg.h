// The logic of the wavelength selection dialog: a spectrometer's collection
// mode and the wavelengths it records, chosen in a list of 20 check boxes or
// on the spectrum graph the dialog hosts.  This platform has no view for it.
#pragma once

#include <cstdint>
#include <vector>

#include "core/dialogs/GXPlatformDlg.h"

struct SWavelengthSelection;
class GUIGraph2D;

class GSelectWavelengthsDlg : public GXPlatformDlg
{
public:
    enum
    {
        kControlsID = 2460,
        kSelectionCaptionID = 2461,
        kSelectionDependentID = 2462,
        kRangesCheckID = 2463,
        kEventColumnNameID = 2464,
        kEventColumnNameLabelID = 2465,
        kEventText2ID = 2466,
        kEventText2LabelID = 2467,
        kEventText3ID = 2468,
        kEventText3LabelID = 2469,
        kEventsWithEntryRadioID = 2470,
        kFullSpectrumRadioID = 2471,
        kGraphID = 2472,
        kScrollBarID = 2473,
        kTimeBasedRadioID = 2474,
        kFirstWavelengthCheckID = 2475,
        kGraphToolAID = 2495,
        kGraphToolBID = 2496,
        kEventControlAID = 2082,
        kEventControlBID = 2086,
        kEventControlCID = 2087,
        kVisibleWavelengths = 20,
        kHelpPage = 18
    };

    GSelectWavelengthsDlg() = default;
    ~GSelectWavelengthsDlg() override;

    // Called by the view once its controls exist; the graph is the hosted
    // spectrum (not owned).
    void Initialize(void* window, SWavelengthSelection* record, GUIGraph2D* graph);
    // The check boxes, the caption, the graph's marks, OK and 2462 from the
    // record and the mode.
    void UpdateWavelengthControls();
    // The entry-column controls: enabled only for events with entry.
    void UpdateEventControls();
    // The graph and its tools: enabled unless full spectrum is in effect.
    void UpdateGraphControls();
    // Clears every selected wavelength.
    void ClearSelection();
    // None of the three mode radios is on.
    bool NoModeSelected() const;

    void OnTimeBased();
    void OnEventsWithEntry();
    void OnFullSpectrum();
    // The check box at that place of the visible list (0 to 19).
    void OnWavelengthCheck(int box);
    void OnScrollWavelengths();
    void OnEventColumnNameChanged();
    void OnZoomIn();
    void OnZoomOut();
    void OnAutoscale();
    // A release of button 1 on the graph: a drag selects the wavelengths in
    // its span, a click the nearest one.
    void HandleHostedPageElementMouseEvent(const GXMouseEvent& event, GXPageElement* element) override;
    // Stores the mode and the entry-column texts; refuses an empty column
    // name for events with entry and more wavelengths than the limit.
    bool OnOK() override;
    void OnHelp() override;

    // The first wavelength the list shows.
    uint32_t GetFirstVisible() const { return fFirstVisible; }
    uint32_t GetCurrentMode() const { return fCurrentMode; }

private:
    bool IsOn(int id) const;
    bool FullSpectrumInEffect() const;
    bool IsSelected(size_t index) const;
    bool IsSelectable(size_t index) const;
    size_t SelectedCount() const;
    // The mode radio switched on, the others off.
    void SwitchMode(int radioID, uint32_t mode);
    void MarkSelected();
    void RedrawGraph();
    // Makes the wavelength visible in the list.
    void ScrollTo(uint32_t index);
    void SetEventsRadioCaption(const cppstring& columnName);
    cppstring QuantityText() const;

    std::vector<int> fModeIDs;
    SWavelengthSelection* fRecord = nullptr;
    GUIGraph2D* fGraph = nullptr;
    uint32_t fFirstVisible = 0;
    std::vector<int> fCheckIDs;
    uint32_t fCurrentMode = 0;
};
