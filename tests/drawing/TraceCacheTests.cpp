/*
 * Checks the cache of drawn traces from the manager down to the stored points. Where content
 * matters, the manager tests list pairs of base and Y column with SyncWithTraces, make the entries
 * current with Fill, and then invalidate, sync again or clear, so that a changed state or lost
 * points show. The row test appends blocks of row numbers to an entry and cuts them, with a plain
 * vector as the reference. The position tests do much the same for the point store, which holds
 * floats until a far point switches it to doubles.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "core/data/GColumn.h"
#include "core/drawing/GXTraceCache.h"
#include "core/drawing/GXTraceCacheMgr.h"

namespace
{
// Lists the pairs in the manager's own order, so a comparison checks the order of the entries as
// well as which ones exist.
std::vector<GXTracePair> Keys(const GXTraceCacheMgr& manager)
{
    std::vector<GXTracePair> keys;
    for (const GXTraceCache* entry : manager.GetEntries())
        keys.emplace_back(entry->fBaseColumnID, entry->fYColumnID);
    return keys;
}

// Fills an entry as a graph does after drawing it.
void Fill(GXTraceCache* entry, int points)
{
    // The rows are appended below as starting at point 0, so whatever an earlier draw left has to
    // go first.
    entry->ClearPoints();
    std::vector<uint32_t> rows;
    for (int i = 0; i < points; ++i)
    {
        // Even rows keep a row number apart from its point index: point 4 is row 8, so a lookup
        // that merely returned the index would be noticed.
        rows.push_back(uint32_t(2 * i));
        entry->fPositions.emplace_back(0.1 * i, 0.2 * i);
    }
    entry->AppendRows(rows.data(), rows.size(), 0);
    // An index, not a count: five points give 4.
    entry->fLastIndex = points - 1;
    entry->fState = kTraceCacheCurrent;
}

// Only the column and the kind of change vary. The row range 3 to 5 is the same in each record,
// and the expectations below do not depend on it.
AppendedRowsRecord Change(int32_t column, bool appended)
{
    AppendedRowsRecord record;
    record.columnID = column;
    record.firstRow = 3;
    record.lastRow = 5;
    record.appendedOnly = appended ? 1 : 0;
    return record;
}
}

TEST(TraceCache, NewEntriesWaitForARebuild)
{
    GXTraceCacheMgr manager;
    EXPECT_TRUE(manager.GetEntries().empty());
    manager.SyncWithTraces({{1, 2}, {1, 3}});
    ASSERT_EQ(Keys(manager), (std::vector<GXTracePair>{{1, 2}, {1, 3}}));
    const GXTraceCache* entry = manager.FindCache(1, 3);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->fState, kTraceCacheRebuild);
    EXPECT_EQ(entry->fLastIndex, 0);
    EXPECT_EQ(entry->fHeldBackRows, 0);
    EXPECT_FALSE(entry->fStale);
    EXPECT_TRUE(entry->fPositions.empty());
    // The pair is ordered, base column first, so (2, 1) does not find (1, 2). Sharing only the
    // base column, as (1, 4) does, is no match either.
    EXPECT_EQ(manager.FindCache(2, 1), nullptr);
    EXPECT_EQ(manager.FindCache(1, 4), nullptr);
}

TEST(TraceCache, SyncKeepsSurvivorsInOrderAndAppendsNewcomers)
{
    GXTraceCacheMgr manager;
    manager.SyncWithTraces({{1, 2}, {1, 3}, {1, 4}});
    // These pointers are compared and read again after the next sync, so a surviving entry may be
    // neither moved nor made anew.
    GXTraceCache* kept2 = manager.FindCache(1, 2);
    GXTraceCache* kept4 = manager.FindCache(1, 4);
    Fill(kept2, 5);
    Fill(kept4, 7);

    // The trace (1, 3) is gone, (5, 6) is new, and the others are listed in another order.
    manager.SyncWithTraces({{5, 6}, {1, 4}, {1, 2}});
    // The survivors stay in their old order, (1, 2) before (1, 4), although the new list names
    // them the other way round. The newcomer goes last although it is listed first.
    EXPECT_EQ(Keys(manager), (std::vector<GXTracePair>{{1, 2}, {1, 4}, {5, 6}}));
    EXPECT_EQ(manager.FindCache(1, 2), kept2);   // the same entries, contents untouched
    EXPECT_EQ(manager.FindCache(1, 4), kept4);
    EXPECT_EQ(kept2->fPositions.size(), 5u);
    EXPECT_EQ(kept2->GetRow(4), 8u);
    EXPECT_EQ(kept4->fState, kTraceCacheCurrent);
    EXPECT_EQ(manager.FindCache(5, 6)->fState, kTraceCacheRebuild);

    manager.SyncWithTraces({});
    EXPECT_TRUE(manager.GetEntries().empty());
}

TEST(TraceCache, APairListedTwiceGetsTwoEntriesAndTheFirstIsFound)
{
    GXTraceCacheMgr manager;
    // Nothing exists yet when this list is matched, and the entry made for the first pair is not
    // offered to the second, so each gets its own.
    manager.SyncWithTraces({{1, 2}, {1, 2}});
    ASSERT_EQ(manager.GetEntries().size(), 2u);
    GXTraceCache* first = manager.GetEntries()[0];
    EXPECT_EQ(manager.FindCache(1, 2), first);
    // At the next sync both pairs find the first entry; the unused second goes.
    manager.SyncWithTraces({{1, 2}, {1, 2}});
    ASSERT_EQ(manager.GetEntries().size(), 1u);
    EXPECT_EQ(manager.GetEntries()[0], first);
}

TEST(TraceCache, ChangesOfTheYColumnMarkForAppendOrRebuild)
{
    struct Case
    {
        int32_t stateBefore;
        bool appended;
        int32_t stateAfter;
    };
    // Appending continues points that are still good. A pending rebuild therefore stays a rebuild
    // when rows are added, while any other change to the column overrides a pending append.
    const Case cases[] = {
        {kTraceCacheCurrent, true, kTraceCacheAppend},
        {kTraceCacheCurrent, false, kTraceCacheRebuild},
        {kTraceCacheAppend, true, kTraceCacheAppend},   // a second batch before the draw
        {kTraceCacheAppend, false, kTraceCacheRebuild},
        {kTraceCacheRebuild, true, kTraceCacheRebuild},
    };
    for (const Case& c : cases)
    {
        GXTraceCacheMgr manager;
        // Column 2 is the Y column of two entries with different base columns, so a search that
        // stopped at the first match would fail.
        manager.SyncWithTraces({{1, 2}, {3, 2}, {2, 4}});
        for (GXTraceCache* entry : manager.GetEntries())
        {
            Fill(entry, 3);
            // Has to follow Fill, which leaves the entry current and would overwrite the state
            // under test.
            entry->fState = c.stateBefore;
        }
        manager.InvalidateTrace(Change(2, c.appended));
        EXPECT_EQ(manager.FindCache(1, 2)->fState, c.stateAfter) << c.stateBefore << c.appended;
        EXPECT_EQ(manager.FindCache(3, 2)->fState, c.stateAfter);
        // Column 2 is only the base column of (2, 4): a change record leaves it alone.
        EXPECT_EQ(manager.FindCache(2, 4)->fState, c.stateBefore);
    }
}

TEST(TraceCache, InvalidatingAColumnRebuildsEveryEntryThatUsesIt)
{
    GXTraceCacheMgr manager;
    manager.SyncWithTraces({{1, 2}, {2, 4}, {5, 6}});
    for (GXTraceCache* entry : manager.GetEntries())
        Fill(entry, 3);
    // Matches the base column as well as the Y column, unlike InvalidateTrace: (2, 4) is rebuilt
    // here but was left alone there.
    manager.InvalidateColumn(2);
    EXPECT_EQ(manager.FindCache(1, 2)->fState, kTraceCacheRebuild);
    EXPECT_EQ(manager.FindCache(2, 4)->fState, kTraceCacheRebuild);
    EXPECT_EQ(manager.FindCache(5, 6)->fState, kTraceCacheCurrent);
}

TEST(TraceCache, BoundsChangesAreReportedOnceAndStored)
{
    GXTraceCacheMgr manager;
    // Three different rectangles, so that storing one in the place of another would show.
    const GRealRect area(1, 1, 5, 4);
    const GRealRect left(0, -1, 10, 1);
    const GRealRect right(0, 0, 10, 100);
    EXPECT_TRUE(manager.UpdateBounds(area, left, right));   // the stored ones start all zero
    EXPECT_FALSE(manager.UpdateBounds(area, left, right));
    EXPECT_EQ(manager.fDataArea, area);
    EXPECT_EQ(manager.fLeftRanges, left);
    EXPECT_EQ(manager.fRightRanges, right);
    // Any side of any rectangle counts, compared exactly.
    EXPECT_TRUE(manager.UpdateBounds(GRealRect(1, 1, 5, 4.0000001), left, right));
    // The area changed by the call before is stored by now and is repeated here, so the left
    // ranges alone account for the answer. The next call isolates the right ranges in the same
    // way.
    EXPECT_TRUE(manager.UpdateBounds(GRealRect(1, 1, 5, 4.0000001), GRealRect(0, -1, 11, 1), right));
    EXPECT_TRUE(manager.UpdateBounds(GRealRect(1, 1, 5, 4.0000001), GRealRect(0, -1, 11, 1), GRealRect()));
    EXPECT_FALSE(manager.UpdateBounds(GRealRect(1, 1, 5, 4.0000001), GRealRect(0, -1, 11, 1), GRealRect()));

    GXTraceCacheMgr fresh;
    // The answer compares with what is stored, not with whether anything was stored: all-zero
    // rectangles are no change even for a new manager.
    EXPECT_FALSE(fresh.UpdateBounds(GRealRect(), GRealRect(), GRealRect()));
}

TEST(TraceCache, ClearDropsTheEntriesButKeepsTheBounds)
{
    GXTraceCacheMgr manager;
    const GRealRect area(1, 1, 5, 4);
    manager.UpdateBounds(area, area, area);
    manager.SyncWithTraces({{1, 2}});
    Fill(manager.FindCache(1, 2), 4);
    manager.Clear();
    EXPECT_TRUE(manager.GetEntries().empty());
    EXPECT_EQ(manager.FindCache(1, 2), nullptr);
    // False shows that the rectangles outlived Clear. Had they gone back to zero, this call would
    // report a change.
    EXPECT_FALSE(manager.UpdateBounds(area, area, area));
    // The next draw starts again from a rebuild.
    manager.SyncWithTraces({{1, 2}});
    EXPECT_EQ(manager.FindCache(1, 2)->fState, kTraceCacheRebuild);
    EXPECT_TRUE(manager.FindCache(1, 2)->fPositions.empty());
}

// The rows of the points, given in the blocks a rebuild or a collection
// gathers them in, come back point by point; a cut keeps those before it.
TEST(TraceCache, RowsOfThePointsComeBackAcrossBlocksAndCuts)
{
    struct Case
    {
        const char* what;
        std::vector<std::vector<uint32_t>> blocks;
        size_t cut;   // points kept, then one more block
        std::vector<uint32_t> more;
    };
    // In the third case the rows are 0, 1, 4, 5, 6. The cut at 4 keeps 0, 1, 4, 5, and the added
    // block makes points 4 and 5 rows 8 and 9, with an end row of 10.
    const Case cases[] = {
        {"no skips", {{0, 1, 2}, {3, 4}}, 5, {5, 6}},
        {"first rows skipped", {{2, 3, 4}}, 3, {5}},
        {"a skip at a block's start", {{0, 1}, {4, 5, 6}}, 4, {8, 9}},
        {"skips inside and at the end", {{0, 2, 3, 7}, {8, 12}}, 6, {13}},
        {"a cut before the last skip", {{0, 1, 5, 6, 9}}, 3, {6, 7, 11}},
        {"a cut to nothing", {{3, 4}}, 0, {0, 1, 2}},
    };
    for (const Case& c : cases)
    {
        GXTraceCache entry(1, 2);
        std::vector<uint32_t> expected;
        for (const std::vector<uint32_t>& block : c.blocks)
        {
            // The last argument is the number of points before the block, which is the index of
            // its first point: 0 and then 3 in the first case.
            entry.AppendRows(block.data(), block.size(), expected.size());
            expected.insert(expected.end(), block.begin(), block.end());
            // Rows and positions are stored apart, so the positions are brought to the same count
            // before anything is read or cut. Their values play no part here.
            entry.fPositions.resize(expected.size());
        }
        for (size_t i = 0; i < expected.size(); ++i)
            EXPECT_EQ(entry.GetRow(i), expected[i]) << c.what << " point " << i;
        EXPECT_EQ(entry.GetEndRow(), expected.back() + 1u) << c.what;

        // Jumps past the cut have to go with the points. With rows 0, 1, 5, 6, 9 cut to three, a
        // jump left over at point 4 would give 9 where the added block has put row 7.
        entry.TruncatePoints(c.cut);
        expected.resize(c.cut);
        // No points means an end row of 0, even where the entry began at row 3. The test for 0
        // also keeps back() from being called on an empty vector.
        EXPECT_EQ(entry.GetEndRow(), c.cut == 0 ? 0u : expected.back() + 1u) << c.what;
        entry.AppendRows(c.more.data(), c.more.size(), expected.size());
        expected.insert(expected.end(), c.more.begin(), c.more.end());
        entry.fPositions.resize(expected.size());
        for (size_t i = 0; i < expected.size(); ++i)
            EXPECT_EQ(entry.GetRow(i), expected[i]) << c.what << " after the cut, point " << i;
        EXPECT_EQ(entry.GetEndRow(), expected.back() + 1u) << c.what;
    }
    // A trace of consecutive rows keeps no jumps.
    GXTraceCache plain(1, 2);
    std::vector<uint32_t> rows(1000);
    for (uint32_t i = 0; i < rows.size(); ++i)
        rows[i] = i;
    plain.AppendRows(rows.data(), 600, 0);
    // Row 600 at point 600 carries straight on from the first block, so a block boundary alone
    // must not record a jump.
    plain.AppendRows(rows.data() + 600, 400, 600);
    EXPECT_TRUE(plain.fRowJumps.empty());
}

// Positions on the page are kept in floats, within a float's step of their
// value; one beyond the reach (or past a float's range) turns the store into
// doubles, which keep every later point exactly, until it is cleared.
TEST(TracePoints, KeepsFloatsNearThePageAndDoublesFarFromIt)
{
    const double inf = std::numeric_limits<double>::infinity();
    struct Case
    {
        const char* what;
        GRealPoint far;   // the third point
        bool wide;
    };
    // The reach itself still counts as near. Infinities stay in floats because a float holds them
    // exactly, whereas 1e300 would turn into an infinity there.
    const Case cases[] = {
        {"on the page", GRealPoint(11.9, 0.3), false},
        {"at the reach", GRealPoint(-GXTracePoints::kNarrowReach, 2.0), false},
        {"an infinity", GRealPoint(inf, -inf), false},
        {"past the reach across", GRealPoint(256.5 + 1e-9, 1.0), true},
        {"past the reach down", GRealPoint(3.0, -4.0e4 - 1e-7), true},
        {"past a float's range", GRealPoint(1.0, 1e300), true},
    };
    for (const Case& c : cases)
    {
        GXTracePoints points;
        const std::vector<GRealPoint> given{GRealPoint(1.0 / 3.0, 2.0 / 3.0), GRealPoint(5.1, 7.7), c.far,
                                            GRealPoint(0.1, 0.2)};
        for (const GRealPoint& p : given)
            points.push_back(p);
        ASSERT_EQ(points.size(), given.size()) << c.what;
        EXPECT_EQ(points.IsWide(), c.wide) << c.what;
        EXPECT_EQ(points.WideData() != nullptr, c.wide) << c.what;
        for (size_t i = 0; i < given.size(); ++i)
        {
            // Points 0 and 1 were rounded to floats before the far point came, and switching to
            // doubles cannot bring the lost digits back. Exactness starts at index 2, the far
            // point itself.
            const bool exact = c.wide && i >= 2;
            // 256 * 2^-24 is 2^-16, about 1.5e-5, the spacing of floats just below 256.
            const double step = exact ? 0.0 : 256.0 * 0x1p-24;
            // The difference of two equal infinities is NaN, which EXPECT_NEAR would reject, so
            // such points are compared for equality.
            if (std::isfinite(given[i].x) && std::isfinite(given[i].y))
            {
                EXPECT_NEAR(points[i].x, given[i].x, step) << c.what << " point " << i;
                EXPECT_NEAR(points[i].y, given[i].y, step) << c.what << " point " << i;
            }
            else
            {
                EXPECT_EQ(points[i], given[i]) << c.what << " point " << i;
            }
        }
        std::vector<GRealPoint> copy;
        // The second argument is a count, not an end: three points from index 1 are points 1 to 3,
        // so copy[1] is points[2].
        points.CopyTo(1, 3, &copy);
        ASSERT_EQ(copy.size(), 3u) << c.what;
        EXPECT_EQ(copy[1], points[2]) << c.what;
        points.clear();
        EXPECT_TRUE(points.empty()) << c.what;
        EXPECT_FALSE(points.IsWide()) << c.what << ": cleared, the points to come are floats again";
    }
}

// Points appended a block at a time are kept as appending each does: in
// floats up to the first point beyond the reach, exact from it on, whether
// that point starts, ends or lies inside a block, or came before the block.
TEST(TracePoints, BlocksAreKeptAsTheirPointsOneByOne)
{
    // Neither coordinate fits a float exactly, so a far point that passed through a float on its
    // way would differ.
    const GRealPoint far(300.0 + 1.0 / 3.0, 1.0 / 7.0);
    struct Case
    {
        const char* what;
        std::vector<std::vector<GRealPoint>> blocks;
    };
    auto near = [](int i) { return GRealPoint(0.1 * i + 1.0 / 3.0, 7.0 - 0.3 * i); };
    std::vector<GRealPoint> nearBlock, farInside, farFirst, farLast;
    for (int i = 0; i < 5; ++i)
        nearBlock.push_back(near(i));
    farInside = {near(5), near(6), far, near(7)};
    farFirst = {far, near(8)};
    farLast = {near(9), far};
    const Case cases[] = {
        {"all on the page", {nearBlock, nearBlock}},
        {"far inside a block", {nearBlock, farInside, nearBlock}},
        {"far at a block's start", {nearBlock, farFirst}},
        {"far at a block's end", {farLast, nearBlock}},
        {"an empty block", {nearBlock, {}, farInside}},
    };
    for (const Case& c : cases)
    {
        GXTracePoints blocks, single;
        for (const std::vector<GRealPoint>& block : c.blocks)
        {
            // For the empty block the count is 0 and data() may be null; the call must leave the
            // store as it was.
            blocks.Append(block.data(), block.size());
            for (const GRealPoint& p : block)
                single.push_back(p);
        }
        ASSERT_EQ(blocks.size(), single.size()) << c.what;
        EXPECT_EQ(blocks.IsWide(), single.IsWide()) << c.what;
        // Compared exactly, near points included, so both ways of adding have to round the same
        // points and switch to doubles at the same one.
        for (size_t i = 0; i < single.size(); ++i)
            EXPECT_EQ(blocks[i], single[i]) << c.what << " point " << i;
    }
}
