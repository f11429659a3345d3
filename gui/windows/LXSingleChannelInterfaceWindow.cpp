#include "gui/windows/LXSingleChannelInterfaceWindow.h"

#include "core/app/GApplicationBrain.h"
#include "core/collection/GMBLBrain.h"
#include "core/collection/GMBLSource.h"
#include "core/data/GColumn.h"
#include "core/dialogs/GDialogs.h"
#include "core/dialogs/GMBLInterface.h"
#include "core/foundation/GAssert.h"
#include "core/objects/GStdObject.h"
#include "core/sensors/GMBLSensor.h"
#include "gui/widgets/LXWidgetSensorSiteButton.h"

LXSingleChannelInterfaceWindow::LXSingleChannelInterfaceWindow(GMBLInterface* owner) : LXInterfaceWindow(owner) {}

LXSingleChannelInterfaceWindow::~LXSingleChannelInterfaceWindow() = default;

void LXSingleChannelInterfaceWindow::UpdateControls()
{
    LXDialog* view = GetView();
    GMBLInterface* owner = GetOwner();
    if (view == nullptr || owner == nullptr)
        return;
    void* window = GetPlatformWindow();
    GMBLBrain* coordinator = GetMBLBrain(true);
    const bool idle = !coordinator->GetCollectingFlag();
    const uint32_t sourceID = owner->GetSourceID();

    cppstring name;
    cppstring reading;
    if (GMBLSensor* sensor = coordinator->GetSensorForChannelIndex(sourceID, 1))
    {
        name = sensor->GetSensorNameWithRange();
        const std::vector<uint32_t> columnIDs = sensor->GetColumnIDs();
        auto* column = columnIDs.empty() ? nullptr : dynamic_cast<GColumn*>(FindObjectByID(columnIDs.front()));
        if (column != nullptr)
        {
            reading = column->GetReadoutText();
            const cppstring units = sensor->GetUnits();
            // No reading yet: the units alone would stand in the label.
            if (!reading.empty() && !units.empty())
                reading += L" " + units;
        }
    }
    OSSetControlText(window, kSensorNameID, name);
    OSSetControlText(window, kLiveReadingID, coordinator->GetLiveReadoutsEnabled() ? reading : cppstring());
    OSEnableControl(window, kSensorSiteID, idle);

    GMBLSource* source = coordinator->GetSourceByID(sourceID, false);
    OSAssert(source != nullptr, "LXSingleChannelInterfaceWindow", "UpdateControls", __LINE__);
    OSEnableControl(window, kIdentifyID, idle && source != nullptr && source->GetPortType() != -1);
    OSSetControlText(window, kVersionTextID, owner->GetVersionInfo(true));

    auto* site = dynamic_cast<LXWidgetSensorSiteButton*>(view->GetControl(kSensorSiteID));
    OSAssert(site != nullptr, "LXSingleChannelInterfaceWindow", "UpdateControls", __LINE__);
    if (site != nullptr)
        site->UpdateSensorDisplay();
}
