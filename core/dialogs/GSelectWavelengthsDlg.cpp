/*
 * Edits a wavelength selection record in place: Initialize fills the controls from it, the
 * handlers change its selected flags, and OnOK stores the mode and the texts. Those flags are the
 * source for the check boxes, the caption and the marked rows of the graph, and
 * UpdateWavelengthControls copies them out after a change. The mode in force is read back from the
 * radio buttons, so a handler sets the radios before it refreshes the controls that depend on
 * them. Initialize has to come first, because the other methods work on the window, record and
 * graph it keeps.
 */
#include "core/dialogs/GSelectWavelengthsDlg.h"

#include <algorithm>
#include <cmath>

#include "core/app/GApplicationBrain.h"
#include "core/app/GDocument.h"
#include "core/dialogs/GDialogs.h"
#include "core/dialogs/GMessageBox.h"
#include "core/dialogs/SWavelengthSelection.h"
#include "core/foundation/GStringTable.h"
#include "core/foundation/GTextUtils.h"
#include "core/graphs/GUIGraph2D.h"
#include "core/pages/GXMouseEvent.h"
#include "core/resources/GHelpPages.h"

namespace
{
// The string under subKey is the placeholder looked for in the string under key, so the two table
// entries have to agree.
cppstring WavelengthText(const wchar_t* key, const wchar_t* subKey, const cppstring& value)
{
    return ReplaceAll(GetStringByKey(key), GetStringByKey(subKey), value);
}
}   // namespace

GSelectWavelengthsDlg::~GSelectWavelengthsDlg() = default;

// The result starts as false, so a control for which OSGetCheck writes nothing reads as off.
bool GSelectWavelengthsDlg::IsOn(int id) const
{
    bool on = false;
    OSGetCheck(fPlatformWindow, id, &on);
    return on;
}

// True after Initialize meets a mode that is none of the three, as it then switches no radio on;
// UpdateWavelengthControls keeps OK disabled in that state.
bool GSelectWavelengthsDlg::NoModeSelected() const
{
    return !IsOn(kFullSpectrumRadioID) && !IsOn(kEventsWithEntryRadioID) && !IsOn(kTimeBasedRadioID);
}

// With no radio on, the list and the graph behave as in full spectrum, so nothing can be picked
// before a mode is chosen.
bool GSelectWavelengthsDlg::FullSpectrumInEffect() const { return IsOn(kFullSpectrumRadioID) || NoModeSelected(); }

// Any index may be passed: one past the end, or a missing record, reads as not selected. OnOK
// relies on this when it looks one place beyond the last wavelength.
bool GSelectWavelengthsDlg::IsSelected(size_t index) const
{
    return fRecord != nullptr && index < fRecord->selected.size() && fRecord->selected[index];
}

// Checked against its own vector, so a true result says nothing about the length of selected; code
// that writes to selected tests that bound as well.
bool GSelectWavelengthsDlg::IsSelectable(size_t index) const
{
    return fRecord != nullptr && index < fRecord->selectable.size() && fRecord->selectable[index];
}

size_t GSelectWavelengthsDlg::SelectedCount() const
{
    return fRecord != nullptr ? size_t(std::count(fRecord->selected.begin(), fRecord->selected.end(), true)) : 0;
}

// The name of the second column, the one whose values OnFullSpectrum and the graph click read as
// the spectrum. With fewer than two columns the captions get an empty name.
cppstring GSelectWavelengthsDlg::QuantityText() const
{
    return fRecord != nullptr && fRecord->columnDescriptions.size() >= 2 ? fRecord->columnDescriptions[1].name
                                                                         : cppstring();
}

// The caption has two placeholders, filled one after the other: the quantity first, then the
// column name.
void GSelectWavelengthsDlg::SetEventsRadioCaption(const cppstring& columnName)
{
    cppstring caption =
        WavelengthText(L"IDSX_SPECTROMETER_EWE_RADIO", L"IDSX_SPECTROMETER_EWE_RADIO_SUB", QuantityText());
    caption = ReplaceAll(caption, GetStringByKey(L"IDSX_SPECTROMETER_EWE_RADIO_SUB1"), columnName);
    OSSetControlText(fPlatformWindow, kEventsWithEntryRadioID, caption);
}

// The record and the graph are kept as pointers, so both must outlive their use here. A null graph
// is allowed and skipped wherever it is used; a null record leaves the controls unfilled.
void GSelectWavelengthsDlg::Initialize(void* window, SWavelengthSelection* record, GUIGraph2D* graph)
{
    fPlatformWindow = window;
    fRecord = record;
    fGraph = graph;
    if (fRecord == nullptr)
        return;
    OSSetDialogTitle(fPlatformWindow, WavelengthText(L"IDSX_SELECT_WAVELENGTHS_DLG_TITLEBAR",
                                                     L"IDSX_SELECT_WAVELENGTHS_DLG_TITLEBAR_SUB", fRecord->titleText));
    fModeIDs = {kFullSpectrumRadioID, kEventsWithEntryRadioID, kTimeBasedRadioID};
    fCheckIDs.clear();
    for (int k = 0; k < kVisibleWavelengths; ++k)
        fCheckIDs.push_back(kFirstWavelengthCheckID + k);
    // The radios are set before any of the Update methods runs, because those read the mode from
    // the radios and not from the record.
    if (fRecord->mode == SWavelengthSelection::kModeFullSpectrum)
        SetRadioButtonGroup(fPlatformWindow, fModeIDs, kFullSpectrumRadioID);
    else if (fRecord->mode == SWavelengthSelection::kModeEventsWithEntry)
        SetRadioButtonGroup(fPlatformWindow, fModeIDs, kEventsWithEntryRadioID);
    else if (fRecord->mode == SWavelengthSelection::kModeTimeBased)
        SetRadioButtonGroup(fPlatformWindow, fModeIDs, kTimeBasedRadioID);
    fCurrentMode = fRecord->mode;
    if (fCurrentMode == 2 || fCurrentMode == 3)
        OSEnableControl(fPlatformWindow, kDialogOKControl, false);
    UpdateGraphControls();

    const cppstring quantity = QuantityText();
    OSSetControlText(fPlatformWindow, kFullSpectrumRadioID,
                     WavelengthText(L"IDSX_SPECTROMETER_FULL_SPECTRUM_RADIO",
                                    L"IDSX_SPECTROMETER_FULL_SPECTRUM_RADIO_SUB", quantity));
    SetEventsRadioCaption(fRecord->eventColumnName);
    OSSetControlText(fPlatformWindow, kTimeBasedRadioID,
                     WavelengthText(L"IDSX_SPECTROMETER_TIME_BASED_RADIO", L"IDSX_SPECTROMETER_TIME_BASED_RADIO_SUB",
                                    quantity));

    OSSetControlText(fPlatformWindow, kEventColumnNameID, fRecord->eventColumnName);
    OSSetControlText(fPlatformWindow, kEventText2ID, fRecord->eventText2);
    OSSetControlText(fPlatformWindow, kEventText3ID, fRecord->eventText3);
    UpdateEventControls();
    OSSetCheck(fPlatformWindow, kRangesCheckID, fRecord->useRanges);

    const int labels = int(fRecord->wavelengthLabels.size());
    OSSetScrollRange(fPlatformWindow, kScrollBarID, 0, std::max(0, labels - 1), kVisibleWavelengths);
    // Opens the list at the first selected wavelength; with none selected the list stays where it
    // was.
    const auto first = std::find(fRecord->selected.begin(), fRecord->selected.end(), true);
    if (first != fRecord->selected.end())
        ScrollTo(uint32_t(first - fRecord->selected.begin()));
    UpdateWavelengthControls();
}

// Needs a record. The last start position leaves a full page: with 100 wavelengths it is 80, so
// index 95 scrolls to 80 and shows 80 to 99, while index 30 becomes the first line.
void GSelectWavelengthsDlg::ScrollTo(uint32_t index)
{
    // Unsigned: with fewer than 20 wavelengths the index itself.
    const uint32_t last = uint32_t(fRecord->wavelengths.size()) - uint32_t(kVisibleWavelengths);
    fFirstVisible = std::min(index, last);
    OSSetScrollPosition(fPlatformWindow, kScrollBarID, int(fFirstVisible));
}

// Refreshes all that depends on the flags, the scroll position and the mode. It writes to the
// controls and the graph's marks but not to the record, so it can be called after any change.
void GSelectWavelengthsDlg::UpdateWavelengthControls()
{
    if (fRecord == nullptr)
        return;
    const bool full = FullSpectrumInEffect();
    const size_t labels = fRecord->wavelengthLabels.size();
    for (size_t k = 0; k < fCheckIDs.size(); ++k)
    {
        // Box k stands for wavelength fFirstVisible + k: with 35 first, box 4 shows number 39.
        // Boxes that fall past the last label are hidden and keep their old text.
        const size_t w = size_t(fFirstVisible) + k;
        const bool shows = w < labels;
        if (shows)
        {
            OSSetControlText(fPlatformWindow, fCheckIDs[k], fRecord->wavelengthLabels[w]);
            // In full spectrum the boxes look empty although the record may hold a flag, such as
            // the peak set by OnFullSpectrum.
            OSSetCheck(fPlatformWindow, fCheckIDs[k], IsSelected(w) && !full);
        }
        OSShowControl(fPlatformWindow, fCheckIDs[k], shows);
        OSEnableControl(fPlatformWindow, fCheckIDs[k], shows && !full && IsSelectable(w));
        OSInvalidateControl(fPlatformWindow, fCheckIDs[k]);
    }
    const size_t count = SelectedCount();
    OSSetControlText(fPlatformWindow, kSelectionCaptionID,
                     full ? GetStringByKey(L"IDSX_SPECTROMETER_FULL_SPECTRUM")
                          : WavelengthText(L"IDSX_SELECT_WAVELENGTHS_CHECKBOX_CAPTION",
                                           L"IDSX_SELECT_WAVELENGTHS_CHECKBOX_CAPTION_SUB",
                                           ConvertLongToString(long(count))));
    MarkSelected();
    // Must return here: full is true with no radio on, and neither OK nor the dependent control
    // may be enabled then.
    if (NoModeSelected())
    {
        OSEnableControl(fPlatformWindow, kDialogOKControl, false);
        OSEnableControl(fPlatformWindow, kSelectionDependentID, false);
        return;
    }
    const bool fullOn = IsOn(kFullSpectrumRadioID);
    // Full spectrum needs no chosen wavelength, while the two other modes need at least one before
    // OK is available.
    OSEnableControl(fPlatformWindow, kDialogOKControl, fullOn || count > 0);
    OSEnableControl(fPlatformWindow, kSelectionDependentID, !fullOn && count > 0);
}

void GSelectWavelengthsDlg::UpdateEventControls()
{
    const bool on = IsOn(kEventsWithEntryRadioID);
    for (int id : {kEventColumnNameLabelID, kEventColumnNameID, kEventControlAID, kEventText2LabelID, kEventText2ID,
                   kEventControlBID, kEventText3LabelID, kEventText3ID, kEventControlCID})
        OSEnableControl(fPlatformWindow, id, on);
}

void GSelectWavelengthsDlg::UpdateGraphControls()
{
    const bool on = !FullSpectrumInEffect();
    for (int id : {kGraphID, kControlsID, kGraphToolAID, kGraphToolBID})
        OSEnableControl(fPlatformWindow, id, on);
}

// The graph takes its own copy of the flags, so this has to run again after each change to the
// record.
void GSelectWavelengthsDlg::MarkSelected()
{
    if (fGraph != nullptr && fRecord != nullptr)
        fGraph->markedRows = fRecord->selected;
}

void GSelectWavelengthsDlg::RedrawGraph()
{
    if (fGraph != nullptr)
    {
        fGraph->SetNeedsRedraw();
        fGraph->OS_XInvalidate();
    }
    OSInvalidateControl(fPlatformWindow, kGraphID);
}

void GSelectWavelengthsDlg::ClearSelection()
{
    if (fRecord == nullptr)
        return;
    std::fill(fRecord->selected.begin(), fRecord->selected.end(), false);
    MarkSelected();
    RedrawGraph();
    UpdateWavelengthControls();
}

// Leaves the selection as it is, so changing between the time-based and the event mode keeps the
// chosen wavelengths. The radio goes first because the updates below read it; fCurrentMode lets
// the callers ignore a second click on the same radio.
void GSelectWavelengthsDlg::SwitchMode(int radioID, uint32_t mode)
{
    SetRadioButtonGroup(fPlatformWindow, fModeIDs, radioID);
    UpdateEventControls();
    MarkSelected();
    UpdateGraphControls();
    RedrawGraph();
    fCurrentMode = mode;
    UpdateWavelengthControls();
}

void GSelectWavelengthsDlg::OnTimeBased()
{
    if (fRecord != nullptr && fCurrentMode != SWavelengthSelection::kModeTimeBased)
        SwitchMode(kTimeBasedRadioID, SWavelengthSelection::kModeTimeBased);
}

void GSelectWavelengthsDlg::OnEventsWithEntry()
{
    if (fRecord != nullptr && fCurrentMode != SWavelengthSelection::kModeEventsWithEntry)
        SwitchMode(kEventsWithEntryRadioID, SWavelengthSelection::kModeEventsWithEntry);
}

// Unlike the two other modes this one drops the user's selection and the graph's selection
// rectangle, then flags the peak wavelength alone.
void GSelectWavelengthsDlg::OnFullSpectrum()
{
    if (fRecord == nullptr || fCurrentMode == SWavelengthSelection::kModeFullSpectrum)
        return;
    SetRadioButtonGroup(fPlatformWindow, fModeIDs, kFullSpectrumRadioID);
    UpdateEventControls();
    // Comes before the peak is flagged, since it sets every flag to false.
    ClearSelection();
    if (fGraph != nullptr)
        fGraph->SetSelectionRect(GRealRect(), false);
    // The peak of the spectrum, passing over values that are not finite;
    // the first index wins a tie.
    if (fRecord->spectrumColumns.size() >= 2)
    {
        const std::vector<double>& values = fRecord->spectrumColumns[1];
        // The size of the vector stands for no peak yet. With the values 0.2, NaN, 0.9, 0.9 the
        // peak goes to 0, skips 1, moves to 2 and stays there, as 0.9 is not greater than 0.9.
        size_t peak = values.size();
        for (size_t i = 0; i < values.size(); ++i)
            if (std::isfinite(values[i]) && (peak == values.size() || values[i] > values[peak]))
                peak = i;
        if (peak < values.size() && peak < fRecord->selected.size())
            fRecord->selected[peak] = true;
    }
    UpdateGraphControls();
    RedrawGraph();
    fCurrentMode = SWavelengthSelection::kModeFullSpectrum;
    // Also hands the flagged peak to the graph, whose marks ClearSelection had emptied.
    UpdateWavelengthControls();
}

// Changes the flag in the record and not the box itself; the refresh at the end sets the box from
// the record, so a click on a wavelength that is not selectable has no lasting effect.
void GSelectWavelengthsDlg::OnWavelengthCheck(int box)
{
    if (fRecord == nullptr || box < 0 || box >= kVisibleWavelengths)
        return;
    const size_t w = size_t(fFirstVisible) + size_t(box);
    if (IsSelectable(w) && w < fRecord->selected.size())
        fRecord->selected[w] = !fRecord->selected[w];
    MarkSelected();
    RedrawGraph();
    UpdateWavelengthControls();
}

void GSelectWavelengthsDlg::OnScrollWavelengths()
{
    int position = 0;
    OSGetScrollPosition(fPlatformWindow, kScrollBarID, &position);
    // A negative position is raised to 0 before the cast, which would otherwise turn it into a
    // huge unsigned index.
    fFirstVisible = uint32_t(std::max(0, position));
    UpdateWavelengthControls();
}

// Keeps the radio's caption in step with the typing; the record gets the name in OnOK.
void GSelectWavelengthsDlg::OnEventColumnNameChanged()
{
    cppstring name;
    OSGetControlText(fPlatformWindow, kEventColumnNameID, &name);
    SetEventsRadioCaption(name);
}

void GSelectWavelengthsDlg::OnZoomIn()
{
    if (fGraph != nullptr)
        fGraph->ZoomIn(true);
    RedrawGraph();
}

void GSelectWavelengthsDlg::OnZoomOut()
{
    if (fGraph != nullptr)
        fGraph->ZoomOut();
    RedrawGraph();
}

void GSelectWavelengthsDlg::OnAutoscale()
{
    GApplicationBrain* brain = GetAppBrain();
    GDocument* document = brain != nullptr ? brain->GetDocument() : nullptr;
    if (fGraph != nullptr)
        fGraph->Autoscale(document != nullptr && document->GraphDisplayFlag ? 1 : 0, nullptr);
    RedrawGraph();
}

// Picks wavelengths from the graph, by span after a drag and by nearest value after a click. Both
// add to the selection and clear nothing; a wavelength is removed through its check box.
void GSelectWavelengthsDlg::HandleHostedPageElementMouseEvent(const GXMouseEvent& event, GXPageElement* element)
{
    if (fRecord == nullptr || fGraph == nullptr || element != static_cast<GXPageElement*>(fGraph))
        return;
    if (NoModeSelected() || IsOn(kFullSpectrumRadioID) || event.button != 1 || event.buttonDown)
        return;
    const std::vector<double>& wavelengths = fRecord->wavelengths;
    bool noted = false;
    size_t index = 0;
    if (fGraph->hasSelection)
    {
        // A drag may run from right to left, so the edges are put in order before the span test,
        // which includes both ends.
        const double left = std::min(fGraph->selectionRect.left, fGraph->selectionRect.right);
        const double right = std::max(fGraph->selectionRect.left, fGraph->selectionRect.right);
        for (size_t w = 0; w < wavelengths.size(); ++w)
            if (wavelengths[w] >= left && wavelengths[w] <= right && IsSelectable(w) && w < fRecord->selected.size())
            {
                fRecord->selected[w] = true;
                // Remembers the first wavelength picked, so the list later scrolls to the start of
                // the span.
                if (!noted)
                    index = w;
                noted = true;
            }
    }
    else
    {
        const GRealPoint point = fGraph->PixelToDataPoint(event.point, false);
        // A click outside the plotted ranges of the axes picks nothing.
        if (point.y >= fGraph->GetAxisMin() && point.y <= fGraph->GetAxisMax() && point.x >= fGraph->GetXMin() &&
            point.x <= fGraph->GetXMax() && fRecord->spectrumColumns.size() >= 2)
        {
            const std::vector<double>& values = fRecord->spectrumColumns[1];
            double best = 0.0;
            for (size_t w = 0; w < wavelengths.size() && w < values.size(); ++w)
            {
                if (!std::isfinite(values[w]))
                    continue;
                // Distance counts along x alone. With wavelengths 400, 410 and 420 a click at 413
                // gives 13, 3 and 7, so 410 is taken; on equal distances the lower index stays.
                const double distance = std::fabs(point.x - wavelengths[w]);
                if (!noted || distance < best)
                {
                    best = distance;
                    index = w;
                    noted = true;
                }
            }
            // A nearest wavelength that is not selectable is not flagged, yet the list still
            // scrolls to it.
            if (noted && IsSelectable(index) && index < fRecord->selected.size())
                fRecord->selected[index] = true;
        }
    }
    if (noted)
        ScrollTo(uint32_t(index));
    MarkSelected();
    RedrawGraph();
    UpdateWavelengthControls();
}

// Returns true when the dialog may close. The mode and the column name are written to the record
// before the checks, so they are stored even when the answer is false.
bool GSelectWavelengthsDlg::OnOK()
{
    if (fRecord == nullptr)
        return false;
    if (IsOn(kFullSpectrumRadioID))
        fRecord->mode = SWavelengthSelection::kModeFullSpectrum;
    else if (IsOn(kTimeBasedRadioID))
        fRecord->mode = SWavelengthSelection::kModeTimeBased;
    else if (IsOn(kEventsWithEntryRadioID))
        fRecord->mode = SWavelengthSelection::kModeEventsWithEntry;
    OSGetControlText(fPlatformWindow, kEventColumnNameID, &fRecord->eventColumnName);
    if (fRecord->eventColumnName.empty() && fRecord->mode == SWavelengthSelection::kModeEventsWithEntry)
    {
        MessageBox(GetStringByKey(L"IDSX_SELECT_WAVELENGTHS_EVENT_COLUMN_NAME_EMPTY"));
        OSSetFocus(fPlatformWindow, kEventColumnNameID);
        return false;
    }
    OSGetControlText(fPlatformWindow, kEventText2ID, &fRecord->eventText2);
    OSGetControlText(fPlatformWindow, kEventText3ID, &fRecord->eventText3);
    fRecord->useRanges = IsOn(kRangesCheckID);

    // Under ranges a run of adjacent selected wavelengths counts once.
    long count = 0;
    // A run is counted at its last member. Selected 3, 4, 5 and 9 count as 2 under ranges, at 5
    // and at 9, and as 4 without them.
    for (size_t w = 0; w < fRecord->selected.size(); ++w)
        if (fRecord->selected[w] && !(fRecord->useRanges && IsSelected(w + 1)))
            ++count;
    const double limit = GetNumberByKey(L"IDSX_SPECTROMETER_MAX_WAVELENGTHS_NO_WARNING", 11.0);
    // The limit itself is still accepted: with 11, a count of 11 passes and 12 brings up the
    // message.
    if (!(double(count) > limit))
        return true;
    cppstring message = GetStringByKey(fRecord->useRanges ? L"IDSX_LOTS_OF_WAVELENGTHS_RANGES"
                                                          : L"IDSX_LOTS_OF_WAVELENGTHS");
    message = ReplaceAll(message, GetStringByKey(L"IDSX_LOTS_OF_WAVELENGTHS_SUB"), ConvertLongToString(count));
    message = ReplaceAll(message, GetStringByKey(L"IDSX_LOTS_OF_WAVELENGTHS_MAX_SUB"),
                         ConvertRealToString(limit, 3, kRealFormatGeneral));
    MessageBox(message);
    return false;
}

void GSelectWavelengthsDlg::OnHelp() { OSDisplayHTMLHelpPage(kHelpPage); }
