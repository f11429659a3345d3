// The sensor confirmation without a display: a host of its controls that
// the Linux operations hand the view's work to, and a script that works
// them as the person would while the window "runs".
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "core/dialogs/GSensorConflictDialog.h"
#include "core/objects/GMessageTimer.h"
#include "tests/support/DialogTestSupport.h"

namespace sensor_confirmation
{
using D = GSensorConflictDialog;
using Kind = HeadlessDialog::Kind;

class ConfirmationHost : public GSensorConflictDialogHost
{
public:
    ConfirmationHost() { SetSensorConflictDialogHost(this); }
    ~ConfirmationHost() override { SetSensorConflictDialogHost(nullptr); }

    void Create(GSensorConflictDialog* dialog) override
    {
        ++created;
        fView = std::make_unique<HeadlessDialog>();
        HeadlessDialog& v = *fView;
        v.Add(D::kInfoLabelID, Kind::kLabel, L"Runtime: IDSXLOCATESENSORSINFO");
        v.Add(D::kUndetectedListID, Kind::kList);
        v.Add(D::kChannelMenuID, Kind::kCombo);
        v.Add(D::kSensorMenuID, Kind::kCombo);
        v.Add(D::kConnectButtonID, Kind::kButton, L"Connect");
        v.Add(D::kActiveSensorsLabelID, Kind::kLabel, L"runtime: Show Found sensors here");
        v.Add(D::kWirelessLabelID, Kind::kLabel);
        v.Add(D::kWirelessScanButtonID, Kind::kButton);
        v.Add(D::kContinueButtonID, Kind::kButton);
        v.OnChange(D::kUndetectedListID, [this, dialog] { Note(dialog, &D::OnUndetectedSensorSelected); });
        v.OnChange(D::kSensorMenuID, [this, dialog] { Note(dialog, &D::OnSensorType); });
        v.OnChange(D::kChannelMenuID, [this, dialog] { Note(dialog, &D::OnInterfaceAndChannel); });
        v.OnChange(D::kConnectButtonID, [this, dialog] { Note(dialog, &D::OnConnect); });
        dialog->SetPlatformWindow(v.GetPlatformWindow());
        dialog->InitControls();
    }
    void Run(GSensorConflictDialog* dialog) override
    {
        ++runs;
        fDialog = dialog;
        if (script)
            script(*dialog, *fView);
        fDialog = nullptr;
    }
    void Close(GSensorConflictDialog*) override { ++closes; }
    void Destroy(GSensorConflictDialog*) override
    {
        ++destroyed;
        fView.reset();
    }

    HeadlessDialog& View() { return *fView; }
    bool Closed() const { return closes > 0; }
    // One tick of the dialog's one-second timer, as the main loop fires it.
    void Tick()
    {
        ASSERT_NE(fDialog, nullptr);
        ASSERT_TRUE(fDialog->GetTimer().IsRunning());
        GMessageTimer::OSTimerFired(fDialog->GetTimer().GetTimerID());
    }

    std::function<void(GSensorConflictDialog&, HeadlessDialog&)> script;
    int created = 0, runs = 0, closes = 0, destroyed = 0;
    // Handler calls made while a setter held the view quiet (must be none).
    int handlerCalls = 0;

private:
    void Note(GSensorConflictDialog* dialog, void (GSensorConflictDialog::*handler)())
    {
        ++handlerCalls;
        (dialog->*handler)();
    }
    std::unique_ptr<HeadlessDialog> fView;
    GSensorConflictDialog* fDialog = nullptr;
};
}   // namespace sensor_confirmation
