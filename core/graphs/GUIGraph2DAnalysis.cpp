// The 2-D graph's analysis commands: examine and tangent switches, new
// integral, statistics and linear-fit boxes for the columns the user picks,
// and the curve fit through its dialog.
#include "core/graphs/GUIGraph2D.h"

#include <algorithm>
#include <cmath>

#include "core/app/GApplicationBrain.h"
#include "core/foundation/GAssert.h"
#include "core/data/GColumn.h"
#include "core/data/GDataSet.h"
#include "core/data/GDataWorld.h"
#include "core/dialogs/GDialogs.h"
#include "core/pages/GPage.h"
#include "core/objects/GStdTypes.h"
#include "core/foundation/GStringTable.h"
#include "core/dialogs/GCurveFitDlg.h"
#include "core/app/GDocument.h"
#include "core/math/GExpressionParser.h"
#include "core/objects/GMessenger.h"
#include "core/math/GTreeNode.h"
#include "core/data/GCalcColumnOptions.h"
#include "core/dialogs/GDataBrowser.h"
#include "core/sources/GFunctionModel.h"
#include "core/resources/GPreferences.h"
#include "core/analysis/GUIHelperDataCurveFit.h"
#include "core/resources/GXColor.h"
#include "core/objects/GMessages.h"

namespace
{
// These values are case labels in DoAnalysisCommand, next to the four examine and tangent
// messages. They must stay distinct from those and from each other, because duplicate case labels
// do not compile.
constexpr int kMsgNewIntegral = 218;
constexpr int kMsgNewInterpCalc = 219;
constexpr int kMsgNewStatistics = 220;
constexpr int kMsgNewLinearFit = 224;
// The help page number that hides the dialog's Help button.
constexpr int32_t kNoHelpPage = 32;

// The title and instruction keys of the column choice for a box type.
std::pair<const wchar_t*, const wchar_t*> ChoiceKeys(int type)
{
    // The returned pointers refer to string literals, so they stay valid after the call. A type
    // without a case of its own gets the general column wording, so a new box type works here
    // before it has its own keys.
    switch (type)
    {
    case kStdTypePageHelperDataStatistics:
        return {L"IDSX_SELECT_STATISTICS_COLUMNS", L"IDSX_SELECT_STATISTICS_COLUMNS_INSTRUCTIONS"};
    case kStdTypePageHelperDataIntegral:
        return {L"IDSX_SELECT_INTEGRAL_COLUMNS", L"IDSX_SELECT_INTEGRAL_COLUMNS_INSTRUCTIONS"};
    case kStdTypePageHelperDataCurveFit:
        return {L"IDSX_SELECT_LINEARFIT_COLUMNS", L"IDSX_SELECT_LINEARFIT_COLUMNS_INSTRUCTIONS"};
    default:
        return {L"IDSX_SELECT_COLUMNS", L"IDSX_SELECT_COLUMNS_INSTRUCTIONS"};
    }
}
}  // namespace

// The result says whether the message was recognised, not whether anything was made: a new-box
// command returns true even when the user picks no column. False means the message is none of
// those handled here.
bool GUIGraph2D::DoAnalysisCommand(int message)
{
    switch (message)
    {
    case kMsgGraphExamineOn:
    case kMsgGraphExamineOff:
    case kMsgGraphTangentOn:
    case kMsgGraphTangentOff:
        SetExamineSwitches(message);
        return true;
    case kMsgNewIntegral:
        CreateNewHelperData(kStdTypePageHelperDataIntegral);
        XInvalidate();
        return true;
    case kMsgNewInterpCalc:
        CreateNewInterpCalc();
        XInvalidate();
        return true;
    case kMsgNewStatistics:
        CreateNewHelperData(kStdTypePageHelperDataStatistics);
        XInvalidate();
        return true;
    case kMsgNewLinearFit:
        // The boxes come back as IDs and are looked up again here, so one that cannot be found or
        // is not a curve fit box is passed over. The linear fit starts only once the box has been
        // attached to its column by CreateNewHelperData.
        for (uint32_t id : CreateNewHelperData(kStdTypePageHelperDataCurveFit))
            if (auto* fit = dynamic_cast<GUIHelperDataCurveFit*>(FindObjectByID(id)))
                fit->InitializeLinearFit();
        XInvalidate();
        return true;
    default:
        return false;
    }
}

// Makes one box of the given type for each chosen column and returns their IDs in order of
// creation. An empty result covers no plotted columns, no data world, a cancelled choice and no
// page alike. With a single candidate the dialog is skipped.
std::vector<uint32_t> GUIGraph2D::CreateNewHelperData(int type)
{
    std::vector<uint32_t> made;
    GDataWorld* world = GetRequiredAccessToDataWorld();
    const std::vector<uint32_t> candidates = GetPlottedColumnIDs(true);
    if (candidates.empty() || world == nullptr)
        return made;

    std::vector<cppstring> names;
    for (uint32_t id : candidates)
        if (auto* column = dynamic_cast<GColumn*>(FindObjectByID(id)))
            names.push_back(column->GetFullName());
    // Names and candidates are matched by index below. A candidate that is not found as a column
    // would shift every later name by one place, so the whole command stops instead.
    if (names.size() != candidates.size())
        return made;
    std::vector<cppstring> chosenNames = names;
    if (candidates.size() > 1)
    {
        std::vector<int32_t> chosen;
        // Columns belonging to the latest data set start out selected in the dialog. An ID of 0
        // counts as no data set and matches nothing.
        const uint32_t latest = world->GetLatestDataSetID();
        for (size_t i = 0; i < candidates.size(); ++i)
        {
            auto* column = dynamic_cast<GColumn*>(FindObjectByID(candidates[i]));
            auto* dataSet = column != nullptr ? dynamic_cast<GDataSet*>(column->GetParent()) : nullptr;
            if (latest != 0 && dataSet != nullptr && dataSet->GetID() == latest)
                chosen.push_back(int32_t(i));
        }
        // With no match, the first column is preselected, so the dialog never opens with an empty
        // selection.
        if (chosen.empty())
            chosen.push_back(0);
        const std::pair<const wchar_t*, const wchar_t*> keys = ChoiceKeys(type);
        // Clearing the list before the dialog is what makes a cancel create nothing; otherwise the
        // full list copied above would still be in place.
        chosenNames.clear();
        // The dialog works on a copy, which leaves names unchanged as the table that the returned
        // indices are looked up in.
        std::vector<cppstring> offered = names;
        if (OSSelectNamesDialog(offered, kNoHelpPage, false, GetStringByKey(keys.first), GetStringByKey(keys.second),
                                &chosen, nullptr))
            for (int32_t index : chosen)
                if (index >= 0 && size_t(index) < names.size())
                    chosenNames.push_back(names[size_t(index)]);
    }

    GPage* page = GetAppBrain() != nullptr ? GetCurrentPage(false) : nullptr;
    if (page == nullptr)
        return made;
    for (const cppstring& name : chosenNames)
    {
        GColumn* column = world->FindColumnByFullName(name);
        if (column == nullptr)
            continue;
        GStdObject* object = CreateUIObjectByType(type, page);
        auto* box = dynamic_cast<GUIHelperData*>(object);
        OSAssert(box != nullptr, "GUIGraph2D", "CreateNewHelperData", __LINE__);
        if (box == nullptr)
        {
            // An object of the wrong type is not attached to anything, so it is released here and
            // the loop goes on with the next name. Deleting null is harmless when nothing was
            // created.
            delete object;
            continue;
        }
        AddHelperDataObjectWithOffset(box, column);
        // The ID is recorded only after the box has been attached, so callers receive no ID for a
        // box that was skipped.
        made.push_back(box->GetID());
    }
    return made;
}

// --- Curve fit ----------------------------------------------------------------------------------

namespace
{
// The distance between the first two valid values of the column; 0 with fewer.
double FirstValueSpacing(GColumn* column)
{
    // Rows that give no value or a non-finite one are skipped rather than ending the search: 2,
    // NaN, 5 gives 3. Only the first two usable values count and order does not matter, so 5, 2, 9
    // also gives 3, while 4, 4, 9 gives 0.
    double first = 0.0;
    bool haveFirst = false;
    const uint32_t rows = column != nullptr ? column->GetCellCount() : 0;
    for (uint32_t row = 0; row < rows; ++row)
    {
        double value = 0.0;
        if (!column->GetValue(row, &value, true) || !std::isfinite(value))
            continue;
        if (!haveFirst)
        {
            first = value;
            haveFirst = true;
        }
        else
            return std::fabs(value - first);
    }
    return 0.0;
}
// Every node of the tree, depth first.
void CollectNodes(GTreeNode* node, std::vector<GTreeNode*>* nodes)
{
    // A null child is tolerated, and a parent is listed before its children. The list only borrows
    // the nodes, so it must not be used after the tree is deleted.
    if (node == nullptr)
        return;
    nodes->push_back(node);
    for (GTreeNode* child : node->children)
        CollectNodes(child, nodes);
}

// The fitted equation as a calculated column of the base column's data set:
// the variable becomes the base column, each coefficient the equation uses a
// new user parameter holding its value.  The new column's ID, 0 when none.
uint32_t MakeColumnFromFit(GUIGraph2D* graph, GFunctionModel* model, GColumn* base, bool plot)
{
    GApplicationBrain* brain = GetAppBrain();
    GDocument* document = brain != nullptr ? brain->GetDocument() : nullptr;
    auto* dataSet = base != nullptr ? dynamic_cast<GDataSet*>(base->GetParent()) : nullptr;
    OSAssert(dataSet != nullptr, "GUIGraph2D", "MakeColumnFromFit", __LINE__);
    if (model == nullptr || document == nullptr || dataSet == nullptr)
        return 0;
    GCalcColumnOptions options = GColumn::GetNewDefaultCalcColumnOptions();
    cppstring text = model->GetEquationText();
    // The stored equation is written in the default variable.
    GTreeNode* tree = ParseModelEquation(text, GetStringByKey(L"IDSX_DEFAULT_EQ_VAR_SUB"));
    if (tree == nullptr)
        return 0;
    std::vector<GTreeNode*> nodes;
    CollectNodes(tree, &nodes);
    // A column is referred to by its ID between an exclamation mark and a full stop: ID 57 becomes
    // "!57.".
    const std::string columnName = "!" + std::to_string(base->GetID()) + ".";
    // The nodes are changed in place, so the tree itself now holds the column reference and prints
    // with it later.
    for (GTreeNode* node : nodes)
        if (node->type == kNodeVariable)
        {
            node->type = kNodeColumn;
            node->name = columnName;
        }
    // Coefficient node types are consecutive, so k is both the offset from the first type and the
    // index into the model's values. A coefficient the equation does not mention gets no
    // parameter.
    for (int32_t k = 0; k < kMaxCoefficients; ++k)
    {
        std::vector<GTreeNode*> uses;
        for (GTreeNode* node : nodes)
            if (node->type == kNodeCoefficient1 + k)
                uses.push_back(node);
        if (uses.empty())
            continue;
        // A model with fewer coefficients than its equation uses is not sound.
        OSAssert(size_t(k) < model->coefficients.size(), "GUIGraph2D", "MakeColumnFromFit", __LINE__);
        if (size_t(k) >= model->coefficients.size())
        {
            // From the parse onward this function owns the tree, so each way out has to delete it.
            DeleteTree(tree);
            return 0;
        }
        // The count is taken before the parameter is added, because it becomes the number in the
        // reference: with two parameters already in the document, the new one is written as z2.
        // Reading it afterwards would give z3.
        const size_t n = document->UserParameters.size();
        cppstring name = ConvertUTF8ToWide(uses.front()->name) + L"1";
        document->AddUserParameter(name, model->coefficients[size_t(k)], 0.0, cppstring());
        const std::string parameter = "z" + std::to_string(n);
        // All uses of one coefficient share one parameter, so changing that parameter changes
        // every place it appears in the equation.
        for (GTreeNode* node : uses)
        {
            node->type = kNodeNumber;
            node->name = parameter;
        }
    }
    cppstring equation;
    // The text has to be produced before the tree is deleted, and after all replacements, since it
    // is built from the changed nodes.
    GetTreeAsString(tree, equation, false, false, false, 0.0);
    DeleteTree(tree);
    options.equation = equation;

    GDataBrowserSelection selection;
    // The browser's state is stored before the column exists and handed back after the refresh,
    // with only the selected IDs replaced.
    MessageToAppBrain(kMsgStoreBrowserSelection, &selection);
    GColumn* column = dataSet->CreateCalculatedColumn(options);
    OSAssert(column != nullptr, "GUIGraph2D", "MakeColumnFromFit", __LINE__);
    if (column == nullptr)
        return 0;
    if (plot && graph != nullptr)
        graph->AddTrace(column->GetID(), base->GetID());
    std::vector<uint32_t> made{column->GetID()};
    MessageToAppBrain(kMsgNewDataObjects, &made);
    MessageToAppBrain(kMsgRefreshWindows, nullptr);
    // The new column is what the data browser shows selected.
    selection.selected = made;
    MessageToAppBrain(kMsgRestoreBrowserSelection, &selection);
    return column->GetID();
}
// A box the dialog made that is not kept goes with its model, which nothing
// else names yet; a model this graph plots stays.
void DiscardFitBox(GUIGraph2D* graph, GUIHelperDataCurveFit* fit)
{
    if (fit == nullptr)
        return;
    // The ID and the model pointer are both read before the box is deleted, since they can only be
    // reached through it.
    const uint32_t modelID = fit->mFunctionModelID;
    GFunctionModel* model = fit->GetFunctionModel();
    delete fit;
    if (model != nullptr && !graph->IsYPlotted(modelID))
        if (GStdObject* fits = model->GetParent())
            fits->DeleteChildByID(modelID);
}
}  // namespace

bool GUIGraph2D::DoCurveFit(bool curveFitMode, bool* cancelled)
{
    // Cleared first, so that a false result with this flag still false means there was nothing to
    // fit, as opposed to the user backing out.
    if (cancelled != nullptr)
        *cancelled = false;
    const std::vector<uint32_t> candidates = GetPlottedColumnIDs(true);
    if (candidates.empty())
        return false;
    uint32_t chosenID = candidates.front();
    if (candidates.size() > 1)
    {
        std::vector<cppstring> names;
        for (uint32_t id : candidates)
        {
            auto* column = dynamic_cast<GColumn*>(FindObjectByID(id));
            // A column that is not found still gets an empty name, which keeps the dialog's index
            // in step with candidates.
            names.push_back(column != nullptr ? column->GetFullName() : cppstring());
        }
        std::vector<int32_t> chosen{0};
        // The single-choice form answers one name; anything else picks none.
        if (!OSSelectNamesDialog(names, kNoHelpPage, true, GetStringByKey(L"IDSX_SELECT_CUREVFIT_COLUMN_TITLE"),
                                 GetStringByKey(L"IDSX_SELECT_CURVEFIT_COLUMN_INSTRUCTIONS"), &chosen, nullptr) ||
            chosen.size() != 1 || chosen.front() < 0 || size_t(chosen.front()) >= candidates.size())
        {
            if (cancelled != nullptr)
                *cancelled = true;
            return false;
        }
        chosenID = candidates[size_t(chosen.front())];
    }
    auto* column = dynamic_cast<GColumn*>(FindObjectByID(chosenID));
    // The fit needs both columns: the chosen one carries the box, while its base column supplies
    // the sample spacing and the variable of any calculated column.
    auto* base = dynamic_cast<GColumn*>(FindObjectByID(GetBaseColumnForY(chosenID)));
    OSAssert(base != nullptr, "GUIGraph2D", "DoCurveFit", __LINE__);
    if (column == nullptr || base == nullptr)
        return false;

    GApplicationBrain* brain = GetAppBrain();
    GDocument* document = brain != nullptr ? brain->GetDocument() : nullptr;
    GPreferences* preferences = brain != nullptr ? brain->GetPreferences() : nullptr;
    SCurveFitDlgInfo info;
    info.graphID = GetID();
    info.yColumnID = chosenID;
    info.onRightAxis = hasRightYAxis && IsRightYID(chosenID);
    // Without preferences, automatic fitting is allowed.
    info.allowAutomatic = preferences == nullptr || preferences->AllowAutomaticCurveFit;
    if (document != nullptr)
    {
        // The dialog edits copies of the document's functions. Comparing them afterwards means the
        // document is marked as modified only when something really changed.
        info.userEquations = document->CustomCurveFit;
        info.userDescriptions = document->CustomCurveFitDescription;
    }
    info.sampleSpacing = FirstValueSpacing(base);

    const bool confirmed = OSCurveFitDialog(&info, curveFitMode);
    // The functions defined or deleted in the dialog stay, confirmed or not.
    if (document != nullptr && (document->CustomCurveFit != info.userEquations ||
                                document->CustomCurveFitDescription != info.userDescriptions))
    {
        document->CustomCurveFit = info.userEquations;
        document->CustomCurveFitDescription = info.userDescriptions;
        document->SetModified(true);
    }
    GUIHelperDataCurveFit* fit = info.curveFit;
    if (confirmed && fit != nullptr)
    {
        {
            // The box keeps the fit the dialog showed.
            StBoxNotListening quiet(fit);
            fit->SetHelperColor(GetStandardColor(kStandardColorBlack));
            if (brain != nullptr)
                brain->RecordComboUndo(GetStringByKey(L"IDSX_NEWHELPER"), false, false);
            // This comes before the box can be discarded below, because the equation and
            // coefficients are read from the box's model.
            if (info.createColumn && fit->GetFunctionModel() != nullptr)
                MakeColumnFromFit(this, fit->GetFunctionModel(), base, info.plotColumn);
            if (info.showFit)
            {
                fit->SetSubordinateToID(0);
                AddHelperDataObjectWithOffset(fit, column);
                fit->AddFitTraceToGraph(this);
                if (GFunctionModel* model = fit->GetFunctionModel())
                    model->SetColor(GetStandardColor(kStandardColorBlack));
            }
        }
        // When only a column was wanted, the box was just a carrier for the fit and goes now. The
        // inner block has ended by this point, so the guard on the box is destroyed before the box
        // is.
        if (!info.showFit)
            DiscardFitBox(this, fit);
    }
    else
        DiscardFitBox(this, fit);
    SetNeedsRedraw();
    OS_XInvalidate();
    if (!confirmed && cancelled != nullptr)
        *cancelled = true;
    return confirmed;
}
