// The collection dialog without a display: the time page's controls and the
// events-with-entry column names on a headless host, wired to the shell and
// the time panel as the dialog view wires them.
#pragma once

#include <memory>

#include "core/collection/GCollectionRecord.h"
#include "core/dialogs/GDataCollectionDialog.h"
#include "core/dialogs/GDataCollectionTimePanel.h"
#include "core/dialogs/GDialogs.h"
#include "tests/support/DialogTestSupport.h"

class CollectionDialogHost
{
public:
    using Kind = HeadlessDialog::Kind;
    using P = GDataCollectionTimePanel;

    // The view of the record: the shell copies it, the panel of its mode
    // fills the page.  withTriggerPage adds the triggering page's controls,
    // which this edition's view does not build.
    explicit CollectionDialogHost(GCollectionRecord* record, bool withTriggerPage = false)
    {
        host.Add(kDialogOKControl, Kind::kButton, L"gtk-ok");
        host.Add(kDialogCancelControl, Kind::kButton, L"gtk-cancel");
        host.Add(kDialogHelpControl, Kind::kButton, L"gtk-help");
        host.Add(P::kModeComboID, Kind::kCombo);
        host.Add(P::kLengthLabelID, Kind::kLabel, L"Length:");
        host.Add(P::kLengthEditID, Kind::kEntry);
        host.Add(P::kTimeUnitComboID, Kind::kCombo);
        host.Add(P::kSampleAtZeroCheckID, Kind::kCheck, L"Sample at Time _Zero");
        host.Add(P::kContinuousCheckID, Kind::kCheck, L"_Continuous Data Collection");
        host.Add(P::kRateFrameID, Kind::kLabel, L"Sampling Rate:");
        host.Add(P::kRateEditID, Kind::kEntry);
        host.Add(P::kSamplesPerUnitLabelID, Kind::kLabel, L"samples/millisecond");
        host.Add(P::kPeriodEditID, Kind::kEntry);
        host.Add(P::kUnitsPerSampleLabelID, Kind::kLabel, L"milliseconds/sample");
        host.Add(P::kSamplesCaptionLabelID, Kind::kLabel, L"(runtime)Samples to be Collected:");
        host.Add(P::kSamplesLabelID, Kind::kLabel, L"101 (runTime)");
        host.Add(P::kWarningsTextID, Kind::kTextView);
        host.Add(P::kTooManySamplesLabelID, Kind::kLabel, L"runtime -- info3");
        host.Add(GDataCollectionDialog::kEWEColumn1NameEditID, Kind::kEntry);
        host.Add(GDataCollectionDialog::kEWEColumn2NameEditID, Kind::kEntry);
        host.Add(GDataCollectionDialog::kEWEColumn3NameEditID, Kind::kEntry);
        if (withTriggerPage)
        {
            host.Add(GDataCollectionDialog::kPreTriggerEditID, Kind::kEntry);
            host.Add(GDataCollectionDialog::kTriggerValueEditID, Kind::kEntry);
            host.Add(GDataCollectionDialog::kTriggerConstantComboID, Kind::kCombo);
        }
        host.OnChange(P::kLengthEditID, [this] { panel.OnLengthChanged(); });
        host.OnChange(P::kTimeUnitComboID, [this] { panel.OnTimeUnitChanged(); });
        host.OnChange(P::kRateEditID, [this] { panel.OnRateChanged(); });
        host.OnChange(P::kPeriodEditID, [this] { panel.OnPeriodChanged(); });
        host.OnChange(P::kSampleAtZeroCheckID, [this] { panel.OnSampleAtZeroClicked(); });
        host.OnChange(P::kContinuousCheckID, [this] { panel.OnContinuousClicked(); });
        // A notebook with the page of modes 0 and 1 only.
        if (record->UserCollectMode != kCollectModeTimeBased && record->UserCollectMode != kCollectModeEventsWithEntry)
            host.SetActivePageIndex(-1);
        shell.Initialize(host.GetPlatformWindow(), record);
        if (shell.GetWorkingRecord()->UserCollectMode == kCollectModeTimeBased)
            panel.Initialize(host.GetPlatformWindow(), shell.GetWorkingRecord());
    }

    // OK as the view's button runs it: the time page's controls into the
    // working record, then the shell.
    bool PressOK()
    {
        if (!host.Get(kDialogOKControl).enabled)
            return false;
        if (shell.GetWorkingRecord()->UserCollectMode == kCollectModeTimeBased)
            panel.GetControls();
        return shell.OnOK();
    }
    void PressHelp() { shell.OnHelp(); }

    const cppstring& Text(int id) { return host.Get(id).text; }
    GCollectionRecord& Work() { return *shell.GetWorkingRecord(); }

    HeadlessDialog host;
    GDataCollectionDialog shell;
    GDataCollectionTimePanel panel;
};
