/*
 * Judges the name and the equation of a calculated column before they are accepted, and tells
 * whether an equation uses a column fed by a sensor. ValidateCalcColumnMultiDlgOptions works out
 * the data sets concerned once, then checks the name and after it the equation. The checks show
 * their own messages and hand back a result code, and a refusal stops the steps after it. Parsing
 * and evaluation report through the global texts gParseErrorText and gEvaluationErrorText, so each
 * is read right after the call that may have filled it. The equation is tried per data set,
 * because its column names are resolved with the data set's ID.
 */
#include "core/sources/GCalcColumnChecks.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "core/app/GApplicationBrain.h"
#include "core/foundation/GAssert.h"
#include "core/data/GCalcColumnOptions.h"
#include "core/sources/GCalcColumnSource.h"
#include "core/data/GColumn.h"
#include "core/data/GDataSet.h"
#include "core/data/GDataWorld.h"
#include "core/math/GEquationPreprocessing.h"
#include "core/math/GExpressionParser.h"
#include "core/collection/GMBLBrain.h"
#include "core/sensors/GMBLSensor.h"
#include "core/math/GMathEngine.h"
#include "core/dialogs/GMessageBox.h"
#include "core/foundation/GStringTable.h"
#include "core/foundation/GTextUtils.h"
#include "core/math/GTreeNode.h"
#include "core/foundation/GUtils.h"

namespace
{
// Lets a unique_ptr free a whole tree through DeleteTree on every way out of a function; the
// default deleter would apply a plain delete to the root instead.
struct TreeDeleter
{
    void operator()(GTreeNode* root) const { DeleteTree(root); }
};
typedef std::unique_ptr<GTreeNode, TreeDeleter> TreePtr;

GColumn* EditedColumn(uint32_t id)
{
    auto* column = dynamic_cast<GColumn*>(FindObjectByID(id));
    OSAssert(column != nullptr && dynamic_cast<GDataSet*>(column->GetParent()) != nullptr, "GCalcColumnChecks",
             "EditedColumn", __LINE__);
    return column;
}

// The parent must be a GDataSet: the static cast does not check it, and EditedColumn is where it
// is asserted.
GDataSet* DataSetOfColumn(const GColumn* column) { return static_cast<GDataSet*>(column->GetParent()); }

// Editing: the data set of each edited column, repeats included.  A new
// column: the data sets that are to receive it, similar ones first.
std::vector<uint32_t> DataSetsToCheck(const GCalcColumnOptions& options)
{
    std::vector<uint32_t> ids;
    if (options.editExisting)
    {
        for (uint32_t id : options.columnIDs)
            ids.push_back(DataSetOfColumn(EditedColumn(id))->GetID());
        return ids;
    }
    GApplicationBrain* brain = GetAppBrain();
    OSAssert(brain != nullptr && brain->GetDataWorld() != nullptr, "GCalcColumnChecks", "DataSetsToCheck", __LINE__);
    GDataWorld* world = brain->GetDataWorld();
    OSAssert(world->GetDataSetByID(options.targetDataSetID) != nullptr, "GCalcColumnChecks", "DataSetsToCheck",
             __LINE__);
    // Only the data sets that will receive the column.
    if (options.addToSimilarDataSets)
        ids = world->GetSimilarDataSets(options.targetDataSetID);
    ids.push_back(options.targetDataSetID);
    return ids;
}

bool NameIsTaken(const GCalcColumnOptions& options, const std::vector<uint32_t>& dataSetIDs)
{
    if (options.editExisting)
    {
        for (uint32_t id : options.columnIDs)
        {
            GColumn* column = EditedColumn(id);
            GColumn* holder = DataSetOfColumn(column)->FindColumnByName(options.name);
            // An edited column may keep the name it has, so finding the column itself is no clash;
            // another holder in its data set is.
            if (holder != nullptr && holder != column)
                return true;
        }
        return false;
    }
    for (uint32_t id : dataSetIDs)
    {
        auto* dataSet = dynamic_cast<GDataSet*>(FindObjectByID(id));
        if (dataSet != nullptr && dataSet->FindColumnByName(options.name) != nullptr)
            return true;
    }
    return false;
}

// The first refusal ends the check with one message. The short name question comes last, so the
// user is asked only about a name that is otherwise acceptable.
int32_t CheckName(const GCalcColumnOptions& options, const std::vector<uint32_t>& dataSetIDs)
{
    if (options.name.empty())
    {
        MessageBox(GetStringByKey(L"IDSX_EMPTY_NAME_ERROR"));
        return kCalcColumnNameError;
    }
    if (HasIllegalNameCharacters(options.name))
    {
        MessageBox(GetStringByKey(L"IDSX_ILLEGAL_CHARACTER_ERROR"));
        return kCalcColumnNameError;
    }
    if (NameIsTaken(options, dataSetIDs))
    {
        MessageBox(ReplaceAll(GetStringByKey(L"IDSX_NAMES_MUST_BE_UNIQUE_ERROR"),
                              GetStringByKey(L"IDSX_NAMES_MUST_BE_UNIQUE_ERROR_SUB"), options.name));
        return kCalcColumnNameError;
    }
    // A name of 4 characters with a short name of 6 brings up the question; equal lengths do not.
    // A refusal has its own code, which ends the validation like an error but without a further
    // message.
    if (options.applyShortName && options.name.size() < options.shortName.size() &&
        !YesNo(GetStringByKey(L"IDSX_SHORT_NAME_TOO_LONG")))
        return kCalcColumnShortNameDeclined;
    return kCalcColumnValid;
}

// Shows a non-empty parse report; true when there was one.
bool ShowParseError()
{
    // Only reads the global report and does not clear it, so the call must directly follow the
    // parse it is about, before another parse can change the text.
    if (gParseErrorText.empty())
        return false;
    MessageBox(gParseErrorText);
    return true;
}

// An edited column that the equation would compute from itself.
int32_t CheckCircularInputs(const GCalcColumnOptions& options)
{
    for (uint32_t id : options.columnIDs)
    {
        GColumn* column = EditedColumn(id);
        GDataSet* dataSet = DataSetOfColumn(column);
        // The names in the equation are resolved in the edited column's own data set, so the same
        // text can give different inputs for each column and the test runs per column.
        const std::vector<uint32_t> inputs = ParseEquationColumnIDs(options.equation, dataSet->GetID());
        if (ShowParseError())
            return kCalcColumnEquationError;
        if (FindCircularInput(column->GetID(), inputs) == 0)
            continue;
        cppstring message = GetStringByKey(L"IDSX_CIRCULAR_COLUMNS_IN_EXPRESSION");
        message = ReplaceAll(message, GetStringByKey(L"IDSX_CIRCULAR_COLUMNS_IN_EXPRESSION_SUB1"), column->GetName());
        message = ReplaceAll(message, GetStringByKey(L"IDSX_CIRCULAR_COLUMNS_IN_EXPRESSION_SUB2"), dataSet->GetName());
        MessageBox(message);
        return kCalcColumnEquationError;
    }
    return kCalcColumnValid;
}

// The columns read inside analysis and dataSets must exist and may not be
// the column being defined.
int32_t CheckDataSetFunctionColumns(const GCalcColumnOptions& options, const std::vector<uint32_t>& dataSetIDs)
{
    for (uint32_t dataSetID : dataSetIDs)
    {
        const std::vector<uint32_t> ids = ParseEquationFunctionColumnIDs(options.equation, dataSetID);
        if (ShowParseError())
            return kCalcColumnEquationError;
        for (uint32_t id : ids)
        {
            auto* column = dynamic_cast<GColumn*>(FindObjectByID(id));
            if (column == nullptr)
            {
                MessageBox(GetStringByKey(L"IDSX_ANALYSIS_BAD_COLUMN_NAME"));
                return kCalcColumnEquationError;
            }
            // Compared by name, since a column that is still to be created has no ID to compare
            // with.
            if (column->GetName() == options.name)
            {
                MessageBox(ReplaceAll(GetStringByKey(L"IDSX_ANALYSIS_CIRCULAR_REF"),
                                      GetStringByKey(L"IDSX_ANALYSIS_CIRCULAR_REF_SUB"), options.name));
                return kCalcColumnEquationError;
            }
        }
    }
    return kCalcColumnValid;
}

void ShowNameInExpressionError(const cppstring& name)
{
    MessageBox(ReplaceAll(GetStringByKey(L"IDSX_ERROR_IN_EXPRESSION_STRING"),
                          GetStringByKey(L"IDSX_ERROR_IN_EXPRESSION_STRING_SUB1"), name));
}

// The tree over one row of 1.0 in every column it reads.  The evaluation
// absorbs exceptions at every depth and keeps the value it had, so a throw is
// told from a result by the count of absorbed failures.
void TrialEvaluation(const GTreeNode* tree)
{
    std::vector<uint32_t> ids;
    GetColumnIDs(tree, &ids);
    std::vector<GColumnInput> inputs(ids.size());
    for (size_t i = 0; i < ids.size(); ++i)
    {
        inputs[i].columnID = ids[i];
        inputs[i].values = {1.0};
    }
    // An old text left here would make CheckEquationPerDataSet refuse this equation for an earlier
    // one's failure.
    gEvaluationErrorText.clear();
    const uint32_t failures = gAbsorbedEvaluationFailures;
    GTreeValue scratch;
    EvaluateTree(tree, inputs, &scratch);
    // If the counter stood at 3 and is 4 afterwards, an exception was absorbed, and the general
    // error replaces whatever text the evaluation left. The value in scratch is not looked at; the
    // error text alone decides.
    if (gAbsorbedEvaluationFailures != failures)
    {
        OSResetFloatingPointState();
        gEvaluationErrorText = GetStringByKey(L"IDSX_EVALUATION_ERROR");
    }
}

// Parses and tries the equation for each data set.  A text with nothing to
// parse is reported once per data set; every other refusal ends the check.
int32_t CheckEquationPerDataSet(const GCalcColumnOptions& options, const std::vector<uint32_t>& dataSetIDs)
{
    int32_t result = kCalcColumnValid;
    for (uint32_t dataSetID : dataSetIDs)
    {
        // A fresh copy for each data set keeps what preprocessing does for one from reaching the
        // next; options.equation itself is needed unchanged for CheckParentheses.
        cppstring text = options.equation;
        TreePtr tree(ParseExpression(PreprocessEquation(text, dataSetID)));
        if (ShowParseError())
            return kCalcColumnEquationError;
        if (tree == nullptr)
        {
            // A parenthesis without its partner leaves the parser with
            // nothing, and tells the user why.
            const cppstring unmatched = CheckParentheses(options.equation);
            if (!unmatched.empty())
            {
                MessageBox(unmatched);
                return kCalcColumnEquationError;
            }
            MessageBox(GetStringByKey(L"IDSX_NOTHING_TO_PARSE"));
            // The code is kept while the loop goes on, so a later data set that parses well cannot
            // turn the result back into valid.
            result = kCalcColumnEquationError;
            continue;
        }
        std::vector<cppstring> coefficients;
        GetCoefficientNames(tree.get(), &coefficients);
        // The trial supplies values for columns only, so names left over as coefficients or
        // variables are refused before it. The first one found is named in the message.
        if (!coefficients.empty())
        {
            ShowNameInExpressionError(coefficients.front());
            return kCalcColumnEquationError;
        }
        std::vector<GTreeNode*> variables;
        CollectNodesOfType(kNodeVariable, tree.get(), &variables);
        if (!variables.empty())
        {
            ShowNameInExpressionError(ConvertUTF8ToWide(variables.front()->name));
            return kCalcColumnEquationError;
        }
        TrialEvaluation(tree.get());
        tree.reset();
        if (!gEvaluationErrorText.empty())
        {
            MessageBox(gEvaluationErrorText);
            return kCalcColumnEquationError;
        }
    }
    return result;
}

int32_t CheckEquation(const GCalcColumnOptions& options, const std::vector<uint32_t>& dataSetIDs)
{
    const cppstring empty = CheckExpressionNotEmpty(options.equation);
    if (!empty.empty())
    {
        MessageBox(empty);
        return kCalcColumnEquationError;
    }
    // Only an existing column can already be an input of something the equation reads, so a new
    // one skips this check.
    if (options.editExisting)
    {
        const int32_t result = CheckCircularInputs(options);
        if (result != kCalcColumnValid)
            return result;
    }
    const int32_t result = CheckDataSetFunctionColumns(options, dataSetIDs);
    if (result != kCalcColumnValid)
        return result;
    return CheckEquationPerDataSet(options, dataSetIDs);
}

cppstring WithoutBlanks(cppstring text)
{
    text.erase(std::remove(text.begin(), text.end(), L' '), text.end());
    return text;
}
}   // namespace

// Without applyName the short name is not checked either, as that question is part of CheckName;
// without applyEquation the equation is left unread.
int32_t ValidateCalcColumnMultiDlgOptions(const GCalcColumnOptions& options)
{
    const std::vector<uint32_t> dataSetIDs = DataSetsToCheck(options);
    if (options.applyName)
    {
        const int32_t result = CheckName(options, dataSetIDs);
        if (result != kCalcColumnValid)
            return result;
    }
    if (!options.applyEquation)
        return kCalcColumnValid;
    return CheckEquation(options, dataSetIDs);
}

bool IsShowShowLiveReadoutControl(cppstring equation)
{
    GMBLBrain* coordinator = GetMBLBrain(true);
    GDataSet* latest = coordinator->GetLatestDataSetPtr();
    if (latest == nullptr)
        return false;

    // Only the first column of each sensor counts; a sensor without columns, or whose first column
    // ID is 0, is left out.
    std::vector<uint32_t> sensorColumnIDs;
    for (const GMBLSensor* sensor : coordinator->GetSensorPtrVector(GMBLBrain::kSensorsAll, 0))
        if (!sensor->columns.empty() && sensor->columns.front().columnID != 0)
            sensorColumnIDs.push_back(sensor->columns.front().columnID);

    std::vector<GColumn*> candidates;
    for (uint32_t id : latest->GetColumnIDs(true))
    {
        GColumn* column = latest->GetColumn(id);
        OSAssert(column != nullptr, "GCalcColumnChecks", "IsShowShowLiveReadoutControl", __LINE__);
        const bool fedBySensor = std::any_of(sensorColumnIDs.begin(), sensorColumnIDs.end(),
                                             [column](uint32_t sensorColumnID) { return column->DependsOn(sensorColumnID); });
        if (fedBySensor && std::find(candidates.begin(), candidates.end(), column) == candidates.end())
            candidates.push_back(column);
    }

    // Blanks go from both the equation and the names, so spacing makes no difference: with " as
    // the quote, 2 * "Air Temp" becomes 2*"AirTemp" and the column Air Temp is found in it. The
    // quotes are part of the search, so a column called Temp does not match there. Other white
    // space, such as tabs, stays.
    equation = WithoutBlanks(equation);
    const cppstring quote = GetStringByKey(L"IDSX_QUOTE");
    for (const GColumn* column : candidates)
    {
        const cppstring plain = WithoutBlanks(quote + column->GetName() + quote);
        const cppstring full = WithoutBlanks(quote + column->GetFullName() + quote);
        if (equation.find(plain) != cppstring::npos || equation.find(full) != cppstring::npos)
            return true;
    }
    return false;
}
