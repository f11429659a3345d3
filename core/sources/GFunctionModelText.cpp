// The texts of a function model: its equation as shown, the labels and
// values of its coefficients and the short label of its fit.
#include "core/sources/GFunctionModel.h"

#include <utility>

#include "core/app/GApplicationBrain.h"
#include "core/math/GMathEngine.h"
#include "core/resources/GPreferences.h"
#include "core/foundation/GStringTable.h"
#include "core/foundation/GTextUtils.h"
#include "core/math/GTreeNode.h"
#include "core/foundation/GUtils.h"

namespace
{
// Whether the tree's text holds a column's or a parameter's name, which can
// change while the tree stays.
bool QuotesDocument(const GTreeNode* node)
{
    // A missing node quotes nothing, so the search can start from any tree pointer and meet empty
    // child slots.
    if (node == nullptr)
        return false;
    if (node->type == kNodeColumn || (node->type == kNodeNumber && !node->name.empty()))
        return true;
    for (const GTreeNode* child : node->children)
        if (QuotesDocument(child))
            return true;
    return false;
}
}   // namespace

cppstring FormatEquationForDisplay(const cppstring& equation, const cppstring& variableName)
{
    // The equation is parsed in the default variable, not in variableName, because the stored form
    // uses that one; the new name comes in only after parsing.
    GTreeNode* tree = GFunctionModel::ParseEquation(equation, GetStringByKey(L"IDSX_DEFAULT_EQ_VAR_SUB"));
    if (tree == nullptr)
        return cppstring();
    std::vector<cppstring> names;
    GetCoefficientNames(tree, &names);
    // Must come before the tree is written out. With variable t, a coefficient T would read as the
    // variable, so it becomes t1 (or the next free number) at each of its nodes.
    GFunctionModel::FixCoefficientAndVariableConflict(tree, names, variableName);
    cppstring text;
    GetTreeAsString(tree, text, true, false, true, 0.0);
    // ParseEquation hands over ownership, so the tree is deleted here once its text has been
    // taken.
    DeleteTree(tree);
    return GFunctionModel::RemoveMultiplySignsBeforeVariable(PrepareEquationText(text), variableName);
}

cppstring MakeGenericEquation(const cppstring& equation, const cppstring& variableName)
{
    GTreeNode* tree = GFunctionModel::ParseEquation(equation, variableName);
    if (tree == nullptr)
        return equation;
    const cppstring generic = GetStringByKey(L"IDSX_DEFAULT_EQ_VAR_SUB");
    // A coefficient named as the default variable is renamed first.
    std::vector<cppstring> names;
    GetCoefficientNames(tree, &names);
    // The reverse of the display direction: here the clash to avoid is with the default variable,
    // which the coefficients may freely use while the equation is written in another one.
    GFunctionModel::FixCoefficientAndVariableConflict(tree, names, generic);
    std::vector<GTreeNode*> variables;
    CollectNodesOfType(kNodeVariable, tree, &variables);
    for (GTreeNode* node : variables)
        node->name = ConvertWideToUTF8(generic);
    cppstring text;
    GetTreeAsString(tree, text, true, false, true, 0.0);
    DeleteTree(tree);
    return PrepareEquationText(text);
}

// Works through two caches: the first keeps the tree's text under the tree's stamp, the second the
// finished text under that tree text and the display settings. A changed tree that yields the same
// text therefore still finds the second one.
cppstring GFunctionModel::GetDisplayEquation(bool removeMultiplySigns, bool symbolicTimeOffset) const
{
    if (fTree == nullptr)
        return fEquationText;
    const uint64_t strings = GetStringTableGeneration();
    cppstring tree;
    const ShownTreeText& kept = fShownTree;
    // Stamp 0 marks an empty cache and never matches. The offset's value counts only when it is
    // written as a number: with useTimeOffset off, a change of timeOffset from 0 to 5 still reuses
    // the text.
    if (kept.stamp != 0 && kept.stamp == fTreeStamp && kept.strings == strings &&
        kept.useTimeOffset == useTimeOffset && kept.symbolicTimeOffset == symbolicTimeOffset &&
        (!useTimeOffset || symbolicTimeOffset || kept.timeOffset == timeOffset))
        tree = kept.text;
    else
    {
        GetTreeAsString(fTree, tree, true, useTimeOffset, symbolicTimeOffset, timeOffset);
        // Renaming a column or parameter leaves fTreeStamp as it was, so such a text would go
        // stale unnoticed if it were kept.
        if (QuotesDocument(fTree))
            fShownTree.stamp = 0;
        else
            fShownTree = ShownTreeText{fTreeStamp, useTimeOffset, symbolicTimeOffset, timeOffset, strings, tree};
    }
    // The rest depends on the tree's text and the settings below only, but
    // on the columns' names too once the text quotes one.
    const GPreferences* preferences = GetAppPrefs();
    const wchar_t separator = preferences != nullptr ? preferences->DecimalSeparator : L'.';
    // A parameter's name without a quote may still be reused here, since a new name changes the
    // tree text that is compared below.
    const bool reusable = tree.find(L'"') == cppstring::npos;
    if (reusable && fShown.strings == strings && fShown.separator == separator &&
        fShown.removeMultiplySigns == removeMultiplySigns && fShown.treeText == tree &&
        fShown.variableName == fVariableName)
        return fShown.text;
    cppstring text = PrepareEquationText(tree);
    if (removeMultiplySigns)
        text = RemoveMultiplySignsBeforeVariable(text, fVariableName);
    // The values are matched to the fields by position, so this list has to follow the declaration
    // order of ShownEquation.
    if (reusable)
        fShown = ShownEquation{tree, fVariableName, removeMultiplySigns, separator, strings, text};
    return text;
}

cppstring GFunctionModel::RemoveMultiplySignsBeforeVariable(const cppstring& text, const cppstring& variableName)
{
    // Function names stand in as tokens that end in a double quote, so that
    // sin(A*x) keeps its sign.
    cppstring s = TokenizeFunctionNames(text);
    if (s.size() > 2 && variableName.size() == 1)
    {
        const wchar_t variable = variableName[0];
        const cppstring lower = ConvertToLowercase(variableName);
        const wchar_t variableLower = lower.empty() ? variable : lower[0];
        for (size_t i = 2; i < s.size(); ++i)
        {
            // The factor must be a single character standing alone: A*x+B becomes Ax+B and 2*x
            // becomes 2x, but 12*x keeps its sign because a digit precedes the 2, and x*x keeps it
            // because the factor is the variable itself. The i == 2 test guards the read of s[i -
            // 3] at the start of the text.
            if ((s[i] == variable || s[i] == variableLower) && s[i - 1] == L'*' && IsAsciiAlphanumeric(s[i - 2]) &&
                s[i - 2] != variable && (i == 2 || (!IsAsciiAlphanumeric(s[i - 3]) && s[i - 3] != L'"')))
            {
                s.erase(i - 1, 1);
                // The erase moved the variable to i - 1; stepping back lets the loop go on with
                // the character right after it instead of skipping one.
                --i;
            }
        }
    }
    return RestoreFunctionNames(s);
}

std::vector<cppstring> GFunctionModel::GetCoefficientLabels() const
{
    std::vector<cppstring> labels;
    if (fTree == nullptr)
        return labels;
    // The names are collected again only after the tree has changed.
    if (fNamesStamp == 0 || fNamesStamp != fTreeStamp)
    {
        fNames.clear();
        GetCoefficientNames(fTree, &fNames);
        fNamesStamp = fTreeStamp;
    }
    // A copy, so that the tag names appended below do not pile up in the kept names from call to
    // call.
    labels = fNames;
    // Tag names are matched by position, so they are used only when there is one for each name;
    // with two names and three tags the bare names are returned.
    if (!labels.empty() && labels.size() == coefficientTagNames.size())
        for (size_t i = 0; i < labels.size(); ++i)
            labels[i] += coefficientTagNames[i];
    return labels;
}

std::vector<cppstring> GFunctionModel::GetCoefficientTexts(int places, bool decimalPlaces,
                                                           bool withUncertainties) const
{
    const int mode = decimalPlaces ? kRealFormatFixed : kRealFormatSigFigs;
    std::vector<cppstring> texts;
    texts.reserve(numCoefficients);
    // The count rules, not the vectors' lengths, as the fit writes these members directly. With a
    // count of 3 and two stored coefficients, the third text shows 1.0, and a missing uncertainty
    // shows 0, the values a reset gives.
    for (uint32_t i = 0; i < numCoefficients; ++i)
    {
        const double value = i < coefficients.size() ? coefficients[i] : 1.0;
        cppstring text = ConvertRealToString(value, places, mode, false);
        if (withUncertainties)
        {
            const double uncertainty = i < uncertainties.size() ? uncertainties[i] : 0.0;
            text += L" +/- " + ConvertRealToString(uncertainty, places, mode, false);
        }
        texts.push_back(std::move(text));
    }
    return texts;
}

cppstring GFunctionModel::GetFitLabel() const
{
    // The short names have to stand in the string table in model type order, with
    // IDSX_LAST_SHORT_EQU as the exclusive end. If the first were at 100, type 16 would take entry
    // 116.
    const uint32_t first = uint32_t(GetStringIndexByKey(L"IDSX_SHORT_EQ1"));
    const uint32_t end = uint32_t(GetStringIndexByKey(L"IDSX_LAST_SHORT_EQU"));
    // Unsigned: type -1 falls below the first short name.
    const uint32_t index = first + uint32_t(modelType);
    if (index >= first && index < end)
        return GetStringByIndex(index);
    return GetStringByKey(L"IDSX_FIT");
}
