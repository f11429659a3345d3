// Feeds bytes as a user parameter's name to the name rule of the user
// parameters dialog, beside the expression parser.  The rule never crashes on
// any wide character, and every name it accepts that is no function name of
// the language is read as a reference to that parameter in "2*name".
//
// The first byte chooses: bit 0 reads the rest byte by byte as characters
// instead of as UTF-8, bit 1 as 4-byte wide characters.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "core/app/GApplicationBrain.h"
#include "core/dialogs/GEditMathConstantsDlg.h"
#include "core/foundation/GStringTable.h"
#include "core/foundation/GTextUtils.h"
#include "core/foundation/GTrace.h"
#include "core/foundation/GUtils.h"
#include "core/math/GEquationPreprocessing.h"
#include "core/math/GExpressionFunctions.h"
#include "core/math/GExpressionParser.h"
#include "core/math/GTreeNode.h"
#include "core/resources/GPreferences.h"
#include "fuzz/FuzzDriver.h"

namespace
{
cppstring gName;

// The shipped strings, preferences in a folder of their own, and one user
// parameter: the name under test.
void Setup()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    fuzz::Application("name");
    GTreeDocumentLink link;
    link.userParameterCount = [] { return size_t(1); };
    link.userParameterName = [](size_t) { return gName; };
    link.userParameterValue = [](size_t) { return 3.0; };
    SetTreeDocumentLink(link);
}

bool IsFunctionName(const cppstring& name)
{
    for (const GFunctionTableRow& row : GetFunctionTable())
        if (row.englishKey != nullptr && GetStringByKey(row.englishKey) == name)
            return true;
    return false;
}

struct TreeDeleter
{
    void operator()(GTreeNode* node) const { DeleteTree(node); }
};

bool HasReference(const GTreeNode* node, const std::string& reference)
{
    if (node == nullptr)
        return false;
    if (node->type == kNodeNumber && node->name == reference)
        return true;
    for (const GTreeNode* child : node->children)
        if (HasReference(child, reference))
            return true;
    return false;
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Setup();
    if (size == 0)
        return 0;
    fuzz::TraceCapture traces;
    const uint8_t mode = data[0];
    cppstring name;
    if ((mode & 2) != 0)
        for (size_t i = 1; i + 4 <= size; i += 4)
        {
            uint32_t c = 0;
            std::memcpy(&c, data + i, 4);
            name += wchar_t(c);
        }
    else
        name = fuzz::BytesAsText(data + 1, size - 1, (mode & 1) != 0);

    const bool valid = GEditMathConstantsDlg::IsValidConstantName(name);
    if (valid && (name.empty() || name.find_first_of(L" \"*-+/()") != cppstring::npos))
        std::abort();
    if (valid && !IsFunctionName(name))
    {
        gName = name;
        cppstring text = L"2*" + name;
        const cppstring prepared = PreprocessEquation(text, 0);
        std::unique_ptr<GTreeNode, TreeDeleter> tree(ParseExpression(prepared));
        if (tree == nullptr || tree->type != kNodeTimes || !HasReference(tree.get(), "z0"))
            std::abort();
        gName.clear();
    }
    return 0;
}
