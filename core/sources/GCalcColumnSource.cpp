/*
 * Keeps the output column of an equation up to date with its input columns, and turns the
 * calculated-column element of older documents into current sources. The equation text comes
 * first: SetEquation stores it and drops the parsed tree, and EnsureTree parses it again on
 * demand, which also registers the source with its inputs. FilterData recomputes the whole output,
 * FilterAppendedData first tries to compute just the affected tail, and UpdateLiveValue evaluates
 * a single row of current readings; results are broadcast from the output column. Between
 * SetEquation and the next build the tree is null, so code that reads it must build it first or
 * cope with having no inputs.
 */
#include "core/sources/GCalcColumnSource.h"
#include "core/data/GColumnIndex.h"

#include <algorithm>
#include <cmath>
#include <sstream>
#include <unordered_set>

#include "core/app/GApplicationBrain.h"
#include "core/foundation/GAssert.h"
#include "core/sources/GBulkSource.h"
#include "core/foundation/GCharEscapes.h"
#include "core/data/GColumn.h"
#include "core/data/GDataSet.h"
#include "core/data/GDataWorld.h"
#include "core/dialogs/GDialogs.h"
#include "core/app/GDocument.h"
#include "core/math/GEquationPreprocessing.h"
#include "core/math/GExpressionParser.h"
#include "core/sources/GFFTSource.h"
#include "core/objects/GFileIO.h"
#include "core/sources/GHistogramSource.h"
#include "core/math/GMathEngine.h"
#include "core/objects/GMessages.h"
#include "core/objects/GMessenger.h"
#include "core/sources/GSourceServer.h"
#include "core/foundation/GStringTable.h"
#include "core/foundation/GTextUtils.h"
#include "core/foundation/GTrace.h"
#include "core/math/GTreeNode.h"
#include "core/foundation/GUtils.h"

namespace
{


// Each ID once, in order of first appearance.
std::vector<uint32_t> Distinct(const std::vector<uint32_t>& ids)
{
    std::vector<uint32_t> distinct;
    // The set only answers whether an ID was met before; the vector keeps the order, so 7, 3, 7
    // gives 7, 3.
    std::unordered_set<uint32_t> seen;
    for (uint32_t id : ids)
        if (seen.insert(id).second)
            distinct.push_back(id);
    return distinct;
}

bool ContainsDataSetCall(const GTreeNode* tree)
{
    bool found = false;
    ContainsDataSetFunction(tree, &found);
    return found;
}

// The rows on either side of a row a node of this type reads from its
// arguments' rows; -1 for a node that reads whole columns.
int32_t OwnRowReach(int32_t type, uint32_t* longest)
{
    int32_t own = 0;
    // Integer halves of the window: 7 points reach 3 rows to either side of the middle row.
    const int32_t derivativeReach = int32_t(GetDocumentDerivativePoints() / 2);
    const int32_t smoothingReach = int32_t(GetDocumentSmoothingPoints() / 2);
    if ((type >= kNodePlus && type <= kNodeCeil) || (type >= kNodeAnd && type <= kNodeXor))
        own = 0;
    else
        switch (type)
        {
        // These also read nothing but their own row, so they add nothing to the reach.
        case kNodeFloor:
        case kNodeRound:
        case kNodeInteger:
        case kNodeModulo:
        case kNodeMin2:
        case kNodeMax2:
        case kNodeNumber:
        case kNodeColumn:
        case kNodeParentheses:
        case kNodeUnaryMinus:
            own = 0;
            break;
        case kNodeSmoothAve:
        case kNodeSmoothSG:
            // The reach describes a full window. The column must hold at least that many points
            // for the function to work as it does on a long column, which is what longest records.
            own = smoothingReach;
            *longest = std::max(*longest, GetDocumentSmoothingPoints());
            break;
        case kNodeDerivative:
            own = derivativeReach;
            *longest = std::max(*longest, GetDocumentDerivativePoints());
            break;
        case kNodeSecondDerivative:
            // The derivative of the derivative.
            own = 2 * derivativeReach;
            *longest = std::max(*longest, GetDocumentDerivativePoints());
            break;
        case kNodeDerivativeTimeShift:
        case kNodeSecondDerivativeTimeShift:
            // Reads one neighbour on either side, whatever the document's derivative setting, and
            // needs four rows to work as on a long column.
            own = 1;
            *longest = std::max<uint32_t>(*longest, 4);
            break;
        default:
            // A type not listed here counts as reading whole columns. A new node type therefore
            // falls back to the full recompute until its reach is entered above.
            return -1;
        }
    return own;
}

// How many rows on either side of a result row the result depends on, when
// every node of the tree works row by row or on neighbouring rows; -1 when a
// node reads whole columns (or, like the Savitzky-Golay derivatives, the
// column's first spacing).  longest: the column length from which every
// function of the tree works as on a long column.
int32_t RowReach(const GTreeNode* node, uint32_t* longest)
{
    // An absent node reads no rows. Callers that must tell a missing tree from one without reach
    // test for null themselves.
    if (node == nullptr)
        return 0;
    const int32_t own = OwnRowReach(node->type, longest);
    if (own < 0)
        return -1;
    int32_t widest = 0;
    for (const GTreeNode* child : node->children)
    {
        const int32_t reach = RowReach(child, longest);
        // One whole-column function anywhere below spoils the shortcut for the entire tree, so -1
        // is passed straight up.
        if (reach < 0)
            return -1;
        widest = std::max(widest, reach);
    }
    // Reaches add up along a path and the widest argument counts. Smoothing over 5 points (2 rows)
    // of a derivative over 7 points (3 rows) depends on 5 rows to either side.
    return own + widest;
}

void EvaluateInto(const GTreeNode* tree, const std::vector<GColumnInput>& inputs, GTreeValue* result)
{
    EvaluateTree(tree, inputs, result);
}

// The functions over neighbouring rows that close up the rows where an
// argument holds no finite number: they work on the kept rows only.
bool ClosesUpRows(int32_t type)
{
    // The moving average (kNodeSmoothAve) has a reach too but is absent here: its rows stay in
    // place, and SliceRowsOf handles it by plain row arithmetic.
    switch (type)
    {
    case kNodeSmoothSG:
    case kNodeDerivative:
    case kNodeSecondDerivative:
    case kNodeDerivativeTimeShift:
    case kNodeSecondDerivativeTimeShift:
        return true;
    default:
        return false;
    }
}

// Rows of a node over a slice of the inputs that starts at row start:
// from row exact on its values equal those over the whole columns; rows
// before row unchanged kept the values they had before the inputs changed
// from their row changed on.
struct SliceRows
{
    // Both are row numbers of the whole column, not positions in the slice.
    uint32_t exact = 0;
    uint32_t unchanged = 0;
};

// Over one pass of a function that works on the kept rows of its two
// arguments, h of them on either side: a kept row is exact once 2h kept rows
// of exact arguments precede it, unchanged once 2h kept rows of unchanged
// arguments follow it (a window near an end reaches that far).  False when
// the slice holds too few kept rows.
bool KeptRowsPass(const std::vector<double>& a, const std::vector<double>& b, uint32_t start, uint32_t h,
                  uint32_t longest, SliceRows* rows)
{
    // Rows beyond the shorter argument have no partner and are left out.
    const size_t n = std::min(a.size(), b.size());
    // A row counts as kept only when both arguments are finite there; a gap in either one removes
    // the pair.
    const auto keptAt = [&](size_t i) { return std::isfinite(a[i]) && std::isfinite(b[i]); };
    size_t total = 0;
    for (size_t i = 0; i < n; ++i)
        total += keptAt(i) ? 1 : 0;
    // With fewer kept rows the function would treat the slice as a short column, and its values
    // could differ from those over the whole column.
    if (total < std::max<uint32_t>(longest, 4))
        return false;
    const uint32_t need = 2 * h;
    // Besides rejecting rows outside the slice, this keeps the unsigned subtractions below from
    // wrapping.
    if (rows->exact < start || rows->unchanged > start + n || rows->unchanged < rows->exact)
        return false;
    // Walks forward until 2h kept rows are passed. With start and exact at 100 and h of 2, the
    // result is 104; a gap at row 101 moves it to 105.
    size_t i = rows->exact - start;
    for (uint32_t seen = 0; seen < need; ++i)
    {
        if (i >= n)
            return false;
        seen += keptAt(i) ? 1 : 0;
    }
    const uint32_t exact = start + uint32_t(i);
    // The same walk backward from the first changed row: with unchanged at 200, h of 2 and no
    // gaps, the result is 196. It gives up when it would step below the first exact row of the
    // arguments, where the slice says nothing reliable.
    size_t j = rows->unchanged - start;
    for (uint32_t seen = 0; seen < need;)
    {
        if (j == 0 || j - 1 < rows->exact - start)
            return false;
        --j;
        seen += keptAt(j) ? 1 : 0;
    }
    // Written only once both walks have succeeded, so a false return leaves the caller's rows as
    // they were. The new exact row may lie beyond the new unchanged one; the next pass or
    // UpdateAppendedRows turns that down.
    rows->exact = exact;
    rows->unchanged = start + uint32_t(j);
    return true;
}

// The rows of the tree's values over the slice of inputs starting at row
// start, after the inputs changed from row changed on; false when they are
// not known, with never set when no slice would do.
bool SliceRowsOf(const GTreeNode* node, const std::vector<GColumnInput>& inputs, uint32_t start, uint32_t changed,
                 SliceRows* rows, bool* never)
{
    // A leaf is exact from the first row of the slice. A column keeps its values up to the changed
    // row, while a number does not change at all, which kColumnEnd stands for.
    rows->exact = start;
    rows->unchanged = node != nullptr && node->type == kNodeNumber ? kColumnEnd : changed;
    if (node == nullptr || node->type == kNodeNumber || node->type == kNodeColumn)
        return true;
    uint32_t longest = 1;
    const int32_t own = OwnRowReach(node->type, &longest);
    // A longer slice cannot help a function that reads whole columns, so never tells the caller to
    // stop trying.
    if (own < 0)
    {
        *never = true;
        return false;
    }
    // Reset to the neutral value for the minimum taken over the arguments; exact already holds its
    // own neutral value, the slice start.
    rows->unchanged = kColumnEnd;
    for (const GTreeNode* child : node->children)
    {
        SliceRows theirs;
        if (!SliceRowsOf(child, inputs, start, changed, &theirs, never))
            return false;
        // A result row is exact only where every argument is, and unchanged only as long as every
        // argument is: the latest exact row and the earliest changed one win.
        rows->exact = std::max(rows->exact, theirs.exact);
        rows->unchanged = std::min(rows->unchanged, theirs.unchanged);
    }
    // A row-by-row function hands on the rows of its arguments as they are.
    if (own == 0)
        return true;
    if (!ClosesUpRows(node->type))
    {
        // Rows stay in place: the window reaches own rows, twice that near an end.
        const uint32_t reach = 2 * uint32_t(own);
        // The rows are unsigned, so subtracting a larger reach would wrap round to a huge row
        // number.
        if (rows->unchanged < reach)
            return false;
        rows->exact += reach;
        // kColumnEnd is a marker for unchanging arguments and must not be shifted like a row. For
        // a real row and a reach of 2 on either side, exact 100 becomes 104 and unchanged 200
        // becomes 196.
        if (rows->unchanged != kColumnEnd)
            rows->unchanged -= reach;
        return rows->exact <= rows->unchanged;
    }
    // The kept rows are worked out from pairs of two arguments; with another number of them the
    // rows cannot be known from any slice.
    if (node->children.size() != 2)
    {
        *never = true;
        return false;
    }
    // Only the values show where the gaps lie, so both arguments are evaluated over the slice
    // before the kept rows can be counted.
    GTreeValue first, second;
    EvaluateInto(node->children[0], inputs, &first);
    EvaluateInto(node->children[1], inputs, &second);
    if (first.scalar || second.scalar || first.text || second.text)
    {
        *never = true;
        return false;
    }
    // KeptRowsPass needs a row within the slice, so the marker gives way to the first changed row,
    // which is the more cautious answer.
    if (rows->unchanged == kColumnEnd)
        rows->unchanged = changed;
    // A single pass covers everything except the second derivative, whose own reach is twice that
    // of one pass.
    if (node->type != kNodeSecondDerivative)
        return KeptRowsPass(first.values, second.values, start, uint32_t(own), longest, rows);
    // The derivative of the derivative: the kept rows of the first one.
    const uint32_t h = uint32_t(own) / 2;
    if (!KeptRowsPass(first.values, second.values, start, h, longest, rows))
        return false;
    // The first derivative can have gaps of its own, so the second pass counts kept rows in the
    // slopes instead of in the original argument.
    const std::vector<double> slopes = DerivativeColumn(first.values, second.values, GetDocumentDerivativePoints());
    return KeptRowsPass(slopes, second.values, start, h, longest, rows);
}

// Texts that could end the element or read as an escape are stored escaped.
cppstring EquationForStream(const cppstring& text) { return EscapeTagTextIfNeeded(text); }

cppstring EquationFromStream(const cppstring& content)
{
    // Only text holding a numeric escape is unescaped. An equation with a plain ampersand comes
    // back exactly as read.
    return content.find(L"&#") == cppstring::npos ? content : UnescapeCharacters(content);
}

// References parsed as the old ID name the new one (the built-ins of data-set
// calls read the ID from the name).
void RenameColumnReferences(GTreeNode* node, uint32_t oldID, uint32_t newID)
{
    if (node == nullptr)
        return;
    // The name is a leading character, the ID and a full stop. The leading character is kept: with
    // x in that place, x12. becomes x40. when 12 is replaced by 40. A name of a single character
    // carries no ID and is skipped.
    if (node->type == kNodeColumn && node->name.size() > 1 && ParseColumnReferenceID(node->name) == oldID)
        node->name = node->name.substr(0, 1) + std::to_string(newID) + ".";
    for (GTreeNode* child : node->children)
        RenameColumnReferences(child, oldID, newID);
}

// The column IDs the two replacements above may change: the node's value
// and the ID of its name.
void CollectTreeColumnIDs(const GTreeNode* node, std::vector<uint32_t>* ids)
{
    if (node == nullptr)
        return;
    if (node->type == kNodeColumn)
    {
        // The value and the ID in the name can differ, so both are listed. When they agree the ID
        // appears twice, and the list is not made distinct here.
        ids->push_back(uint32_t(node->value));
        if (node->name.size() > 1)
            ids->push_back(ParseColumnReferenceID(node->name));
    }
    for (const GTreeNode* child : node->children)
        CollectTreeColumnIDs(child, ids);
}

// The count is lowered while a tag is read, without announcing anything.
struct StReadingTag
{
    explicit StReadingTag(GStdObject* object) : fObject(object)
    {
        // Lowered by one instead of set to zero, so nested readers of the same object each undo
        // just their own step. The destructor restores the count on every way out of the handler.
        fObject->SetBroadcastEnableCount(fObject->GetBroadcastEnableCount() - 1);
    }
    ~StReadingTag() { fObject->SetBroadcastEnableCount(fObject->GetBroadcastEnableCount() + 1); }
    GStdObject* fObject;
};

void PostDeleteChild(uint32_t parentID, uint32_t childID)
{
    GMessenger record;
    record.TargetID = parentID;
    record.Message = kMsgDeleteChildByID;
    // The message is posted and read later, when a local variable of this function would be gone,
    // so the ID goes on the heap and OwnsData hands it over with the record.
    record.Data = new uint32_t(childID);
    record.OwnsData = true;
    record.PostAsyncMessage("GCalcColumnSource", "DeleteOutputAndSelf", __LINE__);
}
}

GCalcColumnSource::GCalcColumnSource(GStdObject* parent) : GDataFilterSource(kStdTypeSourceCalcColumn, parent)
{
    EnableBroadcasting();
}

GCalcColumnSource::~GCalcColumnSource()
{
    // The source owns its tree; nodes handed out by the collecting functions point into it and do
    // not outlive it.
    DeleteTree(fTree);
    fTree = nullptr;
}

// --- Equation and tree ---------------------------------------------------------------

void GCalcColumnSource::SetEquation(const cppstring& text)
{
    // Nothing is parsed here. Until the next EnsureTree or RebuildTree, GetInputIDs returns an
    // empty list, so a caller that needs the inputs of the old equation must fetch them before
    // this call.
    DeleteTree(fTree);
    fTree = nullptr;
    // The index is dropped wherever the tree is replaced, here and in RebuildTree; code that
    // replaces the tree elsewhere has to do the same.
    GColumnIndex::Drop();
    fEquation = ReplaceAll(text, L", #NAN", GetStringByKey(L"IDSX_BLANK"));
    GDocument* document = GetAppDocument();
    // Only equations from files below these versions have the old separator converted; in newer
    // ones it is left alone as part of the text.
    if (document != nullptr && document->IsFileOlderThanVersion(L"1.3", L"3.4", L"3.4"))
        fEquation = ReplaceAll(fEquation, GetStringByKey(L"IDSX_OLD_SEPARATOR"), GetStringByKey(L"IDSX_SEPARATOR"));
}

uint32_t GCalcColumnSource::GetOutputDataSetID() const
{
    auto* column = dynamic_cast<GColumn*>(FindObjectByID(outputColumnID));
    // 0 stands for an output column that cannot be found. Because the data set is looked up when
    // the tree is built and not when the text is set, a document may give the equation before the
    // output column's ID, as WriteToXMBLStream does.
    return column != nullptr ? column->GetParentID() : 0;
}

void GCalcColumnSource::EnsureTree()
{
    // An equation that does not parse leaves the tree null and is tried again at the next call, so
    // callers still have to test for null afterwards.
    if (fTree == nullptr)
        RebuildTree();
}

void GCalcColumnSource::RebuildTree()
{
    DeleteTree(fTree);
    // The preprocessing works on a copy, so fEquation stays as it was set.
    cppstring text = fEquation;
    fTree = ParseExpression(PreprocessEquation(text, GetOutputDataSetID()));
    GColumnIndex::Drop();
    // Done on every build because a new tree may name columns that do not yet send their messages
    // here.
    RegisterWithInputs();
}

void GCalcColumnSource::RegisterWithInputs()
{
    for (uint32_t id : Distinct(GetInputIDs()))
        if (auto* column = dynamic_cast<GColumn*>(FindObjectByID(id)))
        {
            column->AddBroadcastTo(GetID());
            // The data set is listened to as well, since renaming it changes the full names used
            // in the equation without any change to the column itself.
            if (GStdObject* dataSet = column->GetParent())
                dataSet->AddBroadcastTo(GetID());
        }
}

std::vector<uint32_t> GCalcColumnSource::GetInputIDs()
{
    std::vector<uint32_t> ids;
    // Without a tree there are no inputs; this does not build one, so callers decide whether to
    // call EnsureTree first.
    if (fTree == nullptr)
        return ids;
    GetColumnIDs(fTree, &ids);
    std::vector<GTreeNode*> calls;
    // A data-set call depends on more than the column it names: every column the data world lists
    // under that name becomes an input. The list changes as data sets come and go, which Message
    // answers by registering again.
    CollectDataSetFunctionNodes(fTree, &calls);
    GApplicationBrain* brain = GetAppBrain();
    GDataWorld* world = brain != nullptr ? brain->GetDataWorld() : nullptr;
    for (GTreeNode* call : calls)
    {
        std::vector<GTreeNode*> references;
        CollectNodesOfType(kNodeColumn, call, &references);
        // The node's value is the current ID (its name keeps the one it was
        // parsed with, which a remap leaves behind).
        for (GTreeNode* reference : references)
            if (auto* column = dynamic_cast<GColumn*>(FindObjectByID(uint32_t(reference->value))))
                if (world != nullptr)
                {
                    const std::vector<uint32_t> named = world->GetColumnIDsNamed(column->GetName());
                    ids.insert(ids.end(), named.begin(), named.end());
                }
    }
    // May hold the same ID more than once, for instance a column named directly and again through
    // a data-set call. Callers that must handle a column once pass the list through Distinct.
    return ids;
}

std::vector<uint32_t> GCalcColumnSource::GetOutputIDs() { return std::vector<uint32_t>{outputColumnID}; }

uint32_t GCalcColumnSource::GetIncrementalWindow()
{
    std::vector<uint32_t> visitedSources;
    return GetIncrementalWindow(visitedSources);
}

// A source met again (a cycle, or two paths to it) is not walked twice.
uint32_t GCalcColumnSource::GetIncrementalWindow(std::vector<uint32_t>& visitedSources)
{
    // Entered before the upstream columns are followed, so that a path leading back here finds the
    // source already listed.
    visitedSources.push_back(GetID());
    int32_t own = 0;
    GetTreeWindowSize(fTree, &own);
    uint32_t window = own > 0 ? uint32_t(own) : 0;
    // 0 means that no window bounds the effect of a change. AnnounceColumnRows then reports the
    // whole output as changed.
    if (window == 0)
        return 0;
    std::vector<uint32_t> upstream;
    CollectUpstreamColumnIDs(upstream);
    for (uint32_t id : upstream)
    {
        auto* column = dynamic_cast<GColumn*>(FindObjectByID(id));
        auto* source = column != nullptr ? dynamic_cast<GCalcColumnSource*>(column->GetDataSource()) : nullptr;
        // Columns that are typed, measured or made by another kind of source add no window.
        if (source == nullptr || ContainsID(visitedSources, source->GetID()))
            continue;
        const uint32_t theirs = source->GetIncrementalWindow(visitedSources);
        // One unbounded source upstream makes the whole chain unbounded.
        if (theirs == 0)
            return 0;
        // The widest window counts, not the sum: 3 here and 7 upstream give 7.
        window = std::max(window, theirs);
    }
    return window;
}

// --- Recomputes ----------------------------------------------------------------------

bool GCalcColumnSource::CollectInputs(std::vector<GColumnInput>* inputs)
{
    for (uint32_t id : Distinct(GetInputIDs()))
    {
        auto* column = dynamic_cast<GColumn*>(FindObjectByID(id));
        // A missing column stops the collection with the earlier inputs already in the list. The
        // callers drop that list and leave the output as it is.
        if (column == nullptr)
            return false;
        GColumnInput input;
        input.columnID = id;
        // With gaps kept, a position in the list is a row number; without them, later values may
        // move up. UpdateAppendedRows depends on row numbers and refuses to work when wantNaNs is
        // off. An empty column still goes in, with no values, so its ID can be found.
        if (column->GetCellCount() > 0)
            input.values = wantNaNs ? column->GetValuesWithGaps() : column->GetValidValues();
        inputs->push_back(std::move(input));
    }
    return true;
}

void GCalcColumnSource::FilterData(void*)
{
    EnsureTree();
    if (fTree == nullptr)
        return;
    auto* output = dynamic_cast<GColumn*>(FindObjectByID(outputColumnID));
    if (output == nullptr)
        return;
    // Silences the output while its cells are written, so that listeners get one message at the
    // end instead of one for each cell. Every return below has to raise the count again.
    output->SetBroadcastEnableCount(0);
    std::vector<GColumnInput> inputs;
    if (!CollectInputs(&inputs))
    {
        output->SetBroadcastEnableCount(1);
        return;
    }
    GTreeValue result;
    EvaluateInto(fTree, inputs, &result);
    if (result.scalar)
    {
        // A scalar result replaces the whole column with a single cell in row 0.
        output->ClearCells(true);
        output->SetValueAt(0, result.number);
    }
    else if (result.text)
    {
        for (size_t i = 0; i < result.texts.size(); ++i)
            output->SetTextAt(uint32_t(i), result.texts[i]);
        // Old cells are overwritten in place and only the surplus goes: 5 results over 8 cells
        // leave rows 0 to 4.
        output->DeleteCells(uint32_t(result.texts.size()), kColumnEnd);
    }
    else
    {
        for (size_t i = 0; i < result.values.size(); ++i)
            output->SetValueAt(uint32_t(i), result.values[i]);
        output->DeleteCells(uint32_t(result.values.size()), kColumnEnd);
    }
    // Raised before the broadcast, which would otherwise be made with broadcasting still switched
    // off.
    output->SetBroadcastEnableCount(1);
    output->Broadcast(kMsgCellsChanged, output);
}

namespace
{
// The announced rows of a column result of n values after rows F..L of an
// input changed, for the window w of the output.
void AnnounceColumnRows(AppendedRowsRecord* record, uint32_t window, int32_t first, int32_t last, uint32_t n,
                        uint32_t outputCells)
{
    // The window rounded up to a half on either side: 0 gives 0, 1 and 2 give 1, 5 gives 3 and 7
    // gives 4.
    const uint32_t h = (window + 1) / 2;
    if (h == 0)
    {
        // A first and last row of -1 announce that the whole output may have changed.
        record->firstRow = -1;
        record->lastRow = -1;
        record->appendedOnly = 0;
    }
    else if (h > 1)
    {
        record->appendedOnly = 0;
        // A whole input changed: so did the whole output.
        if (first < 0 || h > uint32_t(first))
        {
            record->firstRow = -1;
            record->lastRow = -1;
            return;
        }
        // With a window of 5, changed input rows 100 to 104 are announced as 97 to 107, or as 97
        // to 104 when the output has 105 cells.
        record->firstRow = int32_t(uint32_t(first) - h);
        // Added in 64 bits, as the sum could pass the largest 32-bit row before it is cut back to
        // the last cell.
        int64_t lastRow = int64_t(last) + int64_t(h);
        if (outputCells > 0 && lastRow > int64_t(outputCells) - 1)
            lastRow = int64_t(outputCells) - 1;
        record->lastRow = int32_t(lastRow);
    }
    else
    {
        record->appendedOnly = 1;
        // n must be at least 1, or n - 1 would wrap; both callers see to that. A negative first
        // row, or one beyond the result, announces all rows from 0 to n - 1.
        if (first < 0 || uint32_t(first) > n - 1)
        {
            record->firstRow = 0;
            record->lastRow = int32_t(n - 1);
        }
        else
        {
            record->firstRow = first;
            record->lastRow = last;
        }
    }
}
}

// After rows were appended, rows of the output whose window holds no changed
// row keep their values: only the rows from there on are computed again,
// from a slice of the inputs reaching back far enough that they come out as
// over the whole columns (the windows of functions that close up gaps count
// kept rows).  False, with nothing written, when that would not give exactly
// what the whole columns give.
bool GCalcColumnSource::UpdateAppendedRows(GColumn* output, const AppendedRowsRecord* range)
{
    uint32_t longest = 1;
    const int32_t signedReach = fTree != nullptr ? RowReach(fTree, &longest) : -1;
    // The shortcut needs a tree of bounded reach, inputs whose positions are row numbers, and a
    // proper range. Otherwise the caller recomputes everything.
    if (signedReach < 0 || !wantNaNs || range->firstRow < 0 || range->lastRow < range->firstRow)
        return false;
    const uint32_t reach = uint32_t(signedReach);
    std::vector<GColumn*> columns;
    // Ends up as the length of the shortest input, beyond which the slice is not read.
    uint32_t rows = kColumnEnd;
    for (uint32_t id : Distinct(GetInputIDs()))
    {
        auto* column = dynamic_cast<GColumn*>(FindObjectByID(id));
        if (column == nullptr)
            return false;
        columns.push_back(column);
        rows = std::min(rows, column->GetCellCount());
    }
    // The rows below the first recomputed one are final only when they were
    // computed from columns long enough for every function to work as on a
    // long column; so must the slice be.
    const uint32_t kept = output->GetCellCount();
    // For a lone 7-point derivative, longest is 7 and reach 3, so the output must already hold 7 +
    // 6 + 1 = 14 rows.
    const uint64_t enough = uint64_t(std::max<uint32_t>(longest, 4)) + 2 * uint64_t(reach) + 1;
    // An output longer than the shortest input means that rows have to go, which is left to the
    // full recompute.
    if (columns.empty() || kept > rows || kept < enough)
        return false;
    // Rows the output does not have yet must be computed too, even if the reported range starts
    // further down.
    const uint32_t changed = std::min(uint32_t(range->firstRow), kept);
    AppendedRowsRecord record;
    record.columnID = int32_t(outputColumnID);
    if (changed >= rows)
    {
        // An input grew past the shortest one: no row of the output changes.
        AnnounceColumnRows(&record, GetIncrementalWindow(), range->firstRow, range->lastRow, rows, kept);
        output->Broadcast(kMsgRowsAppended, &record);
        return true;
    }
    // A slice reaching back twice as far each time, until its rows are known
    // to be exact back to the first changed one.
    uint64_t back = 4 * enough;
    for (;;)
    {
        const uint32_t sliceStart = back < changed ? uint32_t(changed - back) : 0;
        // A slice from row 0 would be the whole column, with nothing saved. This also ends the
        // loop: back doubles each time round until it reaches the changed row.
        if (sliceStart == 0)
            return false;
        std::vector<GColumnInput> inputs;
        for (GColumn* column : columns)
        {
            GColumnInput input;
            input.columnID = column->GetID();
            // All inputs are cut to the same rows, so position 0 of each is row sliceStart and the
            // rows stay side by side.
            input.values = column->GetValuesWithGapsInRange(sliceStart, rows);
            inputs.push_back(std::move(input));
        }
        SliceRows sliceRows;
        bool never = false;
        const bool known = SliceRowsOf(fTree, inputs, sliceStart, changed, &sliceRows, &never);
        if (never)
            return false;
        // Every row from the first one written must be exact. If the slice starts too late for
        // that, or holds too few kept rows, one reaching further back may still do.
        if (!known || sliceRows.exact > std::min(sliceRows.unchanged, changed))
        {
            back *= 2;
            continue;
        }
        GTreeValue result;
        EvaluateInto(fTree, inputs, &result);
        // Gaps at the end of a closed-up result leave it short.
        const uint64_t end = uint64_t(sliceStart) + result.values.size();
        // A result ending before the old last row would leave outdated cells behind it, so the
        // full recompute takes over; nothing has been written so far.
        if (result.scalar || result.text || end > rows || end < kept)
            return false;
        // Rows before this one keep their values, and rows from here on are exact in the slice, so
        // the old and new parts join without a seam.
        const uint32_t first = std::min(sliceRows.unchanged, changed);
        for (uint32_t row = first; row < uint32_t(end); ++row)
            output->SetValueAt(row, result.values[row - sliceStart]);
        // Called after the writing, so that the cell count limiting the announced rows includes
        // the new ones.
        AnnounceColumnRows(&record, GetIncrementalWindow(), range->firstRow, range->lastRow, rows,
                           output->GetCellCount());
        // Rows closed up over gaps may reach further back than the window.
        if (record.firstRow > int32_t(first))
        {
            record.firstRow = int32_t(first);
            record.appendedOnly = 0;
        }
        output->Broadcast(kMsgRowsAppended, &record);
        return true;
    }
}

void GCalcColumnSource::FilterAppendedData(const AppendedRowsRecord* range)
{
    EnsureTree();
    if (fTree == nullptr)
        return;
    auto* output = dynamic_cast<GColumn*>(FindObjectByID(outputColumnID));
    if (output == nullptr)
        return;
    // True means that the rows were written and announced, or that none had to change. False means
    // that nothing was touched, so the full recompute below starts from the old state.
    if (range != nullptr && UpdateAppendedRows(output, range))
        return;
    std::vector<GColumnInput> inputs;
    if (!CollectInputs(&inputs))
        return;
    GTreeValue result;
    EvaluateInto(fTree, inputs, &result);
    AppendedRowsRecord record;
    record.columnID = int32_t(outputColumnID);
    record.appendedOnly = 1;
    if (result.scalar)
    {
        output->ClearCells(true);
        output->SetValueAt(0, result.number);
    }
    else if (result.text)
    {
        output->ClearCells(true);
        const size_t n = result.texts.size();
        if (n > 0)
        {
            // The cells are made in one step and then filled, after the old ones were cleared.
            output->AppendEmptyCells(uint32_t(n));
            for (size_t i = 0; i < n; ++i)
                output->SetTextAt(uint32_t(i), result.texts[i]);
            record.lastRow = int32_t(n - 1);
        }
    }
    else
    {
        // Written over the cells in place, so struck-out rows stay struck
        // out; the cells beyond the result go silently.
        const uint32_t n = uint32_t(result.values.size());
        // The count is saved and put back, not set to 1, so an output that was silent before the
        // call stays silent.
        const int count = output->GetBroadcastEnableCount();
        output->SetBroadcastEnableCount(0);
        for (uint32_t i = 0; i < n; ++i)
            output->SetValueAt(i, result.values[i]);
        output->DeleteCells(n, kColumnEnd);
        output->SetBroadcastEnableCount(count);
        if (n > 0)
        {
            // Without a range the rows are taken as -1, which makes AnnounceColumnRows report the
            // whole result.
            const int32_t first = range != nullptr ? range->firstRow : -1;
            const int32_t last = range != nullptr ? range->lastRow : -1;
            AnnounceColumnRows(&record, GetIncrementalWindow(), first, last, n, output->GetCellCount());
        }
    }
    output->Broadcast(kMsgRowsAppended, &record);
}

void GCalcColumnSource::UpdateLiveValue(const LiveValueRecord* received)
{
    auto* output = dynamic_cast<GColumn*>(FindObjectByID(outputColumnID));
    if (output == nullptr || received == nullptr)
        return;
    std::vector<GColumnInput> inputs;
    for (uint32_t id : Distinct(GetInputIDs()))
    {
        auto* column = dynamic_cast<GColumn*>(FindObjectByID(id));
        if (column == nullptr)
            return;
        GColumnInput input;
        input.columnID = id;
        // Every input is a column of one row holding its current reading, so the ordinary
        // evaluation of the tree yields the live value.
        input.values.push_back(column->GetCachedValue());
        inputs.push_back(std::move(input));
    }
    EnsureTree();
    GTreeValue result;
    EvaluateInto(fTree, inputs, &result);
    // Either a scalar or the first row serves as the reading. A text or an empty result has no
    // number to show, so nothing is stored or announced.
    if (result.scalar)
        output->SetCachedValue(result.number);
    else if (!result.text && !result.values.empty())
        output->SetCachedValue(result.values.front());
    else
        return;
    LiveValueRecord record;
    record.value = output->GetCachedValue();
    record.rawValue = 0.0;
    record.sourceID = 0;
    record.channel = received->channel;
    record.columnID = int32_t(outputColumnID);
    // A calculated column built on this one receives the same message and updates its own reading,
    // so live values travel down a chain. The channel is passed on from the reading that set it
    // off.
    output->Broadcast(kMsgLiveValue, &record);
}

void GCalcColumnSource::DependentObjectDeleted(uint32_t id)
{
    std::vector<uint32_t> ids;
    GetColumnIDs(fTree, &ids);
    // Only columns the tree itself refers to take the output down with them. One that was an input
    // merely because its name matched a data-set call does not; the deletion message leads to a
    // recompute instead.
    if (ContainsID(ids, id))
        DeleteOutputAndSelf();
}

// Deferred: this runs inside the destructor of the deleted input.
void GCalcColumnSource::DeleteOutputAndSelf()
{
    auto* output = dynamic_cast<GColumn*>(FindObjectByID(outputColumnID));
    // An output without a parent has nobody to ask for its deletion; the source still removes
    // itself.
    if (output != nullptr && output->GetParent() != nullptr)
        PostDeleteChild(output->GetParent()->GetID(), outputColumnID);
    DeleteSelf();
}

// --- Messages ------------------------------------------------------------------------

void GCalcColumnSource::CollectRemapIDs(std::vector<uint32_t>* ids) const
{
    GDataFilterSource::CollectRemapIDs(ids);
    // Has to list every ID that RemapColumnID may change: the output column and the references in
    // the tree.
    ids->push_back(outputColumnID);
    CollectTreeColumnIDs(fTree, ids);
}

int GCalcColumnSource::Message(int message, void* data)
{
    switch (message)
    {
    case kMsgDebugDump:
        DebugTrace();
        return 0;
    case kMsgColumnOptionsChanged:
    case kMsgDataObjectNameChanged:
        OSAssert(data != nullptr, "GCalcColumnSource", "Message", __LINE__);
        HandleRename(static_cast<GStdObject*>(data)->GetID());
        return 0;
    case kMsgNewDataObjects:
    case kMsgObjectDeleted:
        // Only a data-set call can gain or lose inputs this way. The new columns are registered
        // before the recompute so that their later changes arrive here as well.
        if (ContainsDataSetCall(fTree))
        {
            RegisterWithInputs();
            FilterData(nullptr);
        }
        return GDataFilterSource::Message(message, data);
    case kMsgColumnDataProcessed:
    case kMsgUndoRestored:
        FilterData(nullptr);
        return 0;
    case kMsgLiveValue:
        UpdateLiveValue(static_cast<const LiveValueRecord*>(data));
        return 0;
    case kMsgUserParameterInUse:
    {
        OSAssert(data != nullptr, "GCalcColumnSource", "Message", __LINE__);
        auto* use = static_cast<GUserParameterUse*>(data);
        if (IsUsingConstant(use->name))
            use->used = true;
        return 0;
    }
    case kMsgUserParametersReindexed:
        OSAssert(data != nullptr, "GCalcColumnSource", "Message", __LINE__);
        ReindexUserParameters(*static_cast<const std::vector<int32_t>*>(data));
        return 0;
    case kMsgRemapID:
    {
        // The base class handles its own IDs first, then the output and the tree follow; the base
        // class's result is what the sender gets.
        const int result = GDataFilterSource::Message(message, data);
        RemapColumnID(static_cast<const GObjectIDPair*>(data));
        return result;
    }
    case kMsgUserParametersChanged:
        OSAssert(data != nullptr, "GCalcColumnSource", "Message", __LINE__);
        HandleMathConstantsChange(*static_cast<const std::vector<GUserParameter>*>(data));
        return 0;
    default:
        return GDataFilterSource::Message(message, data);
    }
}

void GCalcColumnSource::DebugTrace()
{
    GDataFilterSource::DebugTrace();
    Trace(L"    Equation: " + fEquation + L"\r", nullptr, nullptr, -1);
}

// --- Upkeep ---------------------------------------------------------------------------

cppstring GCalcColumnSource::GetStoredEquation() const
{
    cppstring text;
    // Written from the tree and not from fEquation, so remapped IDs and changed parameter indices
    // show in the text. The callers make sure that there is a tree.
    GetTreeAsString(fTree, text, true, false, true, 0.0);
    return text;
}

void GCalcColumnSource::RemapColumnID(const GObjectIDPair* pair)
{
    // An ID of 0 stands for no object and is not replaced.
    if (pair == nullptr || pair->oldID == 0)
        return;
    if (pair->oldID == outputColumnID)
        outputColumnID = pair->newID;
    // Both the value and the name of a reference are changed: evaluation goes by the value, while
    // data-set calls read the ID from the name. fEquation is untouched, as the saved text is
    // written from the tree.
    ReplaceColumnID(fTree, pair->oldID, pair->newID);
    RenameColumnReferences(fTree, pair->oldID, pair->newID);
}

void GCalcColumnSource::HandleRename(uint32_t renamedID)
{
    const cppstring quote = L"\"";
    const cppstring blank = GetStringByKey(L"IDSX_BLANK");
    const cppstring separator = GetStringByKey(L"IDSX_SEPARATOR");
    cppstring work = fEquation;
    // Fetched before the first SetEquation below, which drops the tree the list is read from.
    const std::vector<uint32_t> inputs = GetInputIDs();
    if (inputs.empty())
        return;
    for (uint32_t id : inputs)
        if (auto* data = dynamic_cast<GTLXData*>(FindObjectByID(id)))
        {
            // Quoted names that still belong to an input are taken out of the working copy. What
            // remains in quotes matches no current name, so it is taken for the old name of the
            // renamed object.
            work = ReplaceAll(work, quote + data->GetFullName() + quote, blank);
            work = ReplaceAll(work, quote + data->GetName() + quote, blank);
        }
    GStdObject* renamed = FindObjectByID(renamedID);
    auto* column = dynamic_cast<GTLXData*>(renamed);
    auto* dataSet = dynamic_cast<GDataSet*>(renamed);
    size_t from = 0;
    for (;;)
    {
        const size_t open = work.find(L'"', from);
        if (open == cppstring::npos)
            break;
        const size_t close = work.find(L'"', open + 1);
        if (close == cppstring::npos)
            break;
        const cppstring stale = work.substr(open, close - open + 1);
        const size_t separatorAt = separator.empty() ? cppstring::npos : stale.find(separator);
        cppstring replacement;
        if (separatorAt == cppstring::npos)
        {
            if (column != nullptr)
                replacement = quote + column->GetName() + quote;
        }
        else if (column != nullptr)
            replacement = quote + column->GetFullName() + quote;
        else if (dataSet != nullptr)
            replacement = quote + dataSet->GetName() + stale.substr(separatorAt);
        // Only fEquation changes; the search goes on in the working copy, whose positions stay
        // valid whatever the length of the new name.
        SetEquation(ReplaceAll(fEquation, stale, replacement));
        from = close + 1;
    }
    EnsureTree();
    // A plain reference keeps its values when a name changes. A data-set call picks its columns by
    // name, so a rename can change its result.
    if (ContainsDataSetCall(fTree))
        FilterData(nullptr);
}

bool GCalcColumnSource::IsUsingConstant(const cppstring& name)
{
    GDocument* document = GetAppDocument();
    OSAssert(document != nullptr, "GCalcColumnSource", "IsUsingConstant", __LINE__);
    EnsureTree();
    std::vector<cppstring> parameterNames;
    // The order matters: constants in the tree are indices into this list, and the names are
    // looked up by position.
    for (const GUserParameter& parameter : document->UserParameters)
        parameterNames.push_back(parameter.Name);
    std::vector<cppstring> used;
    GetMathConstantNames(fTree, parameterNames, &used);
    return std::find(used.begin(), used.end(), name) != used.end();
}

void GCalcColumnSource::ReindexUserParameters(const std::vector<int32_t>& oldIndices)
{
    // Built first: before the first recompute there would be no tree to
    // write the equation from.
    EnsureTree();
    if (fTree == nullptr)
        return;
    std::map<int32_t, int32_t> indexMap;
    // Position p of the list holds the index that parameter p had before. The list 2, 0, 1
    // therefore maps 2 to 0, 0 to 1 and 1 to 2.
    for (size_t position = 0; position < oldIndices.size(); ++position)
        indexMap[oldIndices[position]] = int32_t(position);
    ChangeConstantIndex(fTree, &indexMap);
    // The text is written from the changed tree before SetEquation deletes that tree, and the last
    // step parses it again.
    SetEquation(PrepareEquationText(GetStoredEquation()));
    EnsureTree();
}

void GCalcColumnSource::HandleMathConstantsChange(const std::vector<GUserParameter>& oldParameters)
{
    GDocument* document = GetAppDocument();
    OSAssert(document != nullptr, "GCalcColumnSource", "HandleMathConstantsChange", __LINE__);
    std::vector<cppstring> oldNames;
    for (const GUserParameter& parameter : oldParameters)
        oldNames.push_back(parameter.Name);
    std::vector<cppstring> used;
    // The tree still holds indices into the old list, so the names must be looked up there and not
    // in the document's current parameters.
    GetMathConstantNames(fTree, oldNames, &used);
    std::vector<cppstring> newNames;
    for (const GUserParameter& parameter : document->UserParameters)
        newNames.push_back(parameter.Name);
    std::map<int32_t, int32_t> indexMap;
    for (const cppstring& name : used)
    {
        // A parameter that still exists under its name needs no replacement.
        if (std::find(newNames.begin(), newNames.end(), name) != newNames.end())
            continue;
        const cppstring instructions =
            ReplaceAll(GetStringByKey(L"IDSX_REPLACE_CALC_PARAMETER_INSTRUCTIONS"),
                       GetStringByKey(L"IDSX_REPLACE_CALC_PARAMETER_INSTRUCTIONS_SUB"), name);
        std::vector<int32_t> chosen;
        std::vector<cppstring> offered = newNames;
        if (newNames.empty() || !OSSelectNamesDialog(offered, 32, true, fEquation, instructions, &chosen, nullptr))
        {
            // With no parameter to offer, or the dialog cancelled, the equation cannot be computed
            // any more, so the column goes. Replacements chosen earlier in this loop are dropped
            // with it, as the tree has not been changed yet.
            DeleteOutputAndSelf();
            return;
        }
        const auto found = std::find(oldNames.begin(), oldNames.end(), name);
        OSAssert(found != oldNames.end() && !chosen.empty(), "GCalcColumnSource", "HandleMathConstantsChange",
                 __LINE__);
        // Maps the position in the old list to the one picked among the offered names. Removing
        // the second of the old parameters and picking the first new one gives 1 to 0.
        indexMap[int32_t(found - oldNames.begin())] = chosen.front();
    }
    if (!indexMap.empty())
    {
        ChangeConstantIndex(fTree, &indexMap);
        SetEquation(PrepareEquationText(GetStoredEquation()));
    }
    // Built anew even when nothing was replaced, because the indices in the tree belong to the old
    // list; the recompute follows as parameter values may have changed too.
    RebuildTree();
    FilterData(nullptr);
}

void GCalcColumnSource::GetRelativeDependentIDs(std::vector<uint32_t>* ids)
{
    GApplicationBrain* brain = GetAppBrain();
    OSAssert(brain != nullptr && brain->GetDataWorld() != nullptr && ids != nullptr, "GCalcColumnSource",
             "GetRelativeDependentIDs", __LINE__);
    GDataWorld* world = brain->GetDataWorld();
    GDataSet* dataSet = world->GetDataSetByID(GetOutputDataSetID());
    if (dataSet == nullptr)
        return;
    const cppstring quote = L"\"";
    for (uint32_t id : world->GetColumnIDs())
    {
        GColumn* column = world->GetColumn(id);
        if (column == nullptr)
            continue;
        // The quotes belong to the search, so a column named Force is not found inside "Force 2".
        if (fEquation.find(quote + column->GetName() + quote) == cppstring::npos &&
            fEquation.find(quote + column->GetFullName() + quote) == cppstring::npos)
            continue;
        // The equation may name a column of another data set; what is listed is the column of the
        // same name in the output's own data set, if there is one.
        GColumn* own = dataSet->FindColumnByName(column->GetName());
        if (own == nullptr || ContainsID(*ids, own->GetID()))
            continue;
        ids->push_back(own->GetID());
        // Only a newly listed column is followed: a cycle ends.
        if (auto* source = dynamic_cast<GCalcColumnSource*>(own->GetDataSource()))
            source->GetRelativeDependentIDs(ids);
    }
}

uint32_t FindCircularInput(uint32_t columnID, const std::vector<uint32_t>& candidateIDs)
{
    for (uint32_t candidate : candidateIDs)
    {
        // A column that names itself is the shortest circle and returns its own ID.
        if (candidate == columnID)
            return columnID;
        auto* column = dynamic_cast<GColumn*>(FindObjectByID(candidate));
        auto* source = column != nullptr ? dynamic_cast<GDataFilterSource*>(column->GetDataSource()) : nullptr;
        // Any kind of filter source is asked, not just calculated columns, since a circle can run
        // through other computed columns too. The first offending candidate is returned, and 0
        // means there is none.
        if (source != nullptr && !source->IsFreeOfCircularInputs(std::vector<uint32_t>{columnID}))
            return candidate;
    }
    return 0;
}

// --- Document stream -----------------------------------------------------------------

void GCalcColumnSource::WriteToXMBLStream(std::wostream* stream)
{
    OSAssert(stream != nullptr, "GCalcColumnSource", "WriteToXMBLStream", __LINE__);
    if (stream == nullptr)
        return;
    // Builds the tree so that the equation is saved in its stored form even if nothing has been
    // computed yet.
    EnsureTree();
    WriteStartTag(stream, kTagCalcColumnSource2, true);
    // Goes straight to GStdObject, and ProcessTag hands the tags it does not know to the same
    // class; the two have to stay in step.
    GStdObject::WriteToXMBLStream(stream);
    // An equation that does not parse is kept as it was typed.
    const cppstring equation = fTree != nullptr ? GetStoredEquation() : NormalizeExpressionText(fEquation);
    WriteValueTag(stream, kTagCalcEquation, EquationForStream(equation));
    WriteValueTag(stream, kTagCalcOutColumnID, ConvertUnsignedLongToString(outputColumnID));
    WriteFlagTag(stream, kTagCalcWantNANs, wantNaNs);
    WriteEndTag(stream, kTagCalcColumnSource2, true);
}

bool GCalcColumnSource::ProcessTag(GFileIO* reader, int tag)
{
    StReadingTag reading(this);
    OSAssert(reader != nullptr, "GCalcColumnSource", "ProcessTag", __LINE__);
    bool handled = true;
    switch (tag)
    {
    case kTagCalcWantNANs:
        // Only the number 1 switches the gaps on; other content reads as off.
        wantNaNs = ConvertStringToInt(reader->GetTagContent(tag)) == 1;
        break;
    case kTagCalcEquation:
        // Unescaping comes first, so that the preparation sees the equation as it was before
        // EquationForStream escaped it. No tree is built yet, as the columns named may still be
        // unread.
        SetEquation(PrepareEquationText(EquationFromStream(reader->GetTagContent(tag))));
        break;
    case kTagCalcOutColumnID:
        outputColumnID = uint32_t(ConvertStringToInt(reader->GetTagContent(tag)));
        break;
    default:
        handled = GStdObject::ProcessTag(reader, tag);
        break;
    }
    return handled;
}

// --- The older element -----------------------------------------------------------------

G3_0CalcColumnSource::G3_0CalcColumnSource() : GStdObject(kStdType3_0CalcColumnSource, nullptr)
{
    SetStdType(kStdTypeSourceCalcColumn);
}

G3_0CalcColumnSource::~G3_0CalcColumnSource() = default;

bool G3_0CalcColumnSource::ProcessTag(GFileIO* reader, int tag)
{
    StReadingTag reading(this);
    OSAssert(reader != nullptr, "GCalcColumnSource", "ProcessTag", __LINE__);
    bool handled = true;
    switch (tag)
    {
    case kTagFilterPipeFitterType:
        fitterType = ConvertStringToInt(reader->GetTagContent(tag));
        break;
    case kTagDataPipe:
    {
        cppstring content = reader->GetTagContent(tag);
        // Done before splitting, so that the lines come out alike whichever line ending the file
        // uses.
        OSNormalizeLineEndings(content);
        std::wistringstream lines(content);
        cppstring line;
        DataPipe pipe;
        // The first line is the rest of the start tag's line.
        ReadTextLine(lines, line);
        // The second line holds the inputs and the third the outputs. A missing line leaves its
        // list empty, and the pipe is stored all the same.
        if (ReadTextLine(lines, line))
            pipe.inputIDs = ParseIDVector(line);
        if (ReadTextLine(lines, line))
            pipe.outputIDs = ParseIDVector(line);
        dataPipes.push_back(std::move(pipe));
        break;
    }
    case kTagCalcExpression:
        expression = reader->GetTagContent(tag);
        break;
    case kTagFilterOutputDataSetID:
        outputDataSetID = uint32_t(ConvertStringToInt(reader->GetTagContent(tag)));
        break;
    default:
        handled = GStdObject::ProcessTag(reader, tag);
        break;
    }
    return handled;
}

namespace
{
void CreateCalcColumnSources(G3_0CalcColumnSource* older, GSourceServer* server)
{
    for (const G3_0CalcColumnSource::DataPipe& pipe : older->dataPipes)
    {
        // Without an output column there is nothing to fill, so no source is made for this pipe.
        if (pipe.outputIDs.empty())
            continue;
        auto* source = new GCalcColumnSource(older);
        source->SetEquation(older->expression);
        // Must be set before the inputs are looked up below, because GetOutputDataSetID finds the
        // data set through this column.
        source->outputColumnID = pipe.outputIDs.front();
        for (uint32_t id : older->GetBroadcastToList())
            source->AddBroadcastTo(id);
        if (auto* output = dynamic_cast<GColumn*>(FindObjectByID(source->outputColumnID)))
            output->SetDataSourceID(source->GetID());
        // The inputs come from the expression and not from the pipe's input list. They are
        // connected here directly, without waiting for a tree to be built.
        for (uint32_t id : ParseEquationColumnIDs(older->expression, source->GetOutputDataSetID()))
            if (auto* input = dynamic_cast<GColumn*>(FindObjectByID(id)))
                input->AddBroadcastTo(source->GetID());
        server->AddSource(source);
        // Posted, so the first computation runs later, after the source has been handed to the
        // server and connected.
        PostAsyncMessageToID(source->GetID(), kMsgGenerateData, "GCalcColumnSource", "CreateNewObjects", __LINE__);
    }
}

void CreateBulkSource(G3_0CalcColumnSource* older, GSourceServer* server)
{
    // Only the first pipe is used below, so there must be at least one.
    if (older->dataPipes.empty())
        return;
    GBulkSource* source = nullptr;
    if (older->fitterType == 2)
        source = new GFFTSource(older);
    else
        source = new GHistogramSource(older);
    for (uint32_t id : older->GetBroadcastToList())
        source->AddBroadcastTo(id);
    source->inputIDs = older->dataPipes.front().inputIDs;
    source->outputIDs = older->dataPipes.front().outputIDs;
    for (uint32_t id : source->inputIDs)
        if (auto* input = dynamic_cast<GColumn*>(FindObjectByID(id)))
            input->AddBroadcastTo(source->GetID());
    for (uint32_t id : source->outputIDs)
        if (auto* output = dynamic_cast<GColumn*>(FindObjectByID(id)))
        {
            // The cells are computed from now on, so typing into them is switched off.
            output->userEditable = false;
            output->SetDataSourceID(source->GetID());
        }
    source->outputDataSetID = older->outputDataSetID;
    server->AddSource(source);
    // The graph among the listeners still names the older object as its source.
    const uint32_t graphID = source->FindBinGraphNaming(older->GetID());
    if (graphID != 0)
    {
        GMessenger remap;
        remap.TargetID = graphID;
        remap.Message = kMsgRemapID;
        // On the heap because the message is read after this function has returned; OwnsData
        // passes the pair along with it.
        remap.Data = new GObjectIDPair{older->GetID(), source->GetID()};
        remap.OwnsData = true;
        remap.PostAsyncMessage("GCalcColumnSource", "CreateNewObjects", __LINE__);
    }
    // The three messages are posted in this order so that the graph learns the new source's ID
    // first, then the data is generated, and then the graph is told that its source changed.
    PostAsyncMessageToID(source->GetID(), kMsgGenerateData, "GCalcColumnSource", "CreateNewObjects", __LINE__);
    if (graphID != 0)
        PostAsyncMessageToID(graphID, kMsgBinGraphSourceChanged, "GCalcColumnSource", "CreateNewObjects", __LINE__);
}
}

void CreateNewObjects(G3_0CalcColumnSource* older)
{
    GApplicationBrain* brain = GetAppBrain();
    auto* server = dynamic_cast<GSourceServer*>(FindObjectByID(kStdTypeSourceServer));
    // Nothing is created unless the older element, the application and the source server are all
    // there.
    if (older == nullptr || brain == nullptr || server == nullptr)
        return;
    switch (older->fitterType)
    {
    case 1:
        CreateCalcColumnSources(older, server);
        break;
    case 2:
    case 3:
        CreateBulkSource(older, server);
        break;
    default:
        // An unknown type only leaves a line in the trace; no source is made, and the older
        // element's columns stay as they were read.
        Trace(L"Unknown fitter type " + ConvertLongToString(older->fitterType) + L" of an older calculated column",
              "GCalcColumnSource", "CreateNewObjects", __LINE__);
        break;
    }
}
