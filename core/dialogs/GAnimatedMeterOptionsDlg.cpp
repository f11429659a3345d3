/*
 * Lets one record describe the options of several displays: beside a value stands an apply flag
 * that tells whether the value is decided. Initialize shows undecided values as blank or undecided
 * controls and keeps pointers to the range fields. The handlers set an apply flag once the person
 * makes a choice, and EnableControls follows the record's state. Numbers are converted leniently
 * while they are typed; OnOK then reads the checks and the colour, parses the edited numbers
 * strictly and compares the range ends. A refusal leaves the values read so far in the record,
 * which is why the caller must wait for an accepted OK.
 */
#include "core/dialogs/GAnimatedMeterOptionsDlg.h"

#include <cmath>
#include <limits>

#include "core/dialogs/GDialogs.h"
#include "core/dialogs/GMessageBox.h"
#include "core/foundation/GAssert.h"
#include "core/foundation/GStringTable.h"
#include "core/foundation/GTextUtils.h"
#include "core/pageobjects/GUIAnimatedMeter.h"
#include "core/pages/GOptionDialogs.h"
#include "core/resources/GHelpPages.h"
#include "core/resources/GXColor.h"

namespace
{
const char kAnimatedMeterOptionsDlgFile[] = "GAnimatedMeterOptionsDlg";

const wchar_t* const kRangeMessages[] = {L"IDSX_WARNING_INVALIDHMIN", L"IDSX_WARNING_INVALIDHMAX",
                                         L"IDSX_WARNING_INVALIDVMIN", L"IDSX_WARNING_INVALIDVMAX"};

cppstring TextOf(void* window, int id)
{
    cppstring text;
    OSGetControlText(window, id, &text);
    return text;
}

// Refused: the message, the focus on the entry.
}   // namespace

GAnimatedMeterOptionsDlg::~GAnimatedMeterOptionsDlg() = default;

void GAnimatedMeterOptionsDlg::Initialize(void* view, SGUIAnimatedMeterDlgOptions* options)
{
    OSAssert(view != nullptr && options != nullptr, kAnimatedMeterOptionsDlgFile, "Initialize", __LINE__);
    if (view == nullptr || options == nullptr)
        return;
    fPlatformWindow = view;
    fOptions = options;
    fRadioIDs = {kSymmetricID, kAsymmetricID};
    SGUIAnimatedMeterDlgOptions& o = *fOptions;

    // When the space is undecided, neither radio button is set here, and the choice stays open
    // until OnSymmetricSpace or OnAsymmetricSpace sets the flag.
    if (o.applySymmetricSpace)
    {
        OSSetCheck(fPlatformWindow, kSymmetricID, o.symmetricSpace);
        OSSetCheck(fPlatformWindow, kAsymmetricID, !o.symmetricSpace);
    }

    FillColorCombo(fPlatformWindow, kBackgroundComboID, true, false);
    // Before the colour is decided the button shows the first display's.
    OSSetColorButtonColor(fPlatformWindow, kBackgroundButtonID, o.backgroundColor);
    if (o.applyBackground)
    {
        SelectColorInCombo(fPlatformWindow, kBackgroundComboID, o.backgroundColor, true, false);
        if (o.backgroundTransparent)
        {
            // Row 0 stands for a transparent background, which OnOK reads back through firstRow.
            // This must follow SelectColorInCombo, whose row it replaces.
            OSSetListSelection(fPlatformWindow, kBackgroundComboID, 0);
            OSSetColorButtonColor(fPlatformWindow, kBackgroundButtonID, GetStandardColor(44));
        }
    }
    else
        OSSetListSelection(fPlatformWindow, kBackgroundComboID, -1);
    RememberBackgroundRow();

    OSTriStateSetState(fPlatformWindow, kFootprintsID, o.applyShowFootprints, o.showFootprints);
    OSTriStateSetState(fPlatformWindow, kTraceID, o.applyTrace, o.trace);
    OSTriStateSetState(fPlatformWindow, kShowNamesID, o.applyShowNames, o.showNames);
    OSTriStateSetState(fPlatformWindow, kShowComponentsID, o.applyShowComponents, o.showComponents);
    OSTriStateSetState(fPlatformWindow, kShowValuesID, o.applyShowXYValues, o.showXYValues);
    OSTriStateSetState(fPlatformWindow, kShowAxesID, o.applyShowAxes, o.showAxes);

    // These arrays and kRangeMessages share one order: horizontal minimum and maximum, then
    // vertical minimum and maximum. OnOK relies on it when it checks entries 0 and 1 before 2 and
    // 3.
    const int ids[4] = {kHMinID, kHMaxID, kVMinID, kVMaxID};
    bool* applies[4] = {&o.applyHMin, &o.applyHMax, &o.applyVMin, &o.applyVMax};
    double* values[4] = {&o.hMin, &o.hMax, &o.vMin, &o.vMax};
    for (int i = 0; i < 4; ++i)
    {
        RangeEntry& range = fRanges[i];
        // A fresh entry clears the edited flag left by an earlier Initialize. The pointers set
        // below lead into the caller's record, so that record must outlive their use.
        range = RangeEntry();
        range.id = ids[i];
        range.messageIndex = i;
        range.applies = applies[i];
        range.value = values[i];
        range.openApplies = *applies[i];
        range.openValue = *values[i];
        // The text holds a limited number of digits, which is why unedited entries are never
        // parsed again: a stored third would come back as 0.333333333333.
        OSSetControlText(fPlatformWindow, range.id,
                         range.openApplies ? ConvertRealToString(range.openValue, 12, kRealFormatGeneral)
                                           : cppstring());
    }
    fOpenIntervalApplies = o.applyFootprintInterval;
    fOpenInterval = o.footprintInterval;
    fIntervalEdited = false;
    OSSetControlText(fPlatformWindow, kIntervalID,
                     o.applyFootprintInterval ? ConvertRealToString(double(o.footprintInterval), 12, kRealFormatGeneral)
                                              : cppstring());
    EnableControls();
}

void GAnimatedMeterOptionsDlg::EnableControls()
{
    if (fOptions == nullptr)
        return;
    const SGUIAnimatedMeterDlgOptions& o = *fOptions;
    // Symmetric space takes no vertical maximum of its own, so OnOK also leaves out the vertical
    // order test in that case.
    OSEnableControl(fPlatformWindow, kVMaxID, !o.symmetricSpace);
    OSEnableControl(fPlatformWindow, kVMaxLabelID, !o.symmetricSpace);
    OSEnableControl(fPlatformWindow, kIntervalID, o.showFootprints);
    // Vector 2 opens once any vector is defined, vector 3 once vector 2 or 3 is. With only vector
    // 1 defined, 2 is enabled and 3 is not; with only vector 3 defined, all three are enabled, so
    // a defined vector can still be reached.
    const bool defined[3] = {o.vector1.vectorDefined, o.vector2.vectorDefined, o.vector3.vectorDefined};
    OSEnableControl(fPlatformWindow, kVector1ID, true);
    OSEnableControl(fPlatformWindow, kVector2ID, defined[0] || defined[1] || defined[2]);
    OSEnableControl(fPlatformWindow, kVector3ID, defined[1] || defined[2]);
}

void GAnimatedMeterOptionsDlg::OnSymmetricSpace()
{
    if (fOptions == nullptr)
        return;
    fOptions->symmetricSpace = true;
    // Picking a button decides the value, even if it was undecided on opening.
    fOptions->applySymmetricSpace = true;
    SetRadioButtonGroup(fPlatformWindow, fRadioIDs, kSymmetricID);
    EnableControls();
}

void GAnimatedMeterOptionsDlg::OnAsymmetricSpace()
{
    if (fOptions == nullptr)
        return;
    fOptions->symmetricSpace = false;
    fOptions->applySymmetricSpace = true;
    SetRadioButtonGroup(fPlatformWindow, fRadioIDs, kAsymmetricID);
    EnableControls();
}

void GAnimatedMeterOptionsDlg::OnVector(int number)
{
    if (fOptions == nullptr)
        return;
    OSAnimatedVectorDialog(fOptions, number);
    // The vector dialog works on the same record and may change which vectors are defined, so the
    // buttons are worked out again.
    EnableControls();
}

void GAnimatedMeterOptionsDlg::OnAnimatePoint()
{
    if (fOptions != nullptr)
        OSAnimatedPointDialog(fOptions);
}

// This handler and the four after it pass on only the apply flag; whether the box is checked
// reaches the record in OnOK.
void GAnimatedMeterOptionsDlg::OnShowNames()
{
    if (fOptions != nullptr)
        OSTriStateOnClick(fPlatformWindow, kShowNamesID, &fOptions->applyShowNames);
}

void GAnimatedMeterOptionsDlg::OnShowComponents()
{
    if (fOptions != nullptr)
        OSTriStateOnClick(fPlatformWindow, kShowComponentsID, &fOptions->applyShowComponents);
}

void GAnimatedMeterOptionsDlg::OnShowValues()
{
    if (fOptions != nullptr)
        OSTriStateOnClick(fPlatformWindow, kShowValuesID, &fOptions->applyShowXYValues);
}

void GAnimatedMeterOptionsDlg::OnShowAxes()
{
    if (fOptions != nullptr)
        OSTriStateOnClick(fPlatformWindow, kShowAxesID, &fOptions->applyShowAxes);
}

void GAnimatedMeterOptionsDlg::OnTrace()
{
    if (fOptions != nullptr)
        OSTriStateOnClick(fPlatformWindow, kTraceID, &fOptions->applyTrace);
}

void GAnimatedMeterOptionsDlg::OnLeaveFootprints()
{
    if (fOptions == nullptr)
        return;
    OSTriStateOnClick(fPlatformWindow, kFootprintsID, &fOptions->applyShowFootprints);
    // Unlike the other checks, this one is read at once, because EnableControls takes the interval
    // entry's state from showFootprints.
    OSTriStateGetState(fPlatformWindow, kFootprintsID, &fOptions->applyShowFootprints, &fOptions->showFootprints);
    EnableControls();
}

void GAnimatedMeterOptionsDlg::RememberBackgroundRow()
{
    // Starts at -1, no row, in case the list reports no selection.
    fBackgroundRow = -1;
    OSGetListSelection(fPlatformWindow, kBackgroundComboID, &fBackgroundRow);
}

void GAnimatedMeterOptionsDlg::RestoreBackgroundRow()
{
    OSSetListSelection(fPlatformWindow, kBackgroundComboID, fBackgroundRow);
}

void GAnimatedMeterOptionsDlg::OnBackgroundColorCombo()
{
    if (fOptions == nullptr)
        return;
    // A cancelled colour chooser changes nothing.
    if (!OnColorComboChanged(fPlatformWindow, kBackgroundComboID, kBackgroundButtonID, true, false))
    {
        // Picking a row has already moved the combo by the time the chooser is cancelled, so the
        // remembered row is put back and the apply flag stays untouched.
        RestoreBackgroundRow();
        return;
    }
    // Only the decision is recorded here; OnOK fetches the colour itself from the controls.
    fOptions->applyBackground = true;
    RememberBackgroundRow();
}

void GAnimatedMeterOptionsDlg::OnBackgroundColorButton()
{
    if (fOptions == nullptr)
        return;
    if (!ChooseCustomColor(fPlatformWindow, kBackgroundComboID, kBackgroundButtonID, true, false))
        return;
    fOptions->applyBackground = true;
    RememberBackgroundRow();
}

// Gives null for an ID that is not one of the four entries, which OnRangeChanged tests for.
GAnimatedMeterOptionsDlg::RangeEntry* GAnimatedMeterOptionsDlg::Range(int id)
{
    for (RangeEntry& range : fRanges)
        if (range.id == id)
            return &range;
    return nullptr;
}

void GAnimatedMeterOptionsDlg::OnRangeChanged(int id)
{
    RangeEntry* range = Range(id);
    if (fOptions == nullptr || range == nullptr || range->applies == nullptr)
        return;
    // Set even when the text ends up empty, so that CheckRange looks at the entry again on OK.
    range->edited = true;
    const cppstring text = TextOf(fPlatformWindow, id);
    if (text.empty())
    {
        *range->applies = range->openApplies;
        *range->value = range->openValue;
        return;
    }
    *range->value = ConvertStringToReal(text);
    *range->applies = true;
}

void GAnimatedMeterOptionsDlg::OnFootprintIntervalChanged()
{
    if (fOptions == nullptr)
        return;
    fIntervalEdited = true;
    const cppstring text = TextOf(fPlatformWindow, kIntervalID);
    if (text.empty())
    {
        fOptions->applyFootprintInterval = fOpenIntervalApplies;
        fOptions->footprintInterval = fOpenInterval;
        return;
    }
    // No message appears here, since the text may be half typed; OnOK applies the strict test.
    fOptions->footprintInterval = ConvertStringToInt(text);
    fOptions->applyFootprintInterval = true;
}

// Writes through the entry's pointers into the record, although the entry itself is const. An
// unedited entry skips the parsing, so its stored number is only tested for being finite.
bool GAnimatedMeterOptionsDlg::CheckRange(const RangeEntry& range)
{
    if (range.edited)
    {
        const cppstring text = TextOf(fPlatformWindow, range.id);
        if (text.empty())
        {
            *range.applies = range.openApplies;
            *range.value = range.openValue;
        }
        else
        {
            // A text with anything after its number is refused too.
            double typed = 0.0;
            // A failed parse is stored as NaN, so the single finite test below refuses bad text
            // and bad stored numbers alike. An undecided entry passes that test untouched.
            const bool whole = ParseLocalizedReal(text, &typed);
            *range.value = whole ? typed : std::numeric_limits<double>::quiet_NaN();
            *range.applies = true;
        }
    }
    // A number the dialog passes on is a finite one, typed or stored.
    if (*range.applies && !std::isfinite(*range.value))
        return RefuseWithMessage(fPlatformWindow, kRangeMessages[range.messageIndex], range.id);
    return true;
}

bool GAnimatedMeterOptionsDlg::OnOK()
{
    if (fOptions == nullptr)
        return true;
    SGUIAnimatedMeterDlgOptions& o = *fOptions;
    // An undecided background is not read, so the record's colour and transparency stay as they
    // were.
    if (o.applyBackground)
    {
        bool firstRow = false;
        GetColor(fPlatformWindow, kBackgroundComboID, kBackgroundButtonID, &o.backgroundColor, &firstRow);
        o.backgroundTransparent = firstRow;
    }
    OSTriStateGetState(fPlatformWindow, kFootprintsID, &o.applyShowFootprints, &o.showFootprints);
    OSTriStateGetState(fPlatformWindow, kTraceID, &o.applyTrace, &o.trace);
    OSTriStateGetState(fPlatformWindow, kShowNamesID, &o.applyShowNames, &o.showNames);
    OSTriStateGetState(fPlatformWindow, kShowComponentsID, &o.applyShowComponents, &o.showComponents);
    OSTriStateGetState(fPlatformWindow, kShowValuesID, &o.applyShowXYValues, &o.showXYValues);
    OSTriStateGetState(fPlatformWindow, kShowAxesID, &o.applyShowAxes, &o.showAxes);

    // The interval counts points: a whole number of at least 1.
    if (fIntervalEdited)
    {
        const cppstring text = TextOf(fPlatformWindow, kIntervalID);
        // An emptied entry needs no check, because OnFootprintIntervalChanged has already put the
        // opening interval and flag back.
        if (!text.empty())
        {
            const double typed = ConvertStringToReal(text);
            const int32_t whole = ConvertStringToInt(text);
            // The text is read both as a real and as an integer, and the two must agree: 2.5
            // equals no integer and is refused, 0 fails the lower limit, and 3 passes. The finite
            // test catches text that gives no usable number.
            if (!std::isfinite(typed) || whole < 1 || typed != double(whole))
                return RefuseWithMessage(fPlatformWindow, L"IDSX_WARNING_INVALID_NUMBER", kIntervalID);
            o.footprintInterval = whole;
            o.applyFootprintInterval = true;
        }
    }

    // The order test below needs two finite numbers, so each pair is checked first. The short
    // circuit stops at the first refused entry, so only one message is shown.
    if (!CheckRange(fRanges[0]) || !CheckRange(fRanges[1]))
        return false;
    // Ends are compared only when both are decided. Equal ends are accepted: 5 and 5 pass, while 5
    // and 3 are refused with the focus on the minimum.
    if (o.applyHMin && o.applyHMax && o.hMin > o.hMax)
        return RefuseWithMessage(fPlatformWindow, L"IDSX_WARNING_BADMINMAX", kHMinID);
    if (!CheckRange(fRanges[2]) || !CheckRange(fRanges[3]))
        return false;
    if (!o.symmetricSpace && o.applyVMin && o.applyVMax && o.vMin > o.vMax)
        return RefuseWithMessage(fPlatformWindow, L"IDSX_WARNING_BADMINMAX", kVMinID);
    return true;
}

void GAnimatedMeterOptionsDlg::OnHelp() { OSDisplayHTMLHelpPage(kHelpPage); }
