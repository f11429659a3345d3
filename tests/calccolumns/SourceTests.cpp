// Recomputing a calculated column: full recomputes, the rows announced after
// appended rows, live values and the deletion of inputs.
#include <random>

#include "tests/calccolumns/CalcSourceTestSupport.h"

#include "core/math/GTreeNode.h"
#include "core/foundation/GNumberConstants.h"

namespace
{

// Each value is a product, not a running sum, so rounding does not build up along the ramp.
// Ramp(4, 0.5) gives 0, 0.5, 1, 1.5, and n = 0 gives an empty vector.
std::vector<double> Ramp(size_t n, double step = 1.0)
{
    std::vector<double> values;
    for (size_t i = 0; i < n; ++i)
        values.push_back(double(i) * step);
    return values;
}

// GoogleTest builds a new fixture object for each test, so each one starts with its own "Run 1" in
// fRun. Tests that need several independent runs add more data sets instead of reusing this one.
class Recompute : public CalcSourceTest
{
protected:
    Recompute() { fRun = AddDataSet(L"Run 1"); }
    // Rows first..last of the column were appended (or changed).
    static AppendedRowsRecord Rows(const GColumn* column, int32_t first, int32_t last)
    {
        // The record only describes rows; it does not touch the column. Passing -1 for both ends
        // stands for no particular rows, which the table of announced rows uses.
        AppendedRowsRecord record;
        record.columnID = int32_t(column->GetID());
        record.firstRow = first;
        record.lastRow = last;
        record.appendedOnly = 1;
        return record;
    }
    GDataSet* fRun = nullptr;
};

TEST_F(Recompute, ResultsReplaceTheCellsExactly)
{
    // AddCalc returns a column whose cells are already computed, so the first check needs no
    // FilterData.
    GColumn* a = AddColumn(fRun, L"A", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
    GColumn* doubled = AddCalc(fRun, L"Doubled", L"\"A\"*2");
    EXPECT_TRUE(SameReals(CellValues(doubled), {2, 4, 6, 8, 10, 12, 14, 16, 18, 20}));

    // Ten cells, then six values: exactly six cells.
    a->DeleteCells(6, kColumnEnd);
    // Cutting A from index 6 leaves 1 to 6. The result is read without a FilterData call, so the
    // deletion itself has to trigger the recompute and the four surplus cells have to go.
    EXPECT_TRUE(SameReals(CellValues(doubled), {2, 4, 6, 8, 10, 12}));

    // A number gives one cell; a column afterwards exactly its values.
    GColumn* mean = AddCalc(fRun, L"Mean", L"mean(\"A\")");
    // (1+2+3+4+5+6)/6 = 3.5, in a column that holds this one cell.
    EXPECT_TRUE(SameReals(CellValues(mean), {3.5}));
    Source(mean)->SetEquation(L"\"A\"+1");
    Source(mean)->FilterData(nullptr);
    // The column grows from one cell back to six, 1+1 up to 6+1, so the length left by the scalar
    // must not limit the next result.
    EXPECT_TRUE(SameReals(CellValues(mean), {2, 3, 4, 5, 6, 7}));

    // Texts are written as text cells.
    GColumn* names = AddCalc(fRun, L"Names", L"dataSets(\"A\")");
    // This has to be an ASSERT, because the next two checks read cell 0.
    ASSERT_EQ(1u, names->GetCellCount());
    EXPECT_EQ(kCellKindText, names->GetCell(0).kind);
    EXPECT_EQ(L"Run 1", names->GetCell(0).text);
}

TEST_F(Recompute, OneAnnouncementPerFullRecompute)
{
    AddColumn(fRun, L"A", Ramp(50));
    GColumn* doubled = AddCalc(fRun, L"Doubled", L"\"A\"*2");
    // The recorder is attached after AddCalc, so messages from the first computation do not count
    // and the list holds only what the explicit FilterData sends.
    AnnouncementRecorder* listener = Listen(doubled);
    Source(doubled)->FilterData(nullptr);
    // The whole vector is compared: a second message for the same recompute, or one message for
    // each of the 50 cells, would fail.
    EXPECT_EQ((std::vector<int>{kMsgCellsChanged}), listener->messages);
    // Whatever the recompute does to the column's broadcasting, the count has to stand at 1
    // afterwards.
    EXPECT_EQ(1, doubled->GetBroadcastEnableCount());
}

TEST_F(Recompute, EmptyCellsKeepRowsAlignedOnlyWhenNaNsAreWanted)
{
    // A ends up as 1, 2, empty, 4, 5, with the gap in the middle so that a shift of the later rows
    // shows.
    GColumn* a = AddColumn(fRun, L"A", {1, 2});
    a->AppendEmptyCells(1);
    a->AppendValue(4);
    a->AppendValue(5);
    GColumn* copy = AddCalc(fRun, L"Copy", L"\"A\"*1");
    // The empty row 2 becomes NaN and 4 stays in row 3. SameReals has to match NaN with NaN here,
    // which a plain == would not do.
    EXPECT_TRUE(SameReals(CellValues(copy), {1, 2, kNaN, 4, 5}));
    Source(copy)->wantNaNs = false;
    Source(copy)->FilterData(nullptr);
    // Without NaNs the gap is closed: four cells remain and 4 moves up to row 2, so rows of the
    // result no longer line up with rows of A.
    EXPECT_TRUE(SameReals(CellValues(copy), {1, 2, 4, 5}));
}

TEST_F(Recompute, EquationsThatComputeNothingLeaveTheCells)
{
    GColumn* a = AddColumn(fRun, L"A", {1, 2, 3});
    GColumn* c = AddCalc(fRun, L"C", L"\"A\"*2");
    // No parse: no tree, the cells stay.
    Source(c)->SetEquation(L"\"A\"*(");
    Source(c)->FilterData(nullptr);
    EXPECT_EQ(nullptr, Source(c)->GetTree());
    // These are the results of the earlier equation, \"A\"*2, which survive the failed one.
    EXPECT_TRUE(SameReals(CellValues(c), {2, 4, 6}));
    // An argument a function refuses gives one NaN and the reason.
    gEvaluationErrorText.clear();
    Source(c)->SetEquation(L"integral(4, \"A\")");
    Source(c)->FilterData(nullptr);
    // Unlike a failed parse, a refused argument does replace the cells: three old values become a
    // single NaN.
    EXPECT_TRUE(SameReals(CellValues(c), {kNaN}));
    // The text is global and was cleared just before the equation was set, so what it holds now
    // can only come from this evaluation.
    EXPECT_FALSE(gEvaluationErrorText.empty());
    // A missing output column: nothing happens.
    Source(c)->outputColumnID = a->GetID() + 1000;
    Source(c)->FilterData(nullptr);
    // The output ID was moved past A's to one no column has. A is checked because a recompute
    // without a valid target must not fall back on writing to its input.
    EXPECT_TRUE(SameReals(CellValues(a), {1, 2, 3}));
}

// One line of the table below: an equation with its settings, the input rows reported as appended,
// and the rows the output must then announce.
struct AnnouncedCase
{
    const wchar_t* equation;
    // Handed to the equation tree through GTreeDocumentLink, in place of the document's own
    // setting.
    uint32_t derivativePoints;
    size_t rows;
    int32_t first, last;          // the appended rows of the input
    // -1 in both fields means the whole column may have changed, as opposed to 0 to rows-1, which
    // names every row.
    int32_t announcedFirst, announcedLast;
    bool appendedOnly;
};

TEST_F(Recompute, AnnouncedRowsFollowTheWindow)
{
    // Row-by-row equations pass 12..15 on unchanged; rows outside the 16 present, or -1, become
    // 0..15. The time shift widens 10..12 by two rows each way to 8..14, while 1..3 would start at
    // -1 and so becomes the whole column. The five-point derivative starts three rows early, at 7,
    // and stops at the last row, 19. A sum depends on all rows, so it announces -1. Only the
    // row-by-row results count as purely appended, because a window also changes older cells.
    const AnnouncedCase cases[] = {
        {L"\"A\"*2", 7, 16, 12, 15, 12, 15, true},
        {L"\"A\"*2", 7, 16, 20, 21, 0, 15, true},
        {L"\"A\"*2", 7, 16, -1, -1, 0, 15, true},
        {L"derivativeTimeShift(\"A\", \"Time\")", 7, 20, 10, 12, 8, 14, false},
        {L"derivativeTimeShift(\"A\", \"Time\")", 7, 20, 1, 3, -1, -1, false},
        {L"derivative(\"A\", \"Time\")", 5, 20, 10, 19, 7, 19, false},
        {L"derivative(\"A\", \"Time\")", 5, 20, -1, -1, -1, -1, false},
        {L"sum(\"A\")", 7, 20, 10, 19, -1, -1, false},
    };
    for (const AnnouncedCase& c : cases)
    {
        GTreeDocumentLink link;
        const uint32_t points = c.derivativePoints;
        // The lambda keeps its own copy of the number, so it does not depend on the loop's
        // reference. The link is installed before AddCalc, so the equation is computed with this
        // count from the start.
        link.derivativePoints = [points] { return points; };
        SetTreeDocumentLink(link);
        GDataSet* run = AddDataSet(L"Run");
        GColumn* time = AddColumn(run, L"Time", Ramp(c.rows, 0.5));
        // The input has its full length from the beginning. Nothing is appended later; the record
        // alone claims that some of these rows are new, which keeps the cases independent of how
        // cells are added.
        GColumn* a = AddColumn(run, L"A", Ramp(c.rows));
        GColumn* out = AddCalc(run, L"Out", c.equation);
        AnnouncementRecorder* listener = Listen(out);
        AppendedRowsRecord appended = Rows(a, c.first, c.last);
        // FilterAppendedData is called directly instead of through a broadcast from A, so the
        // listener sees exactly one announcement, caused by this record.
        Source(out)->FilterAppendedData(&appended);
        // front() on an empty vector is undefined, so a missing announcement has to end the test
        // here.
        ASSERT_EQ(1u, listener->appended.size()) << c.equation;
        const AppendedRowsRecord& announced = listener->appended.front();
        EXPECT_EQ(int32_t(out->GetID()), announced.columnID);
        EXPECT_EQ(c.announcedFirst, announced.firstRow) << c.equation << " " << c.first;
        EXPECT_EQ(c.announcedLast, announced.lastRow) << c.equation << " " << c.first;
        // The record keeps the flag as a number; it is turned into a bool before it is compared
        // with the table.
        EXPECT_EQ(c.appendedOnly, announced.appendedOnly != 0) << c.equation << " " << c.first;
        (void)time;
    }
}

TEST_F(Recompute, DownstreamOfAWholeColumnResultEverythingChanges)
{
    AddColumn(fRun, L"A", Ramp(20));
    AddCalc(fRun, L"S", L"sum(\"A\")");
    GColumn* next = AddCalc(fRun, L"Next", L"\"S\"+1");
    // Next needs just one row of S for each of its own, yet its window is 0 because S depends on
    // all of A. The window takes the whole chain of inputs into account, and 0 means no limited
    // range is enough.
    EXPECT_EQ(0u, Source(next)->GetIncrementalWindow());
    EXPECT_EQ(0u, next->GetNumDependentPoints());
    AnnouncementRecorder* listener = Listen(next);
    // The record names rows 10..19 of S, but the answer has to be -1: one new row of A changes the
    // sum and with it everything computed from it.
    AppendedRowsRecord appended = Rows(fRun->FindColumnByName(L"S"), 10, 19);
    Source(next)->FilterAppendedData(&appended);
    ASSERT_EQ(1u, listener->appended.size());
    EXPECT_EQ(-1, listener->appended[0].firstRow);
    EXPECT_FALSE(listener->appended[0].appendedOnly);
}

TEST_F(Recompute, AScalarAfterAppendedRowsIsOneCell)
{
    GColumn* a = AddColumn(fRun, L"A", {1, 2, 3});
    GColumn* mean = AddCalc(fRun, L"Mean", L"mean(\"A\")");
    AnnouncementRecorder* listener = Listen(mean);
    // The append by itself recomputes nothing; otherwise the recorder, already attached, would
    // hold more than the two messages checked below.
    a->AppendValue(6);
    AppendedRowsRecord appended = Rows(a, 3, 3);
    Source(mean)->FilterAppendedData(&appended);
    // (1+2+3+6)/4 = 3, still in one cell.
    EXPECT_TRUE(SameReals(CellValues(mean), {3}));
    // The order matters to listeners: they hear that the cells were replaced before they hear
    // about the rows.
    EXPECT_EQ((std::vector<int>{kMsgCellsChanged, kMsgRowsAppended}), listener->messages);
    // The announced rows are those of the output, 0..0, although row 3 of the input was the one
    // appended.
    EXPECT_EQ(0, listener->appended[0].firstRow);
    EXPECT_EQ(0, listener->appended[0].lastRow);
}

// Rows appended during a collection recompute only near the new rows; the
// result must be what the whole columns give, for every function that works
// on neighbouring rows, with and without missing values.  The rows come one,
// then as many as the smoothing window is wide, by turns: a batch shorter
// than the rows a window reaches, so that a recompute that starts too close
// to the new rows leaves a cell that differs.
TEST_F(Recompute, AppendedRowsGiveWhatAWholeRecomputeGives)
{
    // "E4" refers to the output at index 4, the plain second derivative, so the order is part of
    // the test: an entry inserted before it makes "E4" another equation. The nested calls reach
    // further than a single window, and sum reads every row.
    const wchar_t* equations[] = {
        L"\"Y\"*2+\"Z\"",
        L"sin(\"Y\")+abs(\"Z\")^2-sqrt(abs(\"Y\"))",
        L"modulo(\"Y\", 3)+max2(\"Y\", \"Z\")-min2(\"Z\", 0.5)+round(\"Y\")+floor(\"Z\")",
        L"derivative(\"Y\", \"Time\")",
        L"secondDerivative(\"Y\", \"Time\")",
        L"derivativeSG(\"Y\", \"Time\")",
        L"secondDerivativeSG(\"Y\", \"Time\")",
        L"smoothSG(\"Y\", \"Time\")",
        L"smoothAve(\"Y\")",
        L"derivativeTimeShift(\"Y\", \"Time\")",
        L"secondDerivativeTimeShift(\"Y\", \"Time\")",
        L"derivative(derivative(\"Y\", \"Time\"), \"Time\")+\"Z\"",
        L"\"E4\"*3+derivative(\"E4\", \"Time\")",
        L"smoothAve(smoothAve(\"Y\"))",
        L"sum(\"Y\")",
    };
    // With a window of 1 the alternating batches would all have the same size, and the longer
    // batch would not be tested.
    const int32_t window = int32_t(GetDocumentSmoothingPoints());
    ASSERT_GT(window, 2);
    for (bool gaps : {false, true})
    {
        // Fixed seeds make a failing run repeatable with the same library. The two passes use
        // different seeds, so they do not share their data.
        std::mt19937 random(gaps ? 7 : 11);
        std::uniform_real_distribution<double> value(-5.0, 5.0);
        GDataSet* run = AddDataSet(gaps ? L"Gaps" : L"Whole");
        GColumn* time = AddColumn(run, L"Time");
        GColumn* y = AddColumn(run, L"Y");
        GColumn* z = AddColumn(run, L"Z");
        std::vector<GColumn*> outputs;
        int index = 0;
        for (const wchar_t* equation : equations)
            outputs.push_back(AddCalc(run, L"E" + ConvertLongToString(index++), equation));
        double t = 0.0;
        // HasFailure stops after the first batch with a difference and also keeps the second pass
        // from starting, so one fault is not reported again for each later batch.
        for (int batch = 0; time->GetCellCount() < 300 && !HasFailure(); ++batch)
        {
            // The row count before the append is the index of the first new row.
            const int32_t first = int32_t(time->GetCellCount());
            // Long enough first for the short way; then one row, then a window.
            const int32_t n = batch == 0 ? 40 : batch % 2 == 1 ? 1 : window;
            for (int32_t i = 0; i < n; ++i)
            {
                // The step is 0.05 plus or minus at most 0.05, so times are unevenly spaced but do
                // not run backwards. t carries on across batches.
                t += 0.05 + 0.01 * value(random);
                time->AppendValue(t);
                // About one Y in thirteen is left empty. An empty cell is still a row, so Time, Y
                // and Z keep equal lengths.
                if (gaps && random() % 13 == 0)
                    y->AppendEmptyCells(1);
                else
                    y->AppendValue(value(random));
                z->AppendValue(value(random));
            }
            // As a collection announces them: column by column.
            for (GColumn* column : {time, y, z})
            {
                // All three columns are filled before the first announcement. Announcing Time
                // while Y was still short would make a derivative see inputs of different lengths.
                AppendedRowsRecord appended = Rows(column, first, first + n - 1);
                column->Broadcast(kMsgRowsAppended, &appended);
            }
            // Each output as the appended rows left it, then recomputed whole.
            for (size_t i = 0; i < outputs.size(); ++i)
            {
                // The copy must be taken before FilterData, which overwrites these cells. The full
                // recompute also leaves right values for the next batch, so an error cannot carry
                // over from one batch to another.
                const std::vector<double> appendedPath = CellValues(outputs[i]);
                Source(outputs[i])->FilterData(nullptr);
                const std::vector<double> whole = CellValues(outputs[i]);
                ASSERT_EQ(whole.size(), appendedPath.size()) << ConvertWideToUTF8(equations[i]);
                for (size_t row = 0; row < whole.size(); ++row)
                    if (!SameValue(whole[row], appendedPath[row]))
                    {
                        // Only the first differing row of an output is reported, but the failure
                        // is not fatal, so the remaining equations are still compared for this
                        // batch.
                        ADD_FAILURE() << ConvertWideToUTF8(equations[i]) << (gaps ? " with gaps" : "") << ", "
                                      << n << " rows from row " << first << ": row " << row << " is "
                                      << appendedPath[row] << ", not " << whole[row];
                        break;
                    }
            }
        }
    }
}

TEST_F(Recompute, StruckOutRowsStayStruckOutWhenRowsArrive)
{
    GColumn* a = AddColumn(fRun, L"A", Ramp(20));
    GColumn* doubled = AddCalc(fRun, L"Doubled", L"\"A\"*2");
    GColumn* closed = AddCalc(fRun, L"Closed", L"\"A\"*3");
    // The second output covers the path that drops empty cells. A has none, so its rows still line
    // up with those of A.
    Source(closed)->wantNaNs = false;
    for (GColumn* out : {doubled, closed})
        out->StrikeThroughCells(3, 3, true, false);
    a->AppendValue(20);
    AppendedRowsRecord appended = Rows(a, 20, 20);
    // The row is announced by A itself, so both outputs take the path for appended rows rather
    // than a full recompute called by the test.
    a->Broadcast(kMsgRowsAppended, &appended);
    for (GColumn* out : {doubled, closed})
    {
        ASSERT_EQ(21u, out->GetCellCount());
        // Row 3 keeps its mark and its neighbour stays valid, so the state has neither been lost
        // nor moved by a row.
        EXPECT_EQ(kCellStateStruckOut, out->GetCell(3).state) << ConvertWideToUTF8(out->GetName());
        EXPECT_EQ(kCellStateValid, out->GetCell(4).state);
    }
    // Row 20 of A holds 20, hence 40 here and 60 in the other column; the new row is computed
    // although an older one is struck out.
    EXPECT_EQ(40.0, doubled->GetCell(20).value);
    EXPECT_EQ(60.0, closed->GetCell(20).value);
}

TEST_F(Recompute, LiveValuesRunThroughTheEquation)
{
    GColumn* a = AddColumn(fRun, L"A", {1, 2});
    GColumn* doubled = AddCalc(fRun, L"Doubled", L"\"A\"*2+1");
    AnnouncementRecorder* listener = Listen(doubled);
    // The cached value of A and the value in the record agree, 3, just as they would when A itself
    // receives a live value.
    a->SetCachedValue(3.0);
    LiveValueRecord received;
    received.value = 3.0;
    received.sourceID = 77;
    received.channel = 5;
    received.columnID = int32_t(a->GetID());
    Source(doubled)->Message(kMsgLiveValue, &received);
    // 3*2+1 = 7. The two stored cells of A play no part in it.
    EXPECT_EQ(7.0, doubled->GetCachedValue());
    ASSERT_EQ(1u, listener->live.size());
    EXPECT_EQ(7.0, listener->live[0].value);
    // The record is passed on partly rewritten: channel 5 is kept, the source ID 77 is reset to 0,
    // and the column ID becomes that of the output.
    EXPECT_EQ(0.0, listener->live[0].rawValue);
    EXPECT_EQ(0, listener->live[0].sourceID);
    EXPECT_EQ(5, listener->live[0].channel);
    EXPECT_EQ(int32_t(doubled->GetID()), listener->live[0].columnID);
    // Without data nothing happens.
    Source(doubled)->Message(kMsgLiveValue, nullptr);
    // The count is still 1, so the message with a null pointer announced nothing.
    EXPECT_EQ(1u, listener->live.size());
}

TEST_F(Recompute, DeletingAnInputDeletesTheColumnsComputedFromIt)
{
    GColumn* a = AddColumn(fRun, L"A", {1, 2, 3});
    GColumn* other = AddColumn(fRun, L"Other", {1});
    // IDs are kept instead of pointers, because the columns are destroyed during the test and a
    // lookup by ID can be asked about them afterwards.
    const uint32_t first = AddCalc(fRun, L"First", L"\"A\"*2")->GetID();
    const uint32_t second = AddCalc(fRun, L"Second", L"\"First\"+1")->GetID();
    const uint32_t firstSource = fRun->GetColumn(first)->GetDataSourceID();
    const uint32_t secondSource = fRun->GetColumn(second)->GetDataSourceID();

    // An object the equation does not read deletes nothing.
    fRun->DeleteChildByID(other->GetID());
    DeliverAllPendingMessages();
    EXPECT_NE(nullptr, fRun->GetColumn(first));

    fRun->DeleteChildByID(a->GetID());
    // Nothing is deleted inside the input's destructor.
    EXPECT_NE(nullptr, fRun->GetColumn(first));
    // Second reads First, not A, so it can only go once First has gone. The deletions follow one
    // another, and one delivery need not reach the end of the chain.
    for (int round = 0; round < 3; ++round)
        DeliverAllPendingMessages();
    EXPECT_EQ(nullptr, fRun->GetColumn(first));
    EXPECT_EQ(nullptr, fRun->GetColumn(second));
    // The sources have to go with their columns; one left behind would still point to a deleted
    // output.
    EXPECT_EQ(nullptr, FindObjectByID(firstSource));
    EXPECT_EQ(nullptr, FindObjectByID(secondSource));
}

TEST_F(Recompute, AnalysisColumnsRecomputeWhenDataObjectsComeAndGo)
{
    AddColumn(fRun, L"A", {1, 2, 3});
    GColumn* all = AddCalc(fRun, L"All", L"analysis(\"A\", 1, 3)");
    EXPECT_TRUE(SameReals(CellValues(all), {1, 2, 3}));
    GDataSet* second = AddDataSet(L"Run 2");
    GColumn* a2 = AddColumn(second, L"A", {4, 5, 6});
    std::vector<uint32_t> added{a2->GetID()};
    // The message carries the IDs of the new columns and is sent by hand. The equation was parsed
    // when only one A existed, so it has to look for matching columns again.
    Source(all)->Message(kMsgNewDataObjects, &added);
    EXPECT_TRUE(SameReals(CellValues(all), {1, 2, 3, 4, 5, 6}));
    second->DeleteChildByID(a2->GetID());
    // The loss of an input is handled through posted messages, so the shorter result appears only
    // after delivery.
    DeliverAllPendingMessages();
    EXPECT_TRUE(SameReals(CellValues(all), {1, 2, 3}));
}

TEST_F(Recompute, AWindowThroughACycleEnds)
{
    GColumn* a = AddColumn(fRun, L"A", Ramp(10));
    GColumn* b = AddCalc(fRun, L"B", L"\"A\"+1");
    GColumn* c = AddCalc(fRun, L"C", L"derivative(\"B\", \"A\")");
    // B made to read C: a cycle a document may hold.
    Source(b)->SetEquation(L"\"C\"+1");
    Source(b)->FilterData(nullptr);
    // B adds no window of its own and takes the 7 of the derivative in C. Each column counts once
    // on the way round, so the answer is 7, not 14, and the walk ends.
    EXPECT_EQ(7u, Source(c)->GetIncrementalWindow());
    EXPECT_EQ(7u, Source(b)->GetIncrementalWindow());
    std::vector<uint32_t> upstream;
    Source(b)->CollectUpstreamColumnIDs(upstream);
    // B is found among its own inputs. That is the mark of a cycle, and the collecting walk must
    // still come to an end.
    EXPECT_NE(upstream.end(), std::find(upstream.begin(), upstream.end(), b->GetID()));
    (void)a;
}
}
