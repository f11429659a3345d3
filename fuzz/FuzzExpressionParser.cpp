// Feeds bytes as equation text to the parser, the model-equation parser, the
// text conversions and the checks.  Equations come from users and documents:
// whatever they hold, no call may crash, hang or leak, a failed parse frees
// all it made, and a parsed tree prints as stored text that parses again to
// a tree of the same shape.
//
// The first byte chooses: bit 0 a model equation (bit 1: variable t, else x),
// bit 2 the decimal comma, bit 3 the rest read byte by byte as characters
// instead of as UTF-8.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <locale>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/app/GApplicationBrain.h"
#include "core/data/GColumn.h"
#include "core/data/GDataSet.h"
#include "core/data/GDataWorld.h"
#include "core/math/GExpressionParser.h"
#include "core/math/GMathEngine.h"
#include "core/resources/GPreferences.h"
#include "core/foundation/GStringTable.h"
#include "core/foundation/GTextUtils.h"
#include "core/foundation/GTrace.h"
#include "core/math/GTreeNode.h"
#include "core/foundation/GUtils.h"
#include "fuzz/FuzzDriver.h"

namespace
{
// Model equations see a third user parameter named like the constant pi,
// which a coefficient of that name then refers to.
bool gModelParameters = false;

class CommaPoint : public std::numpunct<char>
{
protected:
    char do_decimal_point() const override { return ','; }
};

class WideCommaPoint : public std::numpunct<wchar_t>
{
protected:
    wchar_t do_decimal_point() const override { return L','; }
};

const std::locale& CommaLocale()
{
    static const std::locale comma(std::locale(std::locale::classic(), new CommaPoint), new WideCommaPoint);
    return comma;
}

// The shipped strings, preferences in a folder of their own, one data set
// with two columns and user parameters named like their references (so that
// their stored text reads back the same).
void Setup()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    GApplicationBrain* brain = fuzz::Application("parser");
    GDataSet* run = brain->GetDataWorld()->NewDataSet(L"Run 1");
    run->NewColumn(L"Time");
    run->NewColumn(L"Temp");

    GTreeDocumentLink link;
    link.userParameterCount = [] { return size_t(gModelParameters ? 3 : 2); };
    link.userParameterName = [](size_t index) {
        return index == 2 ? GetStringByKey(L"IDSX_PI") : L"z" + ConvertLongToString(int32_t(index));
    };
    link.userParameterValue = [](size_t index) { return double(index) + 0.5; };
    SetTreeDocumentLink(link);
}

struct TreeDeleter
{
    void operator()(GTreeNode* node) const { DeleteTree(node); }
};

// Node types and child counts, with function codes; names and values left
// out.  Coefficient codes count as one: a name that refers to a user
// parameter takes a coefficient position too, so the positions of the names
// after it may change once the reference is printed as the parameter's name.
void AppendShape(const GTreeNode* node, std::string* shape)
{
    const bool coefficient =
        node->type == kNodeUnset || (node->type >= kNodeCoefficient1 && node->type <= kNodeCoefficient6);
    *shape += coefficient ? std::string("c") : std::to_string(node->type);
    if (node->children.empty())
        return;
    *shape += '(';
    for (const GTreeNode* child : node->children)
    {
        AppendShape(child, shape);
        *shape += ',';
    }
    *shape += ')';
}

std::string Shape(const GTreeNode* node)
{
    std::string shape;
    if (node != nullptr)
        AppendShape(node, &shape);
    return shape;
}

bool CheckParents(const GTreeNode* node)
{
    for (const GTreeNode* child : node->children)
        if (child == nullptr || child->parent != node || !CheckParents(child))
            return false;
    return true;
}

// What a parsed tree answers; the checks that hold for every tree.
void ExerciseTree(GTreeNode* tree, bool model)
{
    if (!CheckParents(tree) || tree->parent != nullptr)
        std::abort();
    cppstring english, localized, name;
    GetTreeAsString(tree, english, true, false, true, 0.0);
    GetTreeAsString(tree, localized, false, true, true, 0.0);
    GetNonDifferentiableFunctionName(tree, &name);
    int32_t window = -1;
    GetTreeWindowSize(tree, &window);
    if (window < 0 || (window != 0 && window % 2 == 0))
        std::abort();
    std::vector<uint32_t> ids;
    GetColumnIDs(tree, &ids);
    std::vector<cppstring> names;
    GetCoefficientNames(tree, &names);
    if (names.size() > 6)
        std::abort();
    std::vector<GTreeNode*> coefficients;
    CollectCoefficientNodes(tree, &coefficients);
    std::unique_ptr<GTreeNode, TreeDeleter> copy(CopyTree(nullptr, tree));
    if (Shape(copy.get()) != Shape(tree))
        std::abort();

    // The stored text of a valid tree without column references parses again
    // to the same shape (columns print as quoted names, which only the
    // calculated column turns back into references; an unset node, a seventh
    // coefficient, prints as nothing and the callers refuse such a tree).
    std::vector<GTreeNode*> columns;
    CollectNodesOfType(kNodeColumn, tree, &columns);
    bool valid = true;
    IsTreeValid(tree, &valid);
    if (!model && valid && columns.empty())
    {
        const std::string shape = Shape(tree);
        std::unique_ptr<GTreeNode, TreeDeleter> again(ParseExpression(english));
        if (again == nullptr || Shape(again.get()) != shape)
            std::abort();
    }
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Setup();
    if (size == 0)
        return 0;
    fuzz::TraceCapture traces;

    const uint8_t mode = data[0];
    const bool model = (mode & 1) != 0;
    const cppstring variable = (mode & 2) != 0 ? L"t" : L"x";
    const bool comma = (mode & 4) != 0;
    cppstring text = fuzz::BytesAsText(data + 1, size - 1, (mode & 8) != 0);

    GetAppPrefs()->SetNumberLocale(comma ? CommaLocale() : std::locale::classic());
    gModelParameters = model;

    cppstring equation = text;
    std::unique_ptr<GTreeNode, TreeDeleter> tree(model ? ParseModelEquation(equation, variable)
                                                       : ParseExpression(text));
    if (tree == nullptr && !gParseNodeRegistry.empty())
        std::abort();
    if (tree != nullptr)
        ExerciseTree(tree.get(), model);
    if (model)
        ValidateModelEquation(text, variable);
    else
        CheckExpressionText(text);

    cppstring fixed = text;
    FixupEquationString(&fixed, model ? 1 : 0, variable);
    PrepareEquationText(text);
    NormalizeExpressionText(text);

    GetAppPrefs()->SetNumberLocale(std::locale::classic());
    return 0;
}
