/*
 * Equation text passes through a fixed chain of edits before the parser sees it, and each edit
 * relies on the form the one before leaves: names become references first, then left-out arguments
 * are filled in, then separators and parameter names change. One loop finds the calls of a family
 * of functions and hands each to a small rewriter that inserts the defaults. The last three
 * functions preprocess and parse a copy of the equation, read the tree and free it on return.
 */
#include "core/math/GEquationPreprocessing.h"

#include <memory>

#include "core/app/GApplicationBrain.h"
#include "core/foundation/GAssert.h"
#include "core/data/GColumn.h"
#include "core/data/GDataSet.h"
#include "core/data/GDataWorld.h"
#include "core/math/GExpressionParser.h"
#include "core/foundation/GStringTable.h"
#include "core/foundation/GTextUtils.h"
#include "core/foundation/GTrace.h"
#include "core/math/GTreeNode.h"

namespace
{

cppstring ReferenceText(const wchar_t* marker, uint32_t id)
{
    return cppstring(marker) + ConvertUnsignedLongToString(id) + L".";
}

// Every non-empty text between an opening and its closing quote, in order.
std::vector<cppstring> CollectQuotedNames(const cppstring& text)
{
    std::vector<cppstring> names;
    size_t open = text.find(L'"');
    while (open != cppstring::npos)
    {
        const size_t close = text.find(L'"', open + 1);
        if (close == cppstring::npos)
            break;
        if (close > open + 1)
            names.push_back(text.substr(open + 1, close - open - 1));
        open = text.find(L'"', close + 1);
    }
    return names;
}

// A name holding the separator is looked up in the whole world and written with "@"; one without
// it is looked up in the data set and written with "!". An empty separator would be found in every
// name, so it makes none of them full.
void ReplaceColumnNames(cppstring& text, GDataWorld* world, GDataSet* dataSet)
{
    const cppstring separator = GetStringByKey(L"IDSX_SEPARATOR");
    for (const cppstring& name : CollectQuotedNames(text))
    {
        const bool fullName = !separator.empty() && name.find(separator) != cppstring::npos;
        GTLXData* found = nullptr;
        if (fullName)
            found = world != nullptr ? world->FindDataObjectByFullName(name) : nullptr;
        else if (dataSet != nullptr)
            found = dataSet->FindDataObjectByName(name);
        // A name that is not a column's keeps its quotes, which PreprocessEquation reports later.
        if (dynamic_cast<GColumn*>(found) == nullptr)
            continue;
        text = ReplaceAll(text, L"\"" + name + L"\"", ReferenceText(fullName ? L"@" : L"!", found->GetID()));
    }
}

// The call texts of the functions whose keys run from the first to the last.
std::vector<cppstring> FamilyCallTexts(const wchar_t* firstKey, const wchar_t* lastKey)
{
    std::vector<cppstring> calls;
    // The family is whatever stands between the two keys in the string table, so the order of that
    // table decides which functions get these defaults.
    const int32_t first = GetStringIndexByKey(firstKey);
    const int32_t last = GetStringIndexByKey(lastKey);
    for (int32_t index = first; index <= last; ++index)
        calls.push_back(GetStringByIndex(uint32_t(index)) + L"(");
    return calls;
}

// One call: the text, the position after its "(", the argument count, its
// closing position and the recorded argument positions.
struct Call
{
    size_t open;
    int32_t count;
    size_t close;
    std::vector<int32_t> positions;
};

// A rewriter may insert only at or after call.open, since RewriteFamily goes on searching from
// there; the positions in the call are those before its first insertion.
typedef void (*CallRewrite)(cppstring& text, const Call& call, const cppstring& base, const cppstring& other);

// Rewrites every call of each function of the family, left to right; the
// search for one function ends at an occurrence preceded by a letter.
void RewriteFamily(cppstring& text, const std::vector<cppstring>& calls, CallRewrite rewrite, const cppstring& base,
                   const cppstring& other)
{
    for (const cppstring& callText : calls)
    {
        size_t from = 0;
        while (IsFunctionCallAt(text, from, callText))
        {
            Call call;
            call.open = text.find(callText, from) + callText.size();
            call.count = 0;
            const int32_t close = ScanForNumArguments(text, call.open, &call.count, &call.positions);
            if (close >= 0)
            {
                call.close = size_t(close);
                rewrite(text, call, base, other);
            }
            // Going on just after the "(" and not after the ")" reaches calls nested in the
            // arguments, including those a rewriter has just copied.
            from = call.open;
        }
    }
}

// With base "!1." and other "!2.", the argument "!3." becomes "!3., !1.", while "!1." becomes
// "!1., !2.", so that the base column is paired with another where there is one. The comparison is
// of exact text.
void RewriteYXCall(cppstring& text, const Call& call, const cppstring& base, const cppstring& other)
{
    if (call.count != 1)
        return;
    const cppstring argument = text.substr(call.open, call.close - call.open);
    text.insert(call.close, L", " + (argument != base ? base : other));
}

void RewritePhotogateCall(cppstring& text, const Call& call, const cppstring& base, const cppstring&)
{
    if (call.count == 1)
    {
        const cppstring argument = text.substr(call.open, call.close - call.open);
        // The later position is changed first, so that call.open still holds for the second
        // insertion: with base "!1.", "a" becomes "!1., a, a".
        text.insert(call.close, L", " + argument);
        text.insert(call.open, base + L", ");
    }
    else if (call.count == 2)
    {
        OSAssert(call.positions.size() >= 2, "GCalcColumnSource", "PreprocessEquation", __LINE__);
        // positions[0] is the start of the arguments, positions[1] the first comma; the copy takes
        // the comma along, so "t, a" becomes "t, a, a".
        const size_t comma = size_t(call.positions[1]);
        text.insert(call.close, text.substr(comma, call.close - comma));
    }
}

void RewritePendulumCall(cppstring& text, const Call& call, const cppstring& base, const cppstring&)
{
    if (call.count == 1)
        text.insert(call.open, base + L", ");
}

void RewriteRateCall(cppstring& text, const Call& call, const cppstring& base, const cppstring&)
{
    // Each insertion lands in front of the ones before it.
    const int32_t n = call.count;
    // The tests run from the last argument back, all inserting at the same place. With base "!1.",
    // "a" becomes "a, !1., 0, 40, 60, 0, 0" and "a, b, c" becomes "a, b, c, 40, 60, 0, 0"; a call
    // with seven arguments stays as it is.
    if (n <= 6)
        text.insert(call.close, L", 0");
    if (n <= 5)
        text.insert(call.close, L", 0");
    if (n <= 4)
        text.insert(call.close, L", 60");
    if (n <= 3)
        text.insert(call.close, L", 40");
    if (n <= 2)
        text.insert(call.close, L", 0");
    if (n <= 1)
        text.insert(call.close, L", " + base);
}

void RewriteStepCall(cppstring& text, const Call& call, const cppstring&, const cppstring&)
{
    if (call.count == 3)
        text.insert(call.close, L", 1, 0");
    else if (call.count == 4)
        text.insert(call.close, L", 0");
}

void AddDefaultArguments(cppstring& text, GDataSet* dataSet)
{
    const uint32_t baseID = dataSet->GetBaseColumnID();
    const cppstring base = ReferenceText(L"!", baseID);
    cppstring other = base;
    // The last column other than the base one wins; without such a column the base fills both
    // roles.
    for (uint32_t id : dataSet->GetColumnIDs(true))
    {
        OSAssert(dataSet->GetColumn(id) != nullptr, "GCalcColumnSource", "PreprocessEquation", __LINE__);
        if (id != baseID)
            other = ReferenceText(L"!", id);
    }
    // Without a base column there is no reference to insert, so just the step functions, whose
    // defaults are plain numbers, are filled in.
    if (baseID != 0)
    {
        RewriteFamily(text, FamilyCallTexts(L"IDSX_smoothSG", L"IDSX_integral"), RewriteYXCall, base, other);
        RewriteFamily(text, FamilyCallTexts(L"IDSX_BlockedToBlocked", L"IDSX_UnblockedMidTimes"), RewritePhotogateCall,
                      base, other);
        RewriteFamily(text, FamilyCallTexts(L"IDSX_PendulumPeriod", L"IDSX_PendulumPeriod"), RewritePendulumCall, base,
                      other);
        RewriteFamily(text, FamilyCallTexts(L"IDSX_rate", L"IDSX_beatsPerMinute"), RewriteRateCall, base, other);
    }
    RewriteFamily(text, FamilyCallTexts(L"IDSX_step", L"IDSX_stepColumnBased"), RewriteStepCall, base, other);
    text = ReplaceAll(text, L",,", L",");
}

// The tree of the equation read for the data set; null when it does not parse.
std::unique_ptr<GTreeNode, void (*)(GTreeNode*)> ParseForDataSet(const cppstring& equation, uint32_t dataSetID)
{
    cppstring text = equation;
    return std::unique_ptr<GTreeNode, void (*)(GTreeNode*)>(ParseExpression(PreprocessEquation(text, dataSetID)),
                                                            DeleteTree);
}
}

cppstring PreprocessEquation(cppstring& text, uint32_t dataSetID)
{
    GDataWorld* world = GetAppDataWorld();
    // With a world but no data set, full names are still resolved, while short names keep their
    // quotes and no defaults are added.
    GDataSet* dataSet = world != nullptr && dataSetID != 0 ? world->GetDataSetByID(dataSetID) : nullptr;
    ReplaceColumnNames(text, world, dataSet);
    if (dataSet != nullptr && dataSet->GetChildCount() > 0)
        AddDefaultArguments(text, dataSet);
    // Arguments are counted by their commas, so this has to come after the defaults, whose own ",
    // " is turned as well. A comma with no space after it stays a comma.
    text = ReplaceAll(text, L", ", L";");
    if (text.find(L'"') != cppstring::npos)
        Trace(L"Bad equation string (" + text + L") in PreprocessEquation", "GCalcColumnSource", "PreprocessEquation",
              __LINE__);
    // The two sets differ in "(" alone, which may stand before a parameter name but not after it,
    // where the name would read as a call. Both need ";", as the separators have changed by now.
    const cppstring before = L" +-*/^,();.<>!";
    const cppstring after = L" +-*/^,);.<>!";
    const size_t count = GetDocumentUserParameterCount();
    for (size_t i = 0; i < count; ++i)
        text = ReplaceAll(text, GetDocumentUserParameterName(i), L"z" + ConvertUnsignedLongToString(uint32_t(i)),
                          before, after);
    return text;
}

// The depth starts at 1 for the "(" already passed. In "f(a,g(b,c))" from 2, the comma at 3 counts
// and the one at 7, at depth 2, does not: the count is 2, the positions are 2 and 3, and 10 is
// returned. Positions are appended to what the vector already holds.
int32_t ScanForNumArguments(const cppstring& text, size_t start, int32_t* count, std::vector<int32_t>* positions)
{
    OSAssert(count != nullptr, "GCalcColumnSource", "ScanForNumArguments", __LINE__);
    *count = 1;
    if (positions != nullptr)
        positions->push_back(int32_t(start));
    int32_t depth = 1;
    for (size_t i = start; i < text.size(); ++i)
    {
        const wchar_t c = text[i];
        if (c == L'(')
            ++depth;
        else if (c == L')' && --depth == 0)
            return int32_t(i);
        else if (c == L',' && depth == 1)
        {
            ++*count;
            if (positions != nullptr)
                positions->push_back(int32_t(i));
        }
    }
    return -1;
}

bool IsFunctionCallAt(const cppstring& text, size_t from, const cppstring& callText)
{
    if (callText.empty() || from > text.size())
        return false;
    const size_t at = text.find(callText, from);
    if (at == cppstring::npos)
        return false;
    return at == 0 || !IsAlphaCharacter(text[at - 1]);
}

std::vector<uint32_t> ParseEquationColumnIDs(const cppstring& equation, uint32_t dataSetID)
{
    std::vector<uint32_t> ids;
    auto tree = ParseForDataSet(equation, dataSetID);
    GetColumnIDs(tree.get(), &ids);
    return ids;
}

std::vector<uint32_t> ParseEquationFunctionColumnIDs(const cppstring& equation, uint32_t dataSetID)
{
    std::vector<uint32_t> ids;
    auto tree = ParseForDataSet(equation, dataSetID);
    if (tree == nullptr)
        return ids;
    // These point into the tree, which has to stay alive until their columns are read.
    std::vector<GTreeNode*> calls;
    CollectNodesOfType(kNodeAnalysis, tree.get(), &calls);
    CollectNodesOfType(kNodeDataSets, tree.get(), &calls);
    for (GTreeNode* call : calls)
        GetColumnIDs(call, &ids);
    return ids;
}

cppstring EquationToDisplayText(const cppstring& equation, uint32_t dataSetID)
{
    cppstring text;
    auto tree = ParseForDataSet(equation, dataSetID);
    if (tree != nullptr)
        GetTreeAsString(tree.get(), text, false, false, true, 0.0);
    return text;
}
