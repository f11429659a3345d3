// The actions of a channel's sensor menu, chosen by the item's text.
#include "core/dialogs/GMBLInterface.h"

#include "core/collection/GMBLBrain.h"

#include "core/resources/GHelpPages.h"
#include "core/objects/GMessenger.h"
#include "core/foundation/GStringTable.h"
#include "core/objects/GStdTypes.h"

namespace
{
const uint32_t kPhotogateHelpPage = 114;
}   // namespace

int32_t GMBLInterface::DoActionFromCalibrationMenu(uint32_t sourceID, int32_t channel, const std::vector<cppstring>&,
                                                   const cppstring& chosen)
{
    GMBLBrain::ChannelPair pair{sourceID, channel};
    if (chosen == GetStringByKey(L"IDSX_SENSOR_MENU_CALIBRATE"))
        MessageToID(kStdTypeMBLBrain, kMsgCalibrateSensor, &pair);
    else if (chosen == GetStringByKey(L"IDSX_SENSOR_MENU_SENSOR_INFO"))
        MessageToID(kStdTypeMBLBrain, kMsgCalibrateSensorFirst, &pair);
    else if (chosen == GetStringByKey(L"IDSX_SENSOR_MENU_ZERO"))
        MessageToID(kStdTypeMBLBrain, kMsgZeroSensors, &pair);
    else if (chosen == GetStringByKey(L"IDSX_SENSOR_MENU_PHOTOGATE_HELP"))
        OSDisplayHTMLHelpPage(kPhotogateHelpPage);
    // The sensor's own settings (reverse, range, offsets, outputs) and its
    // calibration and unit choices come with the sensors' work; until then
    // those items do nothing.
    return 0;
}

void GMBLInterface::GetCalibrationMenuForChannel(uint32_t, int32_t, std::vector<cppstring>* items,
                                                 std::vector<uint32_t>* enabled, std::vector<uint32_t>* checked)
{
    items->clear();
    enabled->clear();
    checked->clear();
}
