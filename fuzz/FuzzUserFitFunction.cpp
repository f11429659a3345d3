// Feeds arbitrary text to the check of a user-defined fit function, as the
// user-function dialog runs it on OK.  No call may crash, hang or leak; a
// message about a parenthesis ends with a prefix of the text (up to and
// including the parenthesis at fault); a text the check accepts parses as a
// model with at least one coefficient and the variable, and its stored form
// (the default variable) parses the same way.
//
// The first byte chooses the variable (bit 0: t, else x) and whether the
// rest is read byte by byte as characters (bit 1) instead of as UTF-8.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/app/GApplicationBrain.h"
#include "core/dialogs/GCustomCurveFitDlg.h"
#include "core/foundation/GStringTable.h"
#include "core/foundation/GTextUtils.h"
#include "core/foundation/GTrace.h"
#include "core/foundation/GUtils.h"
#include "core/math/GTreeNode.h"
#include "core/resources/GPreferences.h"
#include "core/sources/GFunctionModel.h"
#include "fuzz/FuzzDriver.h"

namespace
{
// A model of the text: its coefficient count and whether it uses the variable.
bool ParsesAsModel(const cppstring& text, const cppstring& variable)
{
    GTreeNode* tree = GFunctionModel::ParseEquation(text, variable);
    if (tree == nullptr)
        return false;
    std::vector<cppstring> names;
    GetCoefficientNames(tree, &names);
    bool hasVariable = false;
    ContainsVariable(tree, &hasVariable);
    DeleteTree(tree);
    return !names.empty() && hasVariable;
}
}   // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::Application("userfit");
    if (size == 0)
        return 0;
    fuzz::TraceCapture traces;
    const uint8_t mode = data[0];
    const cppstring variable = (mode & 1) != 0 ? L"t" : L"x";
    const cppstring text = fuzz::BytesAsText(data + 1, size - 1, (mode & 2) != 0);

    const cppstring message = GCustomCurveFitDlg::CheckEquation(text, variable);
    const cppstring paren = GetStringByKey(L"IDSX_MISMATCHED_PAREN");
    if (message.compare(0, paren.size(), paren) == 0)
    {
        const cppstring prefix = message.substr(paren.size());
        if (prefix.empty() || text.compare(0, prefix.size(), prefix) != 0)
            std::abort();
        const wchar_t last = prefix.back();
        if (last != L'(' && last != L')')
            std::abort();
    }
    if (message.empty())
    {
        if (!ParsesAsModel(text, variable))
            std::abort();
        if (!ParsesAsModel(MakeGenericEquation(text, variable), GetStringByKey(L"IDSX_DEFAULT_EQ_VAR_SUB")))
            std::abort();
    }
    return 0;
}
