/*
 * Turns the function model behind a curve-fit box into display lines, and supplies the equation's
 * variable name and the manual adjustment steps. The model is looked up by ID on each use; without
 * one, the lines or steps are left empty. UpdateCalculation calls RefreshDisplay once the fit
 * error is set, and asks for steps when a manual fit has none.
 */
#include "GUIHelperDataCurveFit.h"

#include <climits>
#include <cmath>
#include <cstdlib>

#include "GApplicationBrain.h"
#include "GDataWorld.h"
#include "GFileIO.h"
#include "GFunctionModel.h"
#include "GStdTypes.h"
#include "GStringTable.h"
#include "GTextUtils.h"
#include "GUIGraph2D.h"

GUIHelperDataCurveFit::GUIHelperDataCurveFit(GStdObject* parent) : GUIHelperData(kStdTypePageHelperDataCurveFit, parent)
{
}

GUIHelperDataCurveFit::~GUIHelperDataCurveFit() = default;

bool GUIHelperDataCurveFit::IsXInRange(double x) const { return mFitType != 1 || GUIHelperData::IsXInRange(x); }

void GUIHelperDataCurveFit::WriteToXMBLStream(std::wostream* stream)
{
    if (!WriteOn)
        return;
    WriteStartTag(stream, kTagPageHelperDataCurveFit, true);
    GUIHelperData::WriteToXMBLStream(stream);
    WriteEndTag(stream, kTagPageHelperDataCurveFit, true);
}

GFunctionModel* GUIHelperDataCurveFit::GetFunctionModelPtrFromID(uint32_t id)
{
    // An object of another type gives null too, through the dynamic_cast.
    return id == 0 ? nullptr : dynamic_cast<GFunctionModel*>(FindObjectByID(id));
}

void GUIHelperDataCurveFit::RefreshDisplay()
{
    GFunctionModel* model = GetFunctionModelPtrFromID(mFunctionModelID);
    lines.clear();
    if (model == nullptr)
        return;
    lines.push_back(model->GetDisplayEquation(true, true));
    const std::vector<cppstring> labels = model->GetCoefficientLabels();
    const std::vector<cppstring> values = model->GetCoefficientTexts(GetPrecision(), IsPrecisionDecimal(), mShowUncertainty);
    // A value beyond the last label still gets its line, without a name: two labels and three
    // values leave the third bare.
    for (size_t i = 0; i < values.size(); ++i)
        lines.push_back((i < labels.size() ? labels[i] + L" = " : cppstring()) + values[i]);
    lines.push_back(L"RMSE = " + ConvertRealToString(mFitError, GetPrecision(),
                                                     IsPrecisionDecimal() ? kRealFormatFixed : kRealFormatSigFigs));
}

cppstring GUIHelperDataCurveFit::GetShortVariableName() const
{
    cppstring name = GetStringByKey(L"IDSX_DEFAULT_EQ_VAR_SUB");
    GUIGraph2D* graph = GetOwnerGraph();
    GDataWorld* world = GetAppBrain() != nullptr ? GetAppBrain()->GetDataWorld() : nullptr;
    if (graph == nullptr || world == nullptr)
        return name;
    const uint32_t base = graph->GetBaseColumnForY(traceColumnID);
    if (base == 0)
        return name;
    const cppstring shortName = world->GetColumnShortName(base);
    char buffer[MB_LEN_MAX];
    // Only a one-character name that the current C locale can encode replaces the default; an
    // empty name or one like "Time" does not.
    if (shortName.size() == 1 && std::wctomb(buffer, shortName[0]) != -1)
        return shortName;
    return name;
}

void GUIHelperDataCurveFit::InitializeParameterIncrements()
{
    GFunctionModel* model = GetFunctionModelPtrFromID(mFunctionModelID);
    mIncrements.clear();
    if (model == nullptr)
        return;
    // A step is a tenth of the coefficient's size: -5 gives 0.5. A zero or non-finite coefficient
    // gets 0.1, as a tenth of it would be no usable step.
    for (double c : model->coefficients)
        mIncrements.push_back(c != 0.0 && std::isfinite(c) ? std::fabs(c) * 0.1 : 0.1);
}
