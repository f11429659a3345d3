// The checks the Cartesian graph's option dialogs run before they close:
// each case gives its code and shows its one message or question.
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <vector>

#include "core/foundation/GHooks.h"
#include "core/foundation/GStringTable.h"
#include "tests/support/KelmoraTestSupport.h"
#include "core/graphs/SGUIGraphCartesianMultiDlgOptions.h"

namespace
{
// Runs one table of cases over the validation functions of the Cartesian options record. Each row
// starts from a fresh default record with an X column and a left Y column filled in. The row edits
// that record, calls one axis check or the check of the whole record, and yields a result code.
// Scripted answers stand in for the user while the check runs, and the dialogs it raised are then
// compared, in number, order and text, with the string keys of the row.
const double kNotANumber = std::numeric_limits<double>::quiet_NaN();
// Used with both signs: a maximum of minus infinity is refused just like a plus one.
const double kInf = std::numeric_limits<double>::infinity();
// Answers of the scripted question boxes.
constexpr int kYes = -8;
// Both answers match GTK's response ids for Yes and No. A No to a missing-column question ends the
// check with a code of its own (7 for X, 8 for either Y axis), while Yes lets the X and left Y
// checks go on.
constexpr int kNo = -9;

// --- Checks -----------------------------------------------------------------------------------

struct CheckCase
{
    // Goes into the failure trace, so a failing row can be told from the others in the one loop.
    const char* what;
    std::function<int32_t(SGUIGraphCartesianMultiDlgOptions&)> run;   // edits, then checks
    // Replies to the questions, in order; left empty where the row expects only messages or no
    // dialog at all.
    std::vector<int> answers;
    // 0 means the check passed. The same mistake can have a different code on each axis: equal
    // limits give 1 for X but 2 for the left and right Y axes.
    int32_t code;
    // Keys of the string table, not texts. A message shown twice must be listed twice, as for two
    // columns that sit on both Y axes.
    std::vector<const wchar_t*> shownKeys;   // the messages and questions, in order
};

// These small adapters give the three axis checks one signature over the whole record, so that a
// row can pass any of them to Then as a plain function pointer.
int32_t CheckX(SGUIGraphCartesianMultiDlgOptions& r) { return ValidateXAxisOptions(r.xAxis); }
int32_t CheckY(SGUIGraphCartesianMultiDlgOptions& r) { return ValidateYAxisOptions(r.yAxis); }
int32_t CheckRight(SGUIGraphCartesianMultiDlgOptions& r)
{
    // The right axis needs the left one beside it, because a column plotted on both is refused
    // with code 10.
    return ValidateDoubleYAxisOptions(r.rightYAxis, r.yAxis);
}

// Joins an edit and a check into the single callable a row holds. It is a template because every
// lambda has a type of its own.
template <class Edit> std::function<int32_t(SGUIGraphCartesianMultiDlgOptions&)> Then(Edit edit,
                                                                                       int32_t (*check)(SGUIGraphCartesianMultiDlgOptions&))
{
    // Captured by value: the callable is stored in the table and runs long after Then has
    // returned.
    return [edit, check](SGUIGraphCartesianMultiDlgOptions& r) {
        edit(r);
        return check(r);
    };
}

using R = SGUIGraphCartesianMultiDlgOptions;

TEST(CartesianChecks, EveryCheckOfTheOptionDialogs)
{
    // The questions and the later checks work together. With no X column and a log axis, Yes
    // passes the first question, then the log check still fails, so the row expects code 1 and two
    // dialogs. The axes also differ: a minimum that is no number passes for X in mode 0 but gives
    // 5 for Y in the same mode.
    const CheckCase cases[] = {
        // The X part.
        {"X valid", Then([](R&) {}, CheckX), {}, 0, {}},
        {"X mode 2, min = max", Then([](R& r) { r.xAxis.autoscale = 2, r.xAxis.min = r.xAxis.max = 1.0; }, CheckX), {}, 1,
         {L"IDSX_BAD_AXISMINMAX"}},
        {"X mode 0 does not check the limits",
         Then([](R& r) { r.xAxis.autoscale = 0, r.xAxis.min = r.xAxis.max = 1.0, r.xAxis.min = kNotANumber; }, CheckX), {}, 0,
         {}},
        {"X mode unknown, min = max",
         Then([](R& r) { r.xAxis.autoscaleSet = false, r.xAxis.autoscale = 2, r.xAxis.min = r.xAxis.max = 1.0; }, CheckX),
         {}, 0, {}},
        {"X mode 2, min no number", Then([](R& r) { r.xAxis.autoscale = 2, r.xAxis.min = kNotANumber; }, CheckX), {}, 3,
         {L"IDSX_BAD_AXISMIN"}},
        {"X mode 3, max infinite", Then([](R& r) { r.xAxis.max = kInf; }, CheckX), {}, 4, {L"IDSX_BAD_AXISMAX"}},
        {"X without a column, No", Then([](R& r) { r.xAxis.columnName.clear(); }, CheckX), {kNo}, 7,
         {L"IDSX_NO_XAXIS_TO_DISPLAY"}},
        {"X without a column, Yes", Then([](R& r) { r.xAxis.columnName.clear(); }, CheckX), {kYes}, 0,
         {L"IDSX_NO_XAXIS_TO_DISPLAY"}},
        {"X without a column, Yes, still no log axis through 0",
         Then([](R& r) { r.xAxis.columnName.clear(), r.xAxis.log = true; }, CheckX), {kYes}, 1,
         {L"IDSX_NO_XAXIS_TO_DISPLAY", L"IDSX_BAD_LOGAXISMINMAX"}},
        {"X log of a column that cannot be",
         Then([](R& r) { r.xAxis.log = true, r.xAxis.logAllowed = false; }, CheckX), {}, 11, {L"IDSX_BAD_LOGAXISCOLUMN"}},
        {"X log with zero included",
         Then([](R& r) { r.xAxis.log = true, r.xAxis.autoscale = 1, r.xAxis.min = 1.0; }, CheckX), {}, 11,
         {L"IDSX_BAD_LOG_AUTOSCALE"}},
        {"X log through 0", Then([](R& r) { r.xAxis.log = true; }, CheckX), {}, 1, {L"IDSX_BAD_LOGAXISMINMAX"}},
        {"X log from 1", Then([](R& r) { r.xAxis.log = true, r.xAxis.min = 1.0; }, CheckX), {}, 0, {}},
        {"X strip chart width no number",
         Then([](R& r) { r.xAxis.autoscale = 4, r.xAxis.stripChartWidth = kNotANumber; }, CheckX), {}, 12,
         {L"IDSX_BAD_STRIPCHART_WIDTH"}},
        // The Y part.
        {"Y valid", Then([](R&) {}, CheckY), {}, 0, {}},
        {"Y mode 2, min = max", Then([](R& r) { r.yAxis.autoscale = 2, r.yAxis.min = r.yAxis.max = 4.0; }, CheckY), {}, 2,
         {L"IDSX_BAD_AXISMINMAX"}},
        {"Y min no number in any mode", Then([](R& r) { r.yAxis.autoscale = 0, r.yAxis.min = kNotANumber; }, CheckY), {}, 5,
         {L"IDSX_BAD_AXISMIN"}},
        {"Y max infinite", Then([](R& r) { r.yAxis.max = -kInf; }, CheckY), {}, 6, {L"IDSX_BAD_AXISMAX"}},
        {"Y without columns, No", Then([](R& r) { r.yAxis.columnIDs.clear(); }, CheckY), {kNo}, 8,
         {L"IDSX_NO_YAXIS_TO_DISPLAY"}},
        {"Y without columns, Yes", Then([](R& r) { r.yAxis.columnIDs.clear(); }, CheckY), {kYes}, 0,
         {L"IDSX_NO_YAXIS_TO_DISPLAY"}},
        {"Y without columns, Yes, still no log axis through 0",
         Then([](R& r) { r.yAxis.columnIDs.clear(), r.yAxis.log = true; }, CheckY), {kYes}, 2,
         {L"IDSX_NO_YAXIS_TO_DISPLAY", L"IDSX_BAD_LOGAXISMINMAX"}},
        {"Y log of a column that cannot be",
         Then([](R& r) { r.yAxis.log = true, r.yAxis.logAllowed = false; }, CheckY), {}, 11, {L"IDSX_BAD_LOGAXISCOLUMN"}},
        {"Y log with zero included",
         Then([](R& r) { r.yAxis.log = true, r.yAxis.autoscale = 1, r.yAxis.min = 1.0; }, CheckY), {}, 11,
         {L"IDSX_BAD_LOG_AUTOSCALE"}},
        {"Y log below 0", Then([](R& r) { r.yAxis.log = true, r.yAxis.min = 1.0, r.yAxis.max = -1.0; }, CheckY), {}, 2,
         {L"IDSX_BAD_LOGAXISMINMAX"}},
        // The right-Y part.
        {"right axis off, whatever else",
         Then([](R& r) { r.rightYAxis.min = kNotANumber, r.rightYAxis.columnIDs.clear(), r.rightYAxis.log = true; },
              CheckRight),
         {}, 0, {}},
        {"right valid", Then([](R& r) { r.rightYAxis.axisOn = true, r.rightYAxis.columnIDs = {12}; }, CheckRight), {}, 0,
         {}},
        {"right mode 2, min = max",
         Then([](R& r) {
             // The axis must be on, as a right axis that is off passes whatever it holds. Column
             // 12 avoids both the question about missing columns and a clash with the left axis's
             // column 11.
             r.rightYAxis.axisOn = true, r.rightYAxis.columnIDs = {12}, r.rightYAxis.autoscale = 2;
             r.rightYAxis.min = r.rightYAxis.max = 1.0;
         },
              CheckRight),
         {}, 2, {L"IDSX_BAD_AXISMINMAX"}},
        {"right min no number",
         Then([](R& r) { r.rightYAxis.axisOn = true, r.rightYAxis.columnIDs = {12}, r.rightYAxis.min = kNotANumber; },
              CheckRight),
         {}, 5, {L"IDSX_BAD_AXISMIN"}},
        {"right max no number",
         Then([](R& r) { r.rightYAxis.axisOn = true, r.rightYAxis.columnIDs = {12}, r.rightYAxis.max = kNotANumber; },
              CheckRight),
         {}, 6, {L"IDSX_BAD_AXISMAX"}},
        {"right without columns, Yes turns it off", Then([](R& r) { r.rightYAxis.axisOn = true; }, CheckRight), {kYes},
         9, {L"IDSX_ATLEAST_ONE_TRACE_TO_DISPLAY"}},
        {"right without columns, No", Then([](R& r) { r.rightYAxis.axisOn = true; }, CheckRight), {kNo}, 8,
         {L"IDSX_ATLEAST_ONE_TRACE_TO_DISPLAY"}},
        {"right log through 0",
         Then([](R& r) { r.rightYAxis.axisOn = true, r.rightYAxis.columnIDs = {12}, r.rightYAxis.log = true; },
              CheckRight),
         {}, 2, {L"IDSX_BAD_LOGAXISMINMAX"}},
        {"right log of a column that cannot be",
         Then([](R& r) {
             r.rightYAxis.axisOn = true, r.rightYAxis.columnIDs = {12}, r.rightYAxis.log = true;
             // The minimum of 1 keeps the limits valid for a log axis. Without it the row could
             // fail with code 2 for the limits, as the row of the log axis through 0 does, and not
             // show the refused column.
             r.rightYAxis.min = 1.0, r.rightYAxis.logAllowed = false;
         },
              CheckRight),
         {}, 11, {L"IDSX_BAD_LOGAXISCOLUMN"}},
        {"right log with zero included",
         Then([](R& r) {
             r.rightYAxis.axisOn = true, r.rightYAxis.columnIDs = {12}, r.rightYAxis.log = true;
             // Mode 1 is refused together with a log axis even though the minimum is positive, so
             // the mode alone causes the 11.
             r.rightYAxis.min = 1.0, r.rightYAxis.autoscale = 1;
         },
              CheckRight),
         {}, 11, {L"IDSX_BAD_LOG_AUTOSCALE"}},
        {"two columns on both axes, one message each",
         Then([](R& r) { r.rightYAxis.axisOn = true, r.rightYAxis.columnIDs = {12, 13}, r.yAxis.columnIDs = {13, 12}; },
              CheckRight),
         {}, 10, {L"IDSX_SAME_TRACES", L"IDSX_SAME_TRACES"}},
        {"one of two right columns on both axes, one message",
         Then([](R& r) { r.rightYAxis.axisOn = true, r.rightYAxis.columnIDs = {14, 12}, r.yAxis.columnIDs = {13, 12}; },
              CheckRight),
         {}, 10, {L"IDSX_SAME_TRACES"}},
        // The whole record: the first part that fails.
        {"whole record valid",
         [](R& r) {
             // Different columns left and right, so that none of the three parts has anything to
             // refuse.
             r.rightYAxis.axisOn = true, r.rightYAxis.columnIDs = {12}, r.yAxis.columnIDs = {11};
             return ValidateGraphCartesianOptions(r);
         },
         {}, 0, {}},
        {"whole record: X before Y",
         [](R& r) {
             // Alone, the two maxima would give 4 and 6. Code 4 with a single message shows that Y
             // is not checked once X has failed.
             r.xAxis.max = kNotANumber, r.yAxis.max = kNotANumber;
             return ValidateGraphCartesianOptions(r);
         },
         {}, 4, {L"IDSX_BAD_AXISMAX"}},
        {"whole record: Y before the right axis",
         [](R& r) {
             // The right axis is on without columns, which would raise its question if it were
             // reached. No answer is scripted and only the message for the minimum is expected.
             r.yAxis.min = kNotANumber, r.rightYAxis.axisOn = true;
             return ValidateGraphCartesianOptions(r);
         },
         {}, 5, {L"IDSX_BAD_AXISMIN"}},
        {"whole record: the right axis last",
         [](R& r) {
             // X and left Y pass here; only the comparison of the right axis with the left finds
             // the shared column 11.
             r.rightYAxis.axisOn = true, r.rightYAxis.columnIDs = {11}, r.yAxis.columnIDs = {11};
             return ValidateGraphCartesianOptions(r);
         },
         {}, 10, {L"IDSX_SAME_TRACES"}},
    };
    for (const CheckCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Built anew for each row, because the edits change the record in place and would
        // otherwise leak into the next row.
        SGUIGraphCartesianMultiDlgOptions record = GetDefaultSGUIGraphCartesianMultiDlgOptions();
        // Without a column name the X check would stop to ask its question; rows about that
        // question clear the name again.
        record.xAxis.columnName = L"Time (s)";
        // The same for the left axis. The id must stay different from the 12 that the right-axis
        // rows use, or those would report a shared column.
        record.yAxis.columnIDs = {11};
        // Declared outside the block below so that the list outlives the scripted dialogs it is
        // copied from.
        std::vector<GShownDialog> shown;
        {
            ScriptedDialogs dialogs(c.answers);
            // Not fatal, so the dialogs are still compared when the code is wrong.
            EXPECT_EQ(c.run(record), c.code);
            shown = dialogs.Shown();
        }
        // Fatal, because the loop below indexes both lists by the same position. A wrong count
        // ends the whole test, and later rows do not run.
        ASSERT_EQ(shown.size(), c.shownKeys.size());
        // Looking the expected text up by key keeps the rows free of the wording in the string
        // table.
        for (size_t i = 0; i < shown.size(); ++i)
            EXPECT_EQ(shown[i].text, GetStringByKey(c.shownKeys[i])) << i;
    }
}
}   // namespace
