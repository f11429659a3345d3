/*
 * Translates between function names, node codes and string table keys. One table ties each English
 * name key to an argument count and a code; a second array, indexed by code, holds the display
 * name keys. Lookups by name compare with a cache of the English names, remade when the string
 * table's generation changes. A name that is found also goes on a stack that outlives the call,
 * until it is popped or the stack is cleared. Cache and stack are globals without a lock, so their
 * users must not run on two threads at once.
 */
#include "core/math/GExpressionFunctions.h"

#include "core/foundation/GStringTable.h"
#include "core/foundation/GTextUtils.h"
#include "core/math/GTreeNode.h"

namespace
{
// The counts are the full ones, with the defaults PreprocessEquation fills in: kNodeRate has 7
// here although an equation may give it one argument. No count may be 0, since LookUpFunctionName
// returns 0 for an unknown name. The rows need not follow the order of the node codes, but if two
// rows had the same name, the first would win.
const std::vector<GFunctionTableRow> kFunctionTable = {
    {L"IDSX_sin_ENGLISH", 1, kNodeSin},
    {L"IDSX_cos_ENGLISH", 1, kNodeCos},
    {L"IDSX_tan_ENGLISH", 1, kNodeTan},
    {L"IDSX_exp_ENGLISH", 1, kNodeExp},
    {L"IDSX_ln_ENGLISH", 1, kNodeLn},
    {L"IDSX_log_ENGLISH", 1, kNodeLog},
    {L"IDSX_asin_ENGLISH", 1, kNodeAsin},
    {L"IDSX_acos_ENGLISH", 1, kNodeAcos},
    {L"IDSX_atan_ENGLISH", 1, kNodeAtan},
    {L"IDSX_sinh_ENGLISH", 1, kNodeSinh},
    {L"IDSX_cosh_ENGLISH", 1, kNodeCosh},
    {L"IDSX_tanh_ENGLISH", 1, kNodeTanh},
    {L"IDSX_abs_ENGLISH", 1, kNodeAbs},
    {L"IDSX_sqrt_ENGLISH", 1, kNodeSqrt},
    {L"IDSX_ceil_ENGLISH", 1, kNodeCeil},
    {L"IDSX_floor_ENGLISH", 1, kNodeFloor},
    {L"IDSX_round_ENGLISH", 1, kNodeRound},
    {L"IDSX_collapse_ENGLISH", 1, kNodeCollapse},
    {L"IDSX_sum_ENGLISH", 1, kNodeSum},
    {L"IDSX_mean_ENGLISH", 1, kNodeMean},
    {L"IDSX_median_ENGLISH", 1, kNodeMedian},
    {L"IDSX_stddev_ENGLISH", 1, kNodeStddev},
    {L"IDSX_interpolate_ENGLISH", 1, kNodeInterpolate},
    {L"IDSX_integer_ENGLISH", 1, kNodeInteger},
    {L"IDSX_dataSets_ENGLISH", 1, kNodeDataSets},
    {L"IDSX_NOT_ENGLISH", 1, kNodeNot},
    {L"IDSX_min_ENGLISH", 1, kNodeMin},
    {L"IDSX_max_ENGLISH", 1, kNodeMax},
    {L"IDSX_smoothAve_ENGLISH", 1, kNodeSmoothAve},
    {L"IDSX_delta_ENGLISH", 1, kNodeDelta},
    {L"IDSX_numRows_ENGLISH", 1, kNodeNumRows},
    {L"IDSX_modulo_ENGLISH", 2, kNodeModulo},
    {L"IDSX_AND_ENGLISH", 2, kNodeAnd},
    {L"IDSX_OR_ENGLISH", 2, kNodeOr},
    {L"IDSX_XOR_ENGLISH", 2, kNodeXor},
    {L"IDSX_Value_ENGLISH", 2, kNodeValue},
    {L"IDSX_GreatCircleDistance_ENGLISH", 2, kNodeGreatCircleDistance},
    {L"IDSX_collapseIndirect_ENGLISH", 2, kNodeCollapseIndirect},
    {L"IDSX_systolic_ENGLISH", 2, kNodeSystolic},
    {L"IDSX_diastolic_ENGLISH", 2, kNodeDiastolic},
    {L"IDSX_pulse_ENGLISH", 2, kNodePulse},
    {L"IDSX_meanArterialPressure_ENGLISH", 2, kNodeMeanArterialPressure},
    {L"IDSX_Oscillations_ENGLISH", 2, kNodeOscillations},
    {L"IDSX_OscillatoryPeaks_ENGLISH", 2, kNodeOscillatoryPeaks},
    {L"IDSX_atan2_ENGLISH", 2, kNodeAtan2},
    {L"IDSX_min2_ENGLISH", 2, kNodeMin2},
    {L"IDSX_max2_ENGLISH", 2, kNodeMax2},
    {L"IDSX_smoothSG_ENGLISH", 2, kNodeSmoothSG},
    {L"IDSX_derivative_ENGLISH", 2, kNodeDerivative},
    {L"IDSX_derivativeSG_ENGLISH", 2, kNodeDerivativeSG},
    {L"IDSX_derivativeTimeShift_ENGLISH", 2, kNodeDerivativeTimeShift},
    {L"IDSX_secondDerivative_ENGLISH", 2, kNodeSecondDerivative},
    {L"IDSX_secondDerivativeSG_ENGLISH", 2, kNodeSecondDerivativeSG},
    {L"IDSX_secondDerivativeTimeShift_ENGLISH", 2, kNodeSecondDerivativeTimeShift},
    {L"IDSX_StraightLineDistance_ENGLISH", 3, kNodeStraightLineDistance},
    {L"IDSX_TTest_ENGLISH", 4, kNodeTTest},
    {L"IDSX_integral_ENGLISH", 2, kNodeIntegral},
    {L"IDSX_rate_ENGLISH", 7, kNodeRate},
    {L"IDSX_beatsPerMinute_ENGLISH", 7, kNodeBeatsPerMinute},
    {L"IDSX_randInt_ENGLISH", 3, kNodeRandInt},
    {L"IDSX_analysis_ENGLISH", 3, kNodeAnalysis},
    {L"IDSX_ElectrophoresisInterpolate_ENGLISH", 3, kNodeElectrophoresisInterpolate},
    {L"IDSX_step_ENGLISH", 5, kNodeStep},
    {L"IDSX_stepColumnBased_ENGLISH", 5, kNodeStepColumnBased},
    {L"IDSX_randReal_ENGLISH", 3, kNodeRandReal},
    {L"IDSX_subset_ENGLISH", 3, kNodeSubset},
    {L"IDSX_constant_ENGLISH", 2, kNodeConstant},
    {L"IDSX_BlockedToBlocked_ENGLISH", 3, kNodeBlockedToBlocked},
    {L"IDSX_BlockedToUnblocked_ENGLISH", 3, kNodeBlockedToUnblocked},
    {L"IDSX_UnblockedToBlocked_ENGLISH", 3, kNodeUnblockedToBlocked},
    {L"IDSX_UnblockedToUnblocked_ENGLISH", 3, kNodeUnblockedToUnblocked},
    {L"IDSX_BlockedMidTimes_ENGLISH", 3, kNodeBlockedMidTimes},
    {L"IDSX_BlockedToUnblockedMidTimes_ENGLISH", 3, kNodeBlockedToUnblockedMidTimes},
    {L"IDSX_UnblockedToBlockedMidTimes_ENGLISH", 3, kNodeUnblockedToBlockedMidTimes},
    {L"IDSX_UnblockedMidTimes_ENGLISH", 3, kNodeUnblockedMidTimes},
    {L"IDSX_PendulumPeriod_ENGLISH", 2, kNodePendulumPeriod},
    {L"IDSX_CountEventsOverTimeX_ENGLISH", 3, kNodeCountEventsOverTimeX},
    {L"IDSX_CountEventsOverTimeY_ENGLISH", 3, kNodeCountEventsOverTimeY},
};

// Display-name keys by node code, from kNodeSin on (the t-test has none).
const wchar_t* const kDisplayNameKeys[] = {
    L"IDSX_sin",
    L"IDSX_cos",
    L"IDSX_tan",
    L"IDSX_exp",
    L"IDSX_ln",
    L"IDSX_log",
    L"IDSX_asin",
    L"IDSX_acos",
    L"IDSX_atan",
    L"IDSX_atan2",
    L"IDSX_sqrt",
    L"IDSX_sinh",
    L"IDSX_cosh",
    L"IDSX_tanh",
    L"IDSX_abs",
    L"IDSX_ceil",
    L"IDSX_collapse",
    L"IDSX_collapseIndirect",
    L"IDSX_systolic",
    L"IDSX_diastolic",
    L"IDSX_pulse",
    L"IDSX_meanArterialPressure",
    L"IDSX_Oscillations",
    L"IDSX_OscillatoryPeaks",
    L"IDSX_floor",
    L"IDSX_round",
    L"IDSX_sum",
    L"IDSX_mean",
    L"IDSX_median",
    L"IDSX_stddev",
    L"IDSX_modulo",
    L"IDSX_min2",
    L"IDSX_max2",
    L"IDSX_min",
    L"IDSX_max",
    L"IDSX_dataSets",
    L"IDSX_analysis",
    L"IDSX_smoothAve",
    L"IDSX_smoothSG",
    L"IDSX_derivative",
    L"IDSX_derivativeSG",
    L"IDSX_secondDerivative",
    L"IDSX_secondDerivativeSG",
    L"IDSX_derivativeTimeShift",
    L"IDSX_secondDerivativeTimeShift",
    L"IDSX_integral",
    L"IDSX_delta",
    L"IDSX_rate",
    L"IDSX_beatsPerMinute",
    L"IDSX_numRows",
    L"IDSX_step",
    L"IDSX_stepColumnBased",
    L"IDSX_randInt",
    L"IDSX_randReal",
    L"IDSX_subset",
    L"IDSX_constant",
    L"IDSX_BlockedToBlocked",
    L"IDSX_BlockedToUnblocked",
    L"IDSX_UnblockedToBlocked",
    L"IDSX_UnblockedToUnblocked",
    L"IDSX_BlockedMidTimes",
    L"IDSX_BlockedToUnblockedMidTimes",
    L"IDSX_UnblockedToBlockedMidTimes",
    L"IDSX_UnblockedMidTimes",
    L"IDSX_PendulumPeriod",
    L"IDSX_CountEventsOverTimeX",
    L"IDSX_CountEventsOverTimeY",
    L"IDSX_interpolate",
    L"IDSX_integer",
    L"IDSX_AND",
    L"IDSX_OR",
    L"IDSX_NOT",
    L"IDSX_XOR",
    L"IDSX_Value",
    L"IDSX_GreatCircleDistance",
    L"IDSX_StraightLineDistance",
    nullptr,   // the t-test
    L"IDSX_ElectrophoresisInterpolate",
};
// This checks the number of entries, not their order: a key in the wrong place still compiles and
// gives the codes between the two places wrong names. The null entry has to stay, as it keeps the
// one after it at its index.
static_assert(sizeof(kDisplayNameKeys) / sizeof(kDisplayNameKeys[0]) == kLastFunctionNode - kFirstFunctionNode + 1,
              "one display key per function code");

// Holds the names as they were passed to LookUpFunctionName; the last one found is the first one
// popped.
std::vector<std::string> gFunctionNameStack;

// The English name of each row, in UTF-8, as the string table stood at the
// generation; a row whose key is undefined is marked missing.  Parses run on
// the main thread only.
struct GEnglishName
{
    std::string name;
    // Tells an undefined key from one whose name is defined but empty, as the name is empty in
    // both cases.
    bool missing = false;
};
struct GEnglishNames
{
    // The generation alone could not tell a cache never filled from one made at generation 0.
    bool made = false;
    uint64_t generation = 0;
    std::vector<GEnglishName> rows;   // one per row of the function table
};
GEnglishNames gEnglishNames;

// Undefined keys get an entry too, so that entry i belongs to row i of the function table. The
// entries are replaced when a later call finds a new generation, so pointers to them must not be
// kept.
const std::vector<GEnglishName>& EnglishNames()
{
    // Read before the names: should the table change while they are fetched, the older generation
    // is stored and the next call makes them again.
    const uint64_t generation = GetStringTableGeneration();
    if (!gEnglishNames.made || gEnglishNames.generation != generation)
    {
        // Filled aside, so that an exception halfway leaves the old names and their generation
        // together.
        std::vector<GEnglishName> rows;
        for (const GFunctionTableRow& row : kFunctionTable)
        {
            cppstring name;
            const bool found = FindStringByKey(row.englishKey, &name);
            rows.push_back({found ? ConvertWideToUTF8(name) : std::string(), !found});
        }
        gEnglishNames.rows = std::move(rows);
        gEnglishNames.generation = generation;
        gEnglishNames.made = true;
    }
    return gEnglishNames.rows;
}

const GFunctionTableRow* FindRowByCode(int32_t code)
{
    for (const GFunctionTableRow& row : kFunctionTable)
        if (row.nodeCode == code)
            return &row;
    return nullptr;
}
}

const std::vector<GFunctionTableRow>& GetFunctionTable() { return kFunctionTable; }

// Null means either that the code is outside the function range or that it is the t-test's, so
// callers have to allow for it even with a valid function code. The index is the distance from
// kFirstFunctionNode, which itself gives entry 0.
const wchar_t* GetFunctionNameKey(int32_t code)
{
    if (code < kFirstFunctionNode || code > kLastFunctionNode)
        return nullptr;
    return kDisplayNameKeys[code - kFirstFunctionNode];
}

// The t-test has a row in the table and so a key here, though GetFunctionNameKey gives it none; a
// code without a row gives an empty string.
cppstring GetFunctionEnglishNameKey(int32_t code)
{
    const GFunctionTableRow* row = FindRowByCode(code);
    return row != nullptr ? cppstring(row->englishKey) : cppstring();
}

int32_t GetFunctionArgumentCount(int32_t code)
{
    const GFunctionTableRow* row = FindRowByCode(code);
    return row != nullptr ? row->argumentCount : 0;
}

// On an exact match with a row's English name, sets the code, pushes the name on the stack and
// returns the argument count: the name behind IDSX_rate_ENGLISH gives kNodeRate and 7. Otherwise
// code and stack stay as they are, text gets the name cut to kMaxTokenTextBytes, and the result is
// 0. Text is not touched on a match, so callers have to look at the result first.
int LookUpFunctionName(int32_t& code, std::string& text, const std::string& name)
{
    const std::vector<GEnglishName>& english = EnglishNames();
    const GEnglishName* englishName = english.data();
    for (const GFunctionTableRow& row : kFunctionTable)
    {
        // An undefined key is reported each time the search reaches it.
        const bool matches =
            englishName->missing ? GetNarrowStringByKey(row.englishKey) == name : englishName->name == name;
        // Moves on once for each row, to stay in step with the table.
        ++englishName;
        if (matches)
        {
            code = row.nodeCode;
            gFunctionNameStack.push_back(name);
            return row.argumentCount;
        }
    }
    text = name.substr(0, kMaxTokenTextBytes);
    return 0;
}

// An empty stack gives an empty string, so a caller that pops too often gets no error.
std::string PopFunctionName()
{
    if (gFunctionNameStack.empty())
        return std::string();
    std::string name = gFunctionNameStack.back();
    gFunctionNameStack.pop_back();
    return name;
}

// Names looked up but not popped stay until this runs; without it a later parse could pop them.
void ClearFunctionNameStack() { gFunctionNameStack.clear(); }

// Shows the live stack and not a copy: later lookups, pops and clears change what the caller sees.
const std::vector<std::string>& GetFunctionNameStack() { return gFunctionNameStack; }
