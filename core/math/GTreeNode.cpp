/*
 * Builds, copies, queries, rewrites and prints expression trees whose nodes carry a type code, a
 * number, a UTF-8 name, child pointers and a parent pointer. Node type codes are compared as
 * ranges throughout, so the order of the codes in their enum decides which group a node belongs
 * to. A number node with an empty name is a literal, while one named "z" plus an index refers to a
 * user parameter of the document, reached through callbacks that SetTreeDocumentLink installs.
 * Most queries and rewrites are pre-order recursive walks that accept a null root and write their
 * result through a pointer, often adding to what the caller put there. Printing goes through
 * GetTreeAsString, which lays out the structure and asks GetNodeTypeAsString for the text of
 * single nodes.
 */
#include "core/math/GTreeNode.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <locale>
#include <sstream>

#include "core/app/GApplicationBrain.h"
#include "core/foundation/GAssert.h"
#include "core/data/GColumn.h"
#include "core/data/GDataWorld.h"
#include "core/math/GExpressionFunctions.h"
#include "core/objects/GStdObject.h"
#include "core/objects/GStdTypes.h"
#include "core/foundation/GStringTable.h"
#include "core/foundation/GTextUtils.h"
#include "core/foundation/GTrace.h"

// Registered appends to this list, and DeleteTree does not take nodes out of it, so an entry can
// outlive the node it points to. Copies and the wrapper nodes built around an existing tree are
// not entered here.
std::vector<GTreeNode*> gParseNodeRegistry;
cppstring gEvaluationErrorText;

// --- Nodes ---------------------------------------------------------------------

GTreeNode::GTreeNode(int32_t type_, double value_, const std::string& name_) : type(type_), value(value_), name(name_)
{
}

// Copies the pointers, not the nodes behind them: the new node lists the same children, and their
// parent still points to the other node. CopyTree is the way to duplicate a whole subtree.
GTreeNode::GTreeNode(const GTreeNode& other)
    : type(other.type), value(other.value), name(other.name), children(other.children), parent(other.parent)
{
}

GTreeNode::~GTreeNode() = default;

// Any argument other than child 0, even a node that is no child of this one, gets child 0 back.
GTreeNode* GTreeNode::GetOtherChild(const GTreeNode* child) const
{
    return GetChild(0) == child ? GetChild(1) : GetChild(0);
}

// --- The document's part --------------------------------------------------------

namespace
{
// Shared by all the GetDocument functions below. Each callback is tested before its call, so a
// link may be filled in partly; the gaps give 7 points, no parameters, an empty name or 0.0.
GTreeDocumentLink gDocumentLink;

constexpr uint32_t kDefaultWindowPoints = 7;
}

void SetTreeDocumentLink(const GTreeDocumentLink& link) { gDocumentLink = link; }

uint32_t GetDocumentDerivativePoints()
{
    return gDocumentLink.derivativePoints ? gDocumentLink.derivativePoints() : kDefaultWindowPoints;
}

uint32_t GetDocumentSmoothingPoints()
{
    return gDocumentLink.smoothingPoints ? gDocumentLink.smoothingPoints() : kDefaultWindowPoints;
}

size_t GetDocumentUserParameterCount()
{
    return gDocumentLink.userParameterCount ? gDocumentLink.userParameterCount() : 0;
}

// The index is checked against the current count first, so the callback is not asked for a
// parameter outside the range. With no count callback the count is 0 and every index yields the
// empty name.
cppstring GetDocumentUserParameterName(size_t index)
{
    if (index >= GetDocumentUserParameterCount() || !gDocumentLink.userParameterName)
        return cppstring();
    return gDocumentLink.userParameterName(index);
}

double GetDocumentUserParameterValue(size_t index)
{
    if (index >= GetDocumentUserParameterCount() || !gDocumentLink.userParameterValue)
        return 0.0;
    return gDocumentLink.userParameterValue(index);
}

// Searches from the last parameter down, so the highest index wins among equal names: for a, b, a
// the name a gives 2. The test i-- > 0 compares before it decrements, which lets the unsigned
// counter reach 0 and stop there. An unknown name gives -1.
int32_t GetDocumentUserParameterIndex(const cppstring& name)
{
    for (size_t i = GetDocumentUserParameterCount(); i-- > 0;)
        if (GetDocumentUserParameterName(i) == name)
            return int32_t(i);
    return -1;
}

// --- Construction -----------------------------------------------------------------

namespace
{
GTreeNode* Registered(GTreeNode* node)
{
    gParseNodeRegistry.push_back(node);
    return node;
}

// The value is 0.0 and the name empty for these nodes, since their meaning lies in the type and
// the children. The order of the list becomes the child order, which the evaluation of minus,
// divide and power depends on.
GTreeNode* NewRegisteredNode(int32_t type, std::initializer_list<GTreeNode*> children)
{
    GTreeNode* node = Registered(new GTreeNode(type, 0.0, std::string()));
    node->children.reserve(children.size());
    for (GTreeNode* child : children)
        AddChild(node, child);
    return node;
}

GTreeNode* NewNumber(double value)
{
    return new GTreeNode(kNodeNumber, value, std::string());
}

// Used to wrap a finished tree in another operation, without an entry in gParseNodeRegistry for
// the new node.
GTreeNode* NewUnregisteredBinary(int32_t type, GTreeNode* left, GTreeNode* right)
{
    GTreeNode* node = new GTreeNode(type, 0.0, std::string());
    AddChild(node, left);
    AddChild(node, right);
    return node;
}

// "z<index>" read from the characters after the first; 0 when they are no integer.
int32_t ParameterIndexOfName(const std::string& name)
{
    // The name must not be empty, because substr(1) throws on an empty string. For "z12" the
    // result is 12.
    return ConvertStringToInt(ConvertUTF8ToWide(name.substr(1)));
}

bool IsCoefficient(int32_t type) { return type >= kNodeCoefficient1 && type <= kNodeCoefficient6; }
}

// A nonempty name marks the number as a user parameter, and later walks read its index from that
// name. Literals must therefore pass an empty name.
GTreeNode* NewNumberNode(double value, const std::string& name)
{
    return Registered(new GTreeNode(kNodeNumber, value, name));
}

// Skips the first character, whatever it is, then any spaces, and reads digits up to the first
// other character: "@ 42" gives 42. Text without digits in that place gives 0, so 0 serves as the
// value for no column.
unsigned long ParseColumnReferenceID(const std::string& text)
{
    if (text.size() < 2)
        return 0;
    size_t i = 1;
    while (i < text.size() && text[i] == ' ')
        ++i;
    unsigned long id = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
    {
        id = id * 10 + unsigned(text[i] - '0');
        // Tested after every digit, so the number is still small when it is next multiplied by 10.
        // An ID that no longer fits 32 bits is rejected as 0 instead of being cut down to the ID
        // of some other column.
        if (id > UINT32_MAX)
            return 0;
    }
    return id;
}

// Keeps the ID twice: as a number in the value, which the column queries use, and inside the token
// kept as the name, which ColumnText parses again. A double holds every 32-bit ID exactly.
GTreeNode* NewColumnNode(const std::string& token)
{
    return Registered(new GTreeNode(kNodeColumn, double(ParseColumnReferenceID(token)), token));
}

// With three user parameters, "z2" becomes a number node holding the value that parameter has now;
// later changes in the document do not reach the node by themselves. "z3" is out of range there
// and becomes a plain node of the given kind.
GTreeNode* NewIdentifierNode(int32_t kind, const std::string& name)
{
    if (name.size() >= 2 && name[0] == 'z')
    {
        int32_t index = ParameterIndexOfName(name);
        if (index >= 0 && size_t(index) < GetDocumentUserParameterCount())
            return NewNumberNode(GetDocumentUserParameterValue(size_t(index)), name);
    }
    return Registered(new GTreeNode(kind, 0.0, name));
}

GTreeNode* NewPlusNode(GTreeNode* left, GTreeNode* right) { return NewRegisteredNode(kNodePlus, {left, right}); }
GTreeNode* NewMinusNode(GTreeNode* left, GTreeNode* right) { return NewRegisteredNode(kNodeMinus, {left, right}); }
GTreeNode* NewTimesNode(GTreeNode* left, GTreeNode* right) { return NewRegisteredNode(kNodeTimes, {left, right}); }
GTreeNode* NewDivideNode(GTreeNode* left, GTreeNode* right) { return NewRegisteredNode(kNodeDivide, {left, right}); }
GTreeNode* NewPowerNode(GTreeNode* left, GTreeNode* right) { return NewRegisteredNode(kNodePower, {left, right}); }

GTreeNode* NewFunctionNode(int32_t code, GTreeNode* a1) { return NewRegisteredNode(code, {a1}); }
GTreeNode* NewFunctionNode(int32_t code, GTreeNode* a1, GTreeNode* a2) { return NewRegisteredNode(code, {a1, a2}); }
GTreeNode* NewFunctionNode(int32_t code, GTreeNode* a1, GTreeNode* a2, GTreeNode* a3)
{
    return NewRegisteredNode(code, {a1, a2, a3});
}
GTreeNode* NewFunctionNode(int32_t code, GTreeNode* a1, GTreeNode* a2, GTreeNode* a3, GTreeNode* a4)
{
    return NewRegisteredNode(code, {a1, a2, a3, a4});
}
GTreeNode* NewFunctionNode(int32_t code, GTreeNode* a1, GTreeNode* a2, GTreeNode* a3, GTreeNode* a4, GTreeNode* a5)
{
    return NewRegisteredNode(code, {a1, a2, a3, a4, a5});
}
GTreeNode* NewFunctionNode(int32_t code, GTreeNode* a1, GTreeNode* a2, GTreeNode* a3, GTreeNode* a4, GTreeNode* a5,
                           GTreeNode* a6)
{
    return NewRegisteredNode(code, {a1, a2, a3, a4, a5, a6});
}
GTreeNode* NewFunctionNode(int32_t code, GTreeNode* a1, GTreeNode* a2, GTreeNode* a3, GTreeNode* a4, GTreeNode* a5,
                           GTreeNode* a6, GTreeNode* a7)
{
    return NewRegisteredNode(code, {a1, a2, a3, a4, a5, a6, a7});
}

GTreeNode* NewParenthesesNode(GTreeNode* child) { return NewRegisteredNode(kNodeParentheses, {child}); }
GTreeNode* NewUnaryMinusNode(GTreeNode* child) { return NewRegisteredNode(kNodeUnaryMinus, {child}); }

// This and the next three wrap a tree in place, without copying it: the given node becomes a child
// of the returned one. The child list of its former parent is not updated, so the caller has to
// put the returned node there.
GTreeNode* NewFirstPowerNode(GTreeNode* node) { return NewUnregisteredBinary(kNodePower, node, NewNumber(1.0)); }
GTreeNode* NewSquareNode(GTreeNode* node) { return NewUnregisteredBinary(kNodePower, node, NewNumber(2.0)); }
GTreeNode* NewReciprocalNode(GTreeNode* node) { return NewUnregisteredBinary(kNodeDivide, NewNumber(1.0), node); }
GTreeNode* NewNegatedNode(GTreeNode* node) { return NewUnregisteredBinary(kNodeTimes, NewNumber(-1.0), node); }

// The copy points up to the given parent, but that parent's child list is left alone; only the
// recursive calls add their result to it. The top copy must therefore be attached or owned by the
// caller.
GTreeNode* CopyTree(GTreeNode* parent, const GTreeNode* node)
{
    if (node == nullptr)
        return nullptr;
    GTreeNode* copy = new GTreeNode(node->type, node->value, node->name);
    copy->parent = parent;
    copy->children.reserve(node->children.size());
    // Null children are dropped, so children after a null one move to a lower position in the
    // copy.
    for (const GTreeNode* child : node->children)
        if (GTreeNode* childCopy = CopyTree(copy, child))
            copy->children.push_back(childCopy);
    return copy;
}

// --- Structure and queries -------------------------------------------------------------

void AddChild(GTreeNode* node, GTreeNode* child)
{
    OSAssert(child != nullptr, "GTreeNode", "AddChild", __LINE__);
    node->children.push_back(child);
    child->parent = node;
}

// Each node must be reachable by one path only, since a node found twice would be deleted twice.
// The link from the root's own parent is not cleared, so a subtree has to be detached by the
// caller.
void DeleteTree(GTreeNode* root)
{
    // Without recursion: long chains of operators make deep trees.
    std::vector<GTreeNode*> pending;
    if (root != nullptr)
        pending.push_back(root);
    while (!pending.empty())
    {
        GTreeNode* node = pending.back();
        pending.pop_back();
        // The children are queued before the node is deleted, because its child list goes away
        // with it.
        for (GTreeNode* child : node->children)
            if (child != nullptr)
                pending.push_back(child);
        delete node;
    }
}

bool IsOperator(const GTreeNode* node)
{
    OSAssert(node != nullptr, "GTreeNode", "IsOperator", __LINE__);
    return node->type >= kNodePlus && node->type <= kNodePower;
}

// Two separate ranges count, so a function code added between kNodeAtan and kNodeSqrt is not
// treated as differentiable.
bool IsDifferentiableFunction(const GTreeNode* node)
{
    OSAssert(node != nullptr, "GTreeNode", "IsDifferentiableFunction", __LINE__);
    return (node->type >= kNodeSin && node->type <= kNodeAtan) || (node->type >= kNodeSqrt && node->type <= kNodeTanh);
}

bool IsNonDifferentiableFunction(const GTreeNode* node)
{
    OSAssert(node != nullptr, "GTreeNode", "IsNonDifferentiableFunction", __LINE__);
    return node->type >= kNodeAbs && node->type <= kNodeElectrophoresisInterpolate;
}

namespace
{
// Sets the flag when any node of the subtree passes the test.
template <class Test> void FlagWhenAny(const GTreeNode* node, bool* flag, Test test)
{
    if (node == nullptr)
        return;
    if (test(node))
        *flag = true;
    for (const GTreeNode* child : node->children)
        FlagWhenAny(child, flag, test);
}

// Appends in pre-order, a node before its children, without clearing the list. It goes on below a
// match, so nested matches are collected too.
template <class Test> void CollectWhere(GTreeNode* node, std::vector<GTreeNode*>* nodes, Test test)
{
    if (node == nullptr)
        return;
    if (test(node))
        nodes->push_back(node);
    for (GTreeNode* child : node->children)
        CollectWhere(child, nodes, test);
}

bool IsDataSetFunction(const GTreeNode* node) { return node->type == kNodeDataSets || node->type == kNodeAnalysis; }

int32_t OddWindow(int32_t width) { return width % 2 == 0 ? width - 1 : width; }

// Computes how many neighbouring rows the subtree needs for one result. Windows stacked on each
// other add up less the shared centre row: 7-point smoothing of a column gives 1 + 7 = 8, made odd
// as 7, and a 7-point derivative over that gives 7 + 7 = 14, made odd as 13. Siblings use the same
// centre, so only the widest counts.
int32_t TreeWindow(const GTreeNode* node)
{
    int32_t widest = 1;
    bool hasChild = false;
    for (const GTreeNode* child : node->children)
    {
        if (child == nullptr)
            continue;
        int32_t window = TreeWindow(child);
        // Zero means that no fixed window is enough. It has to pass straight up, since adding the
        // node's own size would turn it into an ordinary window.
        if (window == 0)
            return 0;
        widest = hasChild ? std::max(widest, window) : window;
        hasChild = true;
    }
    int32_t own = GetNodeWindowSize(node);
    if (own == 0)
        return 0;
    // An odd width has a centre row with equally many rows on both sides. A leaf comes out as 1 +
    // 1 = 2, made odd as 1.
    return OddWindow(widest + own);
}
}

// Only ever writes false, so the caller starts with true. A null tree leaves the value as it was.
void IsTreeValid(const GTreeNode* root, bool* valid)
{
    OSAssert(valid != nullptr, "GTreeNode", "IsTreeValid", __LINE__);
    bool unset = false;
    FlagWhenAny(root, &unset, [](const GTreeNode* node) { return node->type == kNodeUnset; });
    if (unset)
        *valid = false;
}

void ContainsVariable(const GTreeNode* root, bool* found)
{
    FlagWhenAny(root, found, [](const GTreeNode* node) { return node->type == kNodeVariable; });
}

void ContainsDataSetFunction(const GTreeNode* root, bool* found) { FlagWhenAny(root, found, IsDataSetFunction); }

// The walk continues with the siblings after a match, so the last match in pre-order wins. It does
// not look below a match. When nothing matches, *found keeps its former content, which is why
// callers set it to null first.
void FindNodeOfType(int32_t code, GTreeNode* root, GTreeNode** found)
{
    if (root == nullptr)
        return;
    if (root->type == code)
    {
        *found = root;
        return;
    }
    for (GTreeNode* child : root->children)
        FindNodeOfType(code, child, found);
}

void CollectNodesOfType(int32_t code, GTreeNode* root, std::vector<GTreeNode*>* nodes)
{
    CollectWhere(root, nodes, [code](const GTreeNode* node) { return node->type == code; });
}

void CollectDataSetFunctionNodes(GTreeNode* root, std::vector<GTreeNode*>* nodes)
{
    CollectWhere(root, nodes, IsDataSetFunction);
}

// Gives at most one node for each coefficient code, in code order. The position in the list is not
// the code's offset: a tree with only the first and third coefficients gives two entries.
void CollectCoefficientNodes(GTreeNode* root, std::vector<GTreeNode*>* nodes)
{
    nodes->clear();
    for (int32_t code = kNodeCoefficient1; code <= kNodeCoefficient6; ++code)
    {
        GTreeNode* found = nullptr;
        FindNodeOfType(code, root, &found);
        if (found != nullptr)
            nodes->push_back(found);
    }
}

namespace
{
// The columns a dataSets or analysis call reads: every column named like the
// column of its first argument; 0 when that is no column.  Kept out of the
// walk so that its frames stay small.
__attribute__((noinline)) void AppendDataSetFunctionColumnIDs(const GTreeNode* node, std::vector<uint32_t>* ids)
{
    const GTreeNode* argument = node->GetChild(0);
    GColumn* column = nullptr;
    if (argument != nullptr && argument->type == kNodeColumn)
        column = dynamic_cast<GColumn*>(FindObjectByID(uint32_t(argument->value)));
    if (column == nullptr)
    {
        // A 0 is added rather than nothing, so the caller can tell that a column reference was not
        // resolved.
        ids->push_back(0);
        return;
    }
    GApplicationBrain* brain = GetAppBrain();
    GDataWorld* world = brain != nullptr ? brain->GetDataWorld() : nullptr;
    OSAssert(world != nullptr, "GTreeNode", "GetColumnIDs", __LINE__);
    const std::vector<uint32_t> named = world->GetColumnIDsNamed(column->GetName());
    ids->insert(ids->end(), named.begin(), named.end());
}
}

// Appends without removing duplicates, so a column used twice is listed twice.
void GetColumnIDs(const GTreeNode* root, std::vector<uint32_t>* ids)
{
    if (root == nullptr)
        return;
    if (root->type == kNodeColumn)
    {
        ids->push_back(uint32_t(root->value));
        return;
    }
    // The walk still goes down into the arguments afterwards, so the argument column's own ID is
    // added as well as those found by name.
    if (IsDataSetFunction(root))
        AppendDataSetFunctionColumnIDs(root, ids);
    for (const GTreeNode* child : root->children)
        GetColumnIDs(child, ids);
}

// Names come out in order of first appearance, each once. Names already in the list count as seen,
// so the names of several trees can be gathered in one list.
void GetCoefficientNames(const GTreeNode* root, std::vector<cppstring>* names)
{
    OSAssert(names != nullptr, "GTreeNode", "GetCoefficientNames", __LINE__);
    if (root == nullptr)
        return;
    if (IsCoefficient(root->type))
    {
        cppstring name = ConvertUTF8ToWide(root->name);
        if (std::find(names->begin(), names->end(), name) == names->end())
            names->push_back(name);
    }
    for (const GTreeNode* child : root->children)
        GetCoefficientNames(child, names);
}

void GetMathConstantNames(const GTreeNode* root, const std::vector<cppstring>& parameterNames,
                          std::vector<cppstring>* names)
{
    OSAssert(names != nullptr, "GTreeNode", "GetMathConstantNames", __LINE__);
    if (root == nullptr)
        return;
    if (root->type == kNodeNumber && !root->name.empty())
    {
        int32_t index = ParameterIndexOfName(root->name);
        if (index >= 0 && size_t(index) < parameterNames.size())
        {
            const cppstring& name = parameterNames[size_t(index)];
            if (std::find(names->begin(), names->end(), name) == names->end())
                names->push_back(name);
        }
        else
            names->push_back(cppstring());
    }
    for (const GTreeNode* child : root->children)
        GetMathConstantNames(child, parameterNames, names);
}

// Gives the rows one node needs by itself, without its children. Zero marks functions that no
// fixed number of neighbouring rows can serve, such as a sum or an integral; smoothing and
// derivatives follow the document's settings at the time of the call.
int32_t GetNodeWindowSize(const GTreeNode* node)
{
    switch (node->type)
    {
    case kNodeSum:
    case kNodeMean:
    case kNodeMedian:
    case kNodeStddev:
    case kNodeMin:
    case kNodeMax:
    case kNodeDataSets:
    case kNodeAnalysis:
    case kNodeIntegral:
    case kNodeDelta:
    case kNodeNumRows:
    case kNodeStep:
    case kNodeStepColumnBased:
    case kNodeRandInt:
    case kNodeRandReal:
    case kNodeSubset:
    case kNodeConstant:
    case kNodeElectrophoresisInterpolate:
        return 0;
    case kNodeSmoothAve:
    case kNodeSmoothSG:
        return int32_t(GetDocumentSmoothingPoints());
    case kNodeDerivative:
    case kNodeDerivativeSG:
    case kNodeSecondDerivative:
    case kNodeSecondDerivativeSG:
        return int32_t(GetDocumentDerivativePoints());
    case kNodeDerivativeTimeShift:
    case kNodeSecondDerivativeTimeShift:
        return 3;
    default:
        return 1;
    }
}

void GetTreeWindowSize(const GTreeNode* root, int32_t* window) { *window = root != nullptr ? TreeWindow(root) : 1; }

void ReplaceColumnID(GTreeNode* root, uint32_t oldID, uint32_t newID)
{
    if (root == nullptr)
        return;
    if (root->type == kNodeColumn && uint32_t(root->value) == oldID)
    {
        root->value = double(newID);
        return;
    }
    for (GTreeNode* child : root->children)
        ReplaceColumnID(child, oldID, newID);
}

// Each node is looked up once by its old index, so a map may swap indices: with 0 to 1 and 1 to 0,
// "z0" becomes "z1" and is not changed back. An index missing from the map is traced and the name
// stays. Values are not touched.
void ChangeConstantIndex(GTreeNode* root, const std::map<int32_t, int32_t>* indexMap)
{
    OSAssert(indexMap != nullptr, "GTreeNode", "ChangeConstantIndex", __LINE__);
    if (root == nullptr)
        return;
    if (root->type == kNodeNumber && !root->name.empty())
    {
        auto found = indexMap->find(ParameterIndexOfName(root->name));
        if (found != indexMap->end())
            root->name = "z" + ConvertWideToUTF8(ConvertLongToString(found->second));
        else
            Trace(L"Bad Constant!", "GTreeNode", "ChangeConstantIndex", __LINE__);
    }
    for (GTreeNode* child : root->children)
        ChangeConstantIndex(child, indexMap);
}

// Turns every coefficient of this name into a number node tied to the user parameter. The
// parameter must already exist in the document, otherwise the node stays a coefficient.
// *replacedCode must come in as -1 and reports the code that was freed.
void ReplaceCoeficientToConstant(GTreeNode* root, const cppstring& parameterName, double parameterValue,
                                 int32_t* replacedCode)
{
    if (root == nullptr)
        return;
    if (IsCoefficient(root->type) && ConvertUTF8ToWide(root->name) == parameterName)
    {
        int32_t index = GetDocumentUserParameterIndex(parameterName);
        if (index >= 0)
        {
            root->name = "z" + ConvertWideToUTF8(ConvertLongToString(index));
            // All nodes with one name must share one coefficient code, as only a single code can
            // be reported back and closed up afterwards.
            OSAssert(*replacedCode == -1 || *replacedCode == root->type, "GTreeNode", "ReplaceCoeficientToConstant",
                     __LINE__);
            *replacedCode = root->type;
            root->type = kNodeNumber;
            root->value = parameterValue;
        }
    }
    for (GTreeNode* child : root->children)
        ReplaceCoeficientToConstant(child, parameterName, parameterValue, replacedCode);
}

void ReplaceCoefficientWithParameter(GTreeNode* root, const cppstring& parameterName, double parameterValue)
{
    int32_t replaced = -1;
    ReplaceCoeficientToConstant(root, parameterName, parameterValue, &replaced);
    // Keeps the coefficient codes without a gap: if the second coefficient became a parameter, the
    // third becomes the second and the fourth the third. The replacement has to come first, so
    // that no node still holds the freed code when the others move down. With -1 nothing was
    // replaced and nothing moves.
    if (replaced != -1)
        DecrementCoefficientsAbove(root, replaced);
}

void DecrementCoefficientsAbove(GTreeNode* root, int32_t code)
{
    if (root == nullptr)
        return;
    if (IsCoefficient(root->type) && root->type > code)
        --root->type;
    for (GTreeNode* child : root->children)
        DecrementCoefficientsAbove(child, code);
}

// --- Text --------------------------------------------------------------------------------

namespace
{
void TraceBadTreeNode() { Trace(L"Bad Node in GetNodeTypeAsString", "GTreeNode", "GetNodeTypeAsString", __LINE__); }

// Relies on the string table holding two runs of function names in the same order, one starting at
// IDSX_sin and one at IDSX_sin_ENGLISH. The distance of a function from IDSX_sin is applied to the
// start of the chosen run, so an entry inserted in only one run shifts the names after it.
cppstring FunctionDisplayName(int32_t code, bool english)
{
    // This name is fetched by its own key and does not depend on the language flag.
    if (code == kNodeTTest)
        return GetStringByKey(L"IDSX_TTest_ENGLISH");
    const int32_t offset = GetStringIndexByKey(GetFunctionNameKey(code)) - GetStringIndexByKey(L"IDSX_sin");
    const int32_t base = GetStringIndexByKey(english ? L"IDSX_sin_ENGLISH" : L"IDSX_sin");
    return GetStringByIndex(uint32_t(base + offset));
}

// For a variable t with a numeric offset of 2.5 the text is (t-2.5). The symbolic form puts the
// name and a suffix from the string table in place of the number.
cppstring VariableText(const GTreeNode* node, bool useTimeOffset, bool symbolicTimeOffset, double timeOffset)
{
    cppstring name = ConvertUTF8ToWide(node->name);
    if (!useTimeOffset)
        return name;
    if (symbolicTimeOffset)
        return L"(" + name + L"-" + name + GetStringByKey(L"IDSX_TIME_OFFSET_T0") + L")";
    std::wostringstream out;
    // The classic locale keeps the decimal separator a point and adds no digit grouping, whatever
    // the global locale is.
    out.imbue(std::locale::classic());
    out << L"(" << name << L"-" << timeOffset << L")";
    return out.str();
}

// A literal is printed from its value, a user parameter by its present name in the document, so
// renaming the parameter shows up without changing the tree. An index past the parameter count
// gives an empty text.
cppstring NodeNumberText(const GTreeNode* node, bool english)
{
    if (node->name.empty())
        return ConvertRealToString(node->value, 3, kRealFormatGeneral, english);
    if (node->name.size() < 2 || node->name[0] != 'z')
    {
        Trace(L"Bad constant in GetNodeTypeAsString: " + ConvertUTF8ToWide(node->name), "GTreeNode",
              "GetNodeTypeAsString", __LINE__);
        return cppstring();
    }
    int32_t index = ParameterIndexOfName(node->name);
    if (index < 0 || size_t(index) >= GetDocumentUserParameterCount())
        return cppstring();
    cppstring name = GetDocumentUserParameterName(size_t(index));
    return english ? ConvertLocalizedTextToEnglish(name) : name;
}

cppstring ColumnText(const GTreeNode* node)
{
    if (node->name.size() < 2)
        return cppstring();
    GColumn* column = dynamic_cast<GColumn*>(FindObjectByID(uint32_t(ParseColumnReferenceID(node->name))));
    if (column == nullptr)
        return cppstring();
    // A token starting with '@' asks for the full name, any other first character for the plain
    // name. The quotes are part of the result.
    return L"\"" + (node->name[0] == '@' ? column->GetFullName() : column->GetName()) + L"\"";
}

bool IsFunctionCode(int32_t type) { return type >= kFirstFunctionNode && type <= kLastFunctionNode; }

bool CannotBeEvaluatedAtOneValue(const GTreeNode* node)
{
    return node->type == kNodeAtan2 || IsNonDifferentiableFunction(node);
}

// Does not look inside a match, so for a mean within a sum the sum is reported. Among siblings the
// last match wins.
void FindModelFunction(const GTreeNode* node, const GTreeNode** found)
{
    if (node == nullptr)
        return;
    if (CannotBeEvaluatedAtOneValue(node))
    {
        *found = node;
        return;
    }
    for (const GTreeNode* child : node->children)
        FindModelFunction(child, found);
}
}

// Gives the text of this node alone. Parentheses and unary minus have no case here because
// GetTreeAsString writes them itself.
cppstring GetNodeTypeAsString(const GTreeNode* node, bool english, bool useTimeOffset, bool symbolicTimeOffset,
                              double timeOffset)
{
    switch (node->type)
    {
    case kNodePlus:
        return L"+";
    case kNodeMinus:
        return L"-";
    case kNodeTimes:
        return L"*";
    case kNodeDivide:
        return L"/";
    case kNodePower:
        return L"^";
    case kNodeVariable:
        return VariableText(node, useTimeOffset, symbolicTimeOffset, timeOffset);
    case kNodeNumber:
        return NodeNumberText(node, english);
    case kNodeColumn:
        return ColumnText(node);
    default:
        break;
    }
    if (IsFunctionCode(node->type))
        return FunctionDisplayName(node->type, english);
    if (IsCoefficient(node->type))
        return ConvertUTF8ToWide(node->name);
    TraceBadTreeNode();
    return cppstring();
}

// Appends to the text, so the caller supplies an empty string for a fresh result. Operators print
// as left, sign, right with no added brackets; grouping appears only where the tree has a
// parentheses node.
void GetTreeAsString(const GTreeNode* node, cppstring& text, bool english, bool useTimeOffset,
                     bool symbolicTimeOffset, double timeOffset)
{
    if (node == nullptr)
        return;
    if (IsOperator(node))
    {
        GetTreeAsString(node->GetChild(0), text, english, useTimeOffset, symbolicTimeOffset, timeOffset);
        text += GetNodeTypeAsString(node, english, useTimeOffset, symbolicTimeOffset, timeOffset);
        GetTreeAsString(node->GetChild(1), text, english, useTimeOffset, symbolicTimeOffset, timeOffset);
    }
    else if (IsFunctionCode(node->type))
    {
        text += GetNodeTypeAsString(node, english, useTimeOffset, symbolicTimeOffset, timeOffset);
        text += L'(';
        for (size_t i = 0; i < node->children.size(); ++i)
        {
            if (i > 0)
                text += L", ";
            GetTreeAsString(node->children[i], text, english, useTimeOffset, symbolicTimeOffset, timeOffset);
        }
        text += L')';
    }
    else if (node->type == kNodeParentheses)
    {
        text += L'(';
        GetTreeAsString(node->GetChild(0), text, english, useTimeOffset, symbolicTimeOffset, timeOffset);
        text += L')';
    }
    else if (node->type == kNodeUnaryMinus)
    {
        text += L'-';
        GetTreeAsString(node->GetChild(0), text, english, useTimeOffset, symbolicTimeOffset, timeOffset);
    }
    else
        text += GetNodeTypeAsString(node, english, useTimeOffset, symbolicTimeOffset, timeOffset);
}

// Leaves *text unchanged when the tree has no such function, so the caller can set it empty first
// and test it afterwards. The name is given in the user's language.
void GetNonDifferentiableFunctionName(const GTreeNode* root, cppstring* text)
{
    const GTreeNode* found = nullptr;
    FindModelFunction(root, &found);
    if (found != nullptr)
        *text = GetNodeTypeAsString(found, false, false, true, 0.0);
}
