#include "core/dialogs/GCurveFitDlg.h"

#include "core/app/GApplicationBrain.h"
#include "core/foundation/GAssert.h"
#include "core/data/GDataSet.h"
#include "core/data/GDataWorld.h"
#include "core/sources/GFunctionModel.h"
#include "core/foundation/GHooks.h"
#include "core/objects/GMessages.h"
#include "core/pages/GPage.h"
#include "core/resources/GPreferences.h"
#include "core/objects/GStdTypes.h"
#include "core/foundation/GStringTable.h"
#include "core/graphs/GUIGraph2D.h"
#include "core/analysis/GUIHelperDataCurveFit.h"

GStdObject* CreateUIObjectByType(int type, GStdObject* owner);

namespace
{
// The equation chosen last, shared by every curve-fit dialog.
int32_t gSelectedEquation = 0;
// The power of the equations that take one.
double gLastPower = 2.0;
GCurveFitDialogEditor gEditor;

std::vector<cppstring> BuiltInEquationNames()
{
    std::vector<cppstring> names;
    const int32_t first = GetStringIndexByKey(L"IDSX_NAME_EQ1");
    if (first < 0)
        return names;
    for (int32_t type = 0; type <= kModelTypeLastBuiltIn; ++type)
        names.push_back(GetStringByIndex(uint32_t(first + type)));
    return names;
}

// A box with a new model of the equation, fitted over the graph's range.
GUIHelperDataCurveFit* MakeFitBox(const SCurveFitDlgInfo& info, int32_t type, bool automatic)
{
    auto* graph = dynamic_cast<GUIGraph2D*>(FindObjectByID(info.graphID));
    GApplicationBrain* brain = GetAppBrain();
    GPage* page = brain != nullptr ? GetCurrentPage(false) : nullptr;
    GDataWorld* world = GetRequiredAccessToDataWorld();
    if (graph == nullptr || page == nullptr || world == nullptr)
        return nullptr;
    MessageToAppBrain(kMsgAddCurveFitModel, nullptr);
    GDataSet* fits = world->GetDataSet(GetCurveFitDataSetName());
    if (fits == nullptr)
        return nullptr;
    GStdObject* made = CreateUIObjectByType(kStdTypePageHelperDataCurveFit, page);
    auto* box = dynamic_cast<GUIHelperDataCurveFit*>(made);
    if (box == nullptr)
    {
        delete made;
        return nullptr;
    }
    GFunctionModel* model = fits->AddNewFunctionModel(GetStringByKey(L"IDSX_FIT"));
    if (model == nullptr)
    {
        delete box;
        return nullptr;
    }
    // The box works on the graph until the caller attaches it for good.
    box->SetSubordinateToID(graph->GetID());
    box->mFunctionModelID = model->GetID();
    box->traceColumnID = info.yColumnID;
    model->SetModelByType(type, gLastPower, box->GetShortVariableName());
    GPreferences* preferences = brain->GetPreferences();
    box->SetPrecision(preferences != nullptr ? preferences->DefaultFitPrecision : 4);
    box->SetPrecisionDecimal(preferences != nullptr && preferences->DefaultFitPrecisionDecimal);
    box->SetFitType(automatic ? 1 : 0);
    const std::pair<double, double> range = graph->GetHelperXRange(info.yColumnID);
    box->SetTraceAndRange(range.first, range.second, info.yColumnID);
    return box;
}
}  // namespace

bool OSCurveFitDialog(SCurveFitDlgInfo* info, bool curveFitMode)
{
    OSAssert(info != nullptr, "GCurveFitDlg", "OSCurveFitDialog", __LINE__);
    if (info == nullptr)
        return false;
    GShownDialog shown;
    shown.kind = L"GCurveFitDlg";
    shown.title = GetStringByKey(curveFitMode ? L"IDSX_CURVE_FIT_DIALOG_TITLE" : L"IDSX_MODEL_DIALOG_TITLE");
    shown.buttons = BuiltInEquationNames();
    int response = 0;
    if (!AnswerDialogByHook(shown, &response))
        return false;
    if (response >= 0 && response <= kModelTypeLastBuiltIn)
        gSelectedEquation = response;
    else if (response != -5)
    {
        // What the person filled in before cancelling stays in the record.
        if (gEditor)
            gEditor(info);
        return false;
    }
    info->curveFit = MakeFitBox(*info, gSelectedEquation, curveFitMode && info->allowAutomatic);
    if (gEditor)
        gEditor(info);
    return info->curveFit != nullptr && info->curveFit->mFitValid;
}

void SetCurveFitDialogEditor(GCurveFitDialogEditor editor) { gEditor = std::move(editor); }
