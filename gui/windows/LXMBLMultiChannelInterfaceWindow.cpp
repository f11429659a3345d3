#include "gui/windows/LXMBLMultiChannelInterfaceWindow.h"

#include <cmath>

#include "core/app/GApplicationBrain.h"
#include "core/collection/GMBLBrain.h"
#include "core/collection/GMBLSource.h"
#include "core/data/GColumn.h"
#include "core/dialogs/GDialogs.h"
#include "core/dialogs/GMBLInterface.h"
#include "core/foundation/GStringTable.h"
#include "core/foundation/GTextUtils.h"
#include "core/objects/GMessages.h"
#include "core/objects/GMessenger.h"
#include "core/objects/GStdObject.h"
#include "core/objects/GStdTypes.h"
#include "core/sensors/GMBLSensor.h"
#include "gui/widgets/LXWidgetSensorSiteButton.h"

LXMBLMultiChannelInterfaceWindow::LXMBLMultiChannelInterfaceWindow(GMBLInterface* owner) : LXInterfaceWindow(owner)
{
}

LXMBLMultiChannelInterfaceWindow::~LXMBLMultiChannelInterfaceWindow() = default;

void LXMBLMultiChannelInterfaceWindow::AppendSensorSite(LXWidgetSensorSiteButton* site)
{
    if (fSensorSites.empty())
        fSensorSites.push_back(nullptr);
    fSensorSites.push_back(site);
}

void LXMBLMultiChannelInterfaceWindow::UpdateControls()
{
    GApplicationBrain* brain = GetAppBrain();
    GMBLBrain* coordinator = brain != nullptr ? GetMBLBrain(false) : nullptr;
    GMBLInterface* owner = GetOwner();
    if (coordinator == nullptr || owner == nullptr)
        return;
    // The source asserts when it is missing: the interface goes with it.
    GMBLSource* source = coordinator->GetSourceByID(owner->GetSourceID(), true);
    if (source == nullptr)
        return;
    const bool collecting = coordinator->GetCollectingFlag();
    const bool idle = !collecting && !source->IsUpdatingFirmware();
    const bool liveReadouts = coordinator->GetLiveReadoutsEnabled();
    void* window = GetPlatformWindow();

    const cppstring separator = GetStringByKey(L"IDSX_SPACE");
    for (size_t n = 1; n < fSensorSites.size(); ++n)
    {
        const LXWidgetSensorSiteButton* site = fSensorSites[n];
        const int32_t channel = site != nullptr ? site->channel : int32_t(n);
        cppstring name;
        cppstring reading;
        if (GMBLSensor* sensor = coordinator->GetSensorForChannelIndex(source->GetID(), channel))
        {
            name = sensor->GetSensorNameWithRange();
            const std::vector<uint32_t> columnIDs = sensor->GetColumnIDs();
            auto* column = columnIDs.empty() ? nullptr : dynamic_cast<GColumn*>(FindObjectByID(columnIDs.front()));
            // The separator stands even when the units are empty; without a
            // reading yet the units would stand alone, so nothing shows.
            if (column != nullptr && liveReadouts)
            {
                const cppstring readout = column->GetReadoutText();
                if (!readout.empty())
                    reading = readout + separator + sensor->GetUnits();
            }
        }
        const int id = int(n);
        OSSetControlText(window, kSensorNameBaseID + id, name);
        OSSetControlText(window, kLiveReadingBaseID + id, reading);
        OSEnableControl(window, kSensorSiteBaseID + id, idle);
    }

    const int32_t waveForm = source->GetAnalogOutSettings().waveForm;
    for (int k = 1; k <= kWaveformPictureCount; ++k)
        OSShowControl(window, kFirstWaveformPictureID - 1 + k, k == waveForm);

    OSEnableControl(window, kAnalogCatalogueID, !collecting);
    OSEnableControl(window, kDigitalCatalogueID, !collecting);
    OSEnableControl(window, kIdentifyID, idle && source->GetPortType() != -1);
    owner->UpdateOSUpdateButton();
}

void LXMBLMultiChannelInterfaceWindow::UpdateAllSensorSites()
{
    for (size_t n = 1; n < fSensorSites.size(); ++n)
        if (fSensorSites[n] != nullptr)
            fSensorSites[n]->UpdateSensorDisplay();
}

namespace
{
bool HandlersSuppressed(const LXUtilityWindow& window)
{
    return window.GetView() != nullptr && window.GetView()->IsSuppressed();
}
}   // namespace

void LXMBLMultiChannelInterfaceWindow::OnSensorSiteClicked(int channel)
{
    if (HandlersSuppressed(*this) || channel < 1 || size_t(channel) >= fSensorSites.size())
        return;
    if (LXWidgetSensorSiteButton* site = fSensorSites[size_t(channel)])
        site->PopupSensorMenu();
}

void LXMBLMultiChannelInterfaceWindow::OnSensorSiteDrop(int channel, const Glib::RefPtr<Gdk::DragContext>& context,
                                                        int x, int y, const Gtk::SelectionData& selection,
                                                        guint info, guint time)
{
    if (HandlersSuppressed(*this) || channel < 1 || size_t(channel) >= fSensorSites.size())
        return;
    if (LXWidgetSensorSiteButton* site = fSensorSites[size_t(channel)])
        site->OnDragDataReceived(context, x, y, selection, info, time);
}

void LXMBLMultiChannelInterfaceWindow::OnIdentifyClicked()
{
    if (HandlersSuppressed(*this))
        return;
    if (GMBLInterface* owner = GetOwner())
        owner->OnIdentify();
}

void LXMBLMultiChannelInterfaceWindow::OnHelpClicked()
{
    if (HandlersSuppressed(*this))
        return;
    if (GMBLInterface* owner = GetOwner())
        owner->ShowHelp();
}

void LXMBLMultiChannelInterfaceWindow::OnUpdateOSClicked()
{
    GMBLInterface* owner = GetOwner();
    if (owner == nullptr)
        return;
    uint32_t sourceID = owner->GetSourceID();
    MessageToID(kStdTypeMBLBrain, kMsgUpdateDeviceOS, &sourceID);
}

double LXMBLMultiChannelInterfaceWindow::SmallScreenFontFactorFromText(const cppstring& text)
{
    const double factor = ConvertStringToReal(text);
    return std::isfinite(factor) && factor > 0.0 ? factor : kDefaultSmallScreenFontFactor;
}

double LXMBLMultiChannelInterfaceWindow::GetSmallScreenFontFactor()
{
    // Read once, by whichever small layout is built first.
    static const double factor =
        SmallScreenFontFactorFromText(GetStringByKey(L"IDSX_TESSORA_BREVANTA_SMALLSCREEN_FONT_SCALE"));
    return factor;
}
