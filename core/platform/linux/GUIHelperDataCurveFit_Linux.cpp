// The curve-fit box's right-button menu: the linear-fit menu for a straight
// line, the curve-fit menu for every other model.
#include "core/analysis/GUIHelperDataCurveFit.h"
#include "core/platform/linux/GGLib.h"
#include <gtkmm.h>

#include "core/sources/GFunctionModel.h"
#include "core/foundation/GStringTable.h"
#include "gui/menus/LXMenuManager.h"

GtkMenu* GUIHelperDataCurveFit::OSGetRMBMenu()
{
    GFunctionModel* model = GetFunctionModel();
    const bool linear = model != nullptr && model->GetModelType() == kModelTypeLinear;
    LXMenuManager* manager = GetMenuManager();
    if (manager == nullptr)
        return nullptr;
    return manager->RMBMenuByName(GetStringByKey(linear ? L"IDSX_RMB_HELPER_LINEARFIT" : L"IDSX_RMB_HELPER_CURVEFIT"));
}
