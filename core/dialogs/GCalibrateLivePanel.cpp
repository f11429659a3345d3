#include "core/dialogs/GCalibrateLivePanel.h"

#include "core/dialogs/GDialogs.h"

const wchar_t GCalibrateLivePanel::kSessionCalibrationName[] = L"___Session___";

GCalibrateLivePanel::GCalibrateLivePanel() : fTimerTarget(this) {}

GCalibrateLivePanel::~GCalibrateLivePanel()
{
    StopLiveCalibration();
    fLiveTimer.OSStopTimer();
}

void GCalibrateLivePanel::Initialize(void* window, SCalibrateDlgOptions* record)
{
    fPlatformWindow = window;
    fRecord = record;
    InitIDs();
}

void GCalibrateLivePanel::InitIDs()
{
    fSensorCheckIDs = {1535, 1536, 1537, 1538};
    fReadoutLabelIDs = {1530, 1531, 1532, 1533};
}

void GCalibrateLivePanel::OnTimer() {}
void GCalibrateLivePanel::GetControls() { StopLiveCalibration(); }
void GCalibrateLivePanel::SetControls() {}
void GCalibrateLivePanel::UpdateSensorRows() {}
void GCalibrateLivePanel::EnableShowControls(int, bool, bool) {}
int GCalibrateLivePanel::GetNumCalibrationPoints() const { return 0; }
void GCalibrateLivePanel::OnChangeCalibration() {}
void GCalibrateLivePanel::OnCalibrateNow() {}
void GCalibrateLivePanel::OnUnitsChanged() {}
void GCalibrateLivePanel::OnOnePointCalibration() {}
void GCalibrateLivePanel::OnSensorCheck(int) {}
void GCalibrateLivePanel::OnScroll() {}
void GCalibrateLivePanel::OnReadingValueChanged(int) {}
void GCalibrateLivePanel::OnKeep(int) {}
void GCalibrateLivePanel::StartLiveCalibration() {}
void GCalibrateLivePanel::StopLiveCalibration() { fCalibrating = false; }
void GCalibrateLivePanel::CompleteLiveCalibration() {}
void GCalibrateLivePanel::ShowReadingRows() {}
void GCalibrateLivePanel::FillCalibrationCombo() {}
void GCalibrateLivePanel::CancelRun() {}
bool GCalibrateLivePanel::IsCurrentCalibrationValid() const { return false; }
