// The box base and the data-bound box: font sizes, the close and minimise
// squares, the frame, the waiting text, the size of a box, the clipboard,
// the range, the stored form, the messages that recompute or retarget a
// box, its placement and the line to its trace.
#include "tests/graphs/HelperTestSupport.h"

#include <sstream>

#include "core/objects/GFileIO.h"
#include "core/analysis/GUIHelperDataIntegral.h"
#include "core/analysis/GUIHelperDataStatistics.h"
#include "core/analysis/GUIHelperLegend.h"
#include "core/collection/GMBLBrain.h"
#include "core/app/GApplicationBrain.h"
#include "core/foundation/GHooks.h"
#include "tests/usb/SimulatedInterfaceRun.h"

namespace
{
// Tests the boxes attached to a graph: their layout, drawing, size, copied text, stored form and
// reactions to messages. SetUp plots one column over another, and Box attaches a statistics box to
// that plot. From there a test lays the box out and reads its areas or pixels, or hands it a
// message number with a pointer and looks at the column IDs and the calculation count afterwards.
// Layout has to be repeated after a change such as locking, since the areas keep their old
// rectangles until then. Expected sizes are measured with a pen in the box's own font.
class HelperBoxTest : public HelperTest
{
protected:
    // Four rows with a constant Speed of 2.0: later tests rely on the row count, on the maximum of
    // 2.0, and on the trace lying at y = 2 for each x.
    void SetUp() override
    {
        run = AddDataSet(L"Run 1");
        x = Column(run, L"Time", {0.0, 1.0, 2.0, 3.0}, L"s");
        y = Column(run, L"Speed", {2.0, 2.0, 2.0, 2.0}, L"m/s");
        graph = GraphOf(x, y);
    }
    // The default range from 0 to 3 covers all four rows. Attach ties the box to the graph and to
    // the Speed column.
    GUIHelperDataStatistics* Box(double start = 0.0, double end = 3.0)
    {
        return Attach<GUIHelperDataStatistics>(graph, kStdTypePageHelperDataStatistics, y, start, end);
    }
    GDataSet* run = nullptr;
    GColumn* x = nullptr;
    GColumn* y = nullptr;
    GUIGraph2D* graph = nullptr;
    GraphImage image;
};

constexpr uint32_t kBlankPixel = 0xFFFFFFFFu;

TEST(HelperFontSize, LargeSizesShrinkToNinetyPercent)
{
    // Sizes up to 12 stay, larger ones are cut to nine tenths and rounded down: 13 gives 11.7 and
    // so 11, 14 gives 12.6 and so 12. A font of 13 therefore ends up smaller than one of 12.
    const std::pair<int32_t, int32_t> cases[] = {{8, 8}, {12, 12}, {13, 11}, {14, 12}, {20, 18}};
    for (const auto& c : cases)
        EXPECT_EQ(GetHelperFontSize(c.first), c.second) << c.first;
}

TEST_F(HelperBoxTest, TheSquaresSitInTheTitleStripAndALockedBoxHasNone)
{
    GUIHelperDataStatistics* box = Box();
    box->ResizeElementAreas(&image.context);
    const double s = S(0.16);
    const double pixel = 1.0 / 72.0;
    const GRealRect content = box->GetContentAreaRect();
    const GXElementArea& close = box->Area(kAreaHelperClose);
    const GXElementArea& minimize = box->Area(kAreaHelperMinimize);
    EXPECT_NEAR(close.rect.left, content.left, 1e-12);
    EXPECT_NEAR(close.rect.right - close.rect.left, s, 1e-12);
    EXPECT_NEAR(close.rect.bottom - close.rect.top, s, 1e-12);
    EXPECT_EQ(close.handleCode, kPressCloseBox);
    EXPECT_EQ(close.cursorKind, 44);
    // Two device pixels narrower, starting two pixels right of the close square.
    EXPECT_NEAR(minimize.rect.left, close.rect.right + 2.0 * pixel, 1e-12);
    EXPECT_NEAR(minimize.rect.GetWidth(), s - 2.0 * pixel, 1e-12);
    EXPECT_EQ(minimize.cursorKind, 45);
    // The minimise square reports the drag code instead of one of its own, unlike the close
    // square.
    EXPECT_EQ(minimize.handleCode, kPressObjectDrag);

    box->SetLocked(true);
    // Without this second layout the areas would still hold the squares of the unlocked box.
    box->ResizeElementAreas(&image.context);
    EXPECT_EQ(box->Area(kAreaHelperClose).rect, GRealRect(-1.0, -1.0, -1.0, -1.0));
    EXPECT_EQ(box->Area(kAreaHelperMinimize).rect, GRealRect(-1.0, -1.0, -1.0, -1.0));

    // A box that cannot be minimised keeps the square's place but no part code.
    auto* legend = dynamic_cast<GUIHelperLegend*>(CreateUIObjectByType(kStdTypePageHelperLegend, Page()));
    // The legend has to belong to the graph before it is laid out.
    graph->AddSubordinateObject(legend);
    legend->ResizeElementAreas(&image.context);
    EXPECT_EQ(legend->Area(kAreaHelperMinimize).handleCode, kPressNone);
    EXPECT_GT(legend->Area(kAreaHelperMinimize).rect.GetWidth(), 0.0);
}

TEST_F(HelperBoxTest, TheFrameAndTheSquaresAreDrawn)
{
    GUIHelperDataStatistics* box = Box();
    box->SetXBounds(GRealRect(1.0, 1.0, 3.0, 2.0));
    box->ResizeElementAreas(&image.context);
    const GRealRect bounds = box->GetXBounds();
    box->XDrawSelf(&image.context);
    const GRealRect content = box->GetContentAreaRect();
    // The context draws element-relative here: the frame one pixel inside.
    const uint32_t frame = image.PixelAt(GRealPoint(content.left + 1.5 / 72.0, content.bottom - 0.2));
    const auto channel = [](uint32_t rgb, int shift) { return int((rgb >> shift) & 0xFF); };
    // Equal channels mean a grey, and the bound of 0xE0 rules out the white ground.
    EXPECT_TRUE(channel(frame, 16) == channel(frame, 8) && channel(frame, 8) == channel(frame, 0) &&
                channel(frame, 0) < 0xE0)
        << std::hex << frame;
    const GRealRect close = box->Area(kAreaHelperClose).rect;
    const GRealPoint centre((close.left + close.right) / 2.0, (close.top + close.bottom) / 2.0);
    // The cross through the middle of the close square is black; its corner
    // area between the bevel and the cross is the grey fill.
    EXPECT_LT(channel(image.PixelAt(centre), 16), 0x40) << std::hex << image.PixelAt(centre);
    const GRealRect minimize = box->Area(kAreaHelperMinimize).rect;
    // The bar is expected three pixels below the middle of the square.
    const double bar = (minimize.top + minimize.bottom) / 2.0 + 3.0 / 72.0;
    int darkest = 0xFF;
    // The bar's edge may fall on a pixel boundary, so three heights half a pixel apart are read
    // and the darkest one counts.
    for (double dy : {-0.5, 0.0, 0.5})
        darkest = std::min(darkest,
                           channel(image.PixelAt(GRealPoint((minimize.left + minimize.right) / 2.0, bar + dy / 72.0)), 16));
    EXPECT_LT(darkest, 0x40);
    (void)bounds;

    // A locked box draws no squares.
    GraphImage locked;
    box->SetLocked(true);
    box->ResizeElementAreas(&locked.context);
    box->XDrawSelf(&locked.context);
    EXPECT_EQ(locked.PixelAt(centre), kBlankPixel);
}

// The click on the minimise square goes through the page window (the
// graph-mouse suite); here, the size of a minimised box.
TEST_F(HelperBoxTest, AMinimisedBoxIsSizedToItsFirstLine)
{
    GUIHelperDataStatistics* box = Box();
    box->ResizeElementAreas(&image.context);
    // The first line is indexed below, so the test stops here if the lines are not there.
    ASSERT_EQ(box->lines.size(), 4u);
    const GRealPoint full = box->GetXSize(&image.context);
    box->SetMinimized(true);
    GXStTextPen pen(&image.context, box->GetFontSpec());
    const GRealPoint first = pen.OSGetStringExtent(box->lines[0]);
    const GRealPoint small = box->GetXSize(&image.context);
    // Minimised, the height is that of the first line alone, with nothing added, while the width
    // still gets its allowance.
    EXPECT_NEAR(small.y, first.y, 1e-9);
    EXPECT_LT(small.y, full.y);
    EXPECT_NEAR(small.x, std::max(first.x, pen.OSGetStringDrawnWidth(box->lines[0])) + S(0.076), 1e-9);
    box->SetMinimized(false);
    // Minimising must not lose the lines: switched back, the box has exactly its former size.
    EXPECT_EQ(box->GetXSize(&image.context), full);
}

TEST_F(HelperBoxTest, ABoxIsSizedToItsLinesWithTheFrameAllowance)
{
    GUIHelperDataStatistics* box = Box();
    box->SetSubordinateOffsetPoint(GRealPoint(0.5, 0.5));
    box->ResizeElementAreas(&image.context);
    GXStTextPen pen(&image.context, box->GetFontSpec());
    double widest = 0.0, height = 0.0;
    // Lines are stacked, so heights add up while the widest line alone sets the width. Extent and
    // drawn width can differ, and the larger of the two counts for each line.
    for (const cppstring& line : box->lines)
    {
        // As wide as the line is drawn.
        const GRealPoint e = pen.OSGetStringExtent(line);
        widest = std::max({widest, e.x, pen.OSGetStringDrawnWidth(line)});
        height += e.y;
    }
    const GRealRect b = box->GetXBounds();
    // The offset point is measured from the graph's corner, not from the page's.
    EXPECT_NEAR(b.left, graph->GetXBounds().left + 0.5, 1e-9);
    EXPECT_NEAR(b.GetWidth(), widest + S(0.076) + S(0.03), 1e-9);
    EXPECT_NEAR(b.GetHeight(), height + S(0.16 + 0.04 + 0.04), 1e-9);
}

TEST_F(HelperBoxTest, WithoutDataTheBoxShowsAndCopiesTheWaitingText)
{
    GColumn* loose = Column(run, L"Loose", {1.0});
    GUIHelperDataStatistics* box = Box();
    // The column exists and holds a value, but no trace of the graph uses it, and that alone is
    // enough to leave the box without data.
    box->traceColumnID = loose->GetID();   // not plotted: no base column
    EXPECT_FALSE(box->IsDataAvailable());
    EXPECT_EQ(box->GetDisplayLines(), std::vector<cppstring>{K(L"IDSX_WAITING")});
    const cppstring jaws = box->GetJAWSString();
    const cppstring tail = K(L"IDSX_WAITING") + L"|";
    // Guards the subtraction below: sizes are unsigned, so a shorter string would wrap around to a
    // huge start position.
    ASSERT_GE(jaws.size(), tail.size());
    EXPECT_EQ(jaws.substr(jaws.size() - tail.size()), tail);
    EXPECT_EQ(box->GetSelectedTabText(), K(L"IDSX_WAITING") + L"\n");
}

// The coordinator refuses the columns a running collection fills: a box on
// them waits until the run ends.  A real run from the simulated interface:
// File › New, then Collect, and rows measured.
TEST_F(HelperBoxTest, WhileACollectionFillsItsColumnsTheBoxWaits)
{
    // No canvas here: the page can always draw.
    struct PageDraws
    {
        // The hook is global, so the destructor removes it even when an assertion leaves the test
        // early. As it is declared before the collection, it is removed only after the collection
        // has been destroyed.
        PageDraws() { SetCanUpdateUIHook([] { return true; }); }
        ~PageDraws() { SetCanUpdateUIHook(nullptr); }
    } draws;
    SimulatedInterfaceRun collection;
    ASSERT_TRUE(collection.ConnectAndCollect());
    ASSERT_TRUE(collection.MeasureRows(3));
    GDataSet* latest = GetMBLBrain(true)->GetLatestDataSetPtr();
    GColumn* time = latest->FindColumnByName(L"Time");
    GColumn* temperature = latest->FindColumnByName(L"Temperature");
    // Ends the test before a box is attached if the column was not found.
    ASSERT_NE(temperature, nullptr);
    auto* box = Attach<GUIHelperDataStatistics>(GraphOf(time, temperature), kStdTypePageHelperDataStatistics,
                                                temperature, 0.0, 0.2);
    EXPECT_FALSE(box->IsDataAvailable());
    EXPECT_EQ(box->GetDisplayLines(), std::vector<cppstring>{K(L"IDSX_WAITING")});
    collection.Stop();
    // The same box has its data once the run has stopped; the test makes no call to recompute it.
    EXPECT_TRUE(box->IsDataAvailable());
    EXPECT_NE(box->GetDisplayLines(), std::vector<cppstring>{K(L"IDSX_WAITING")});
}

TEST_F(HelperBoxTest, AloneABoxCopiesAsTextWithOthersAsAPicture)
{
    GUIHelperDataStatistics* box = Box();
    // The argument is the number of objects copied together: 1 gives text, 2 gives a picture, and
    // the two answers never agree here.
    EXPECT_TRUE(box->CopiesAsText(1));
    EXPECT_FALSE(box->CopiesAsPicture(1));
    EXPECT_FALSE(box->CopiesAsText(2));
    EXPECT_TRUE(box->CopiesAsPicture(2));
    cppstring expected;
    // Each line ends with a newline, the last one too.
    for (const cppstring& line : box->lines)
        expected += line + L"\n";
    EXPECT_EQ(box->GetSelectedTabText(), expected);
    EXPECT_FALSE(box->IsResizable());
    EXPECT_FALSE(box->ParticipatesInAutoArrange());
}

TEST_F(HelperBoxTest, TheRangeHoldsInEitherOrder)
{
    // The start lies above the end on purpose. The limits themselves belong to the range, so 1.0
    // is inside and 0.5 is not.
    GUIHelperDataStatistics* box = Box(3.0, 1.0);
    EXPECT_TRUE(box->IsXInRange(2.0));
    EXPECT_TRUE(box->IsXInRange(1.0));
    EXPECT_FALSE(box->IsXInRange(0.5));
    box->useEntireRange = true;
    EXPECT_TRUE(box->IsXInRange(-100.0));
    // Switched off again, so that the next check rests on the missing start alone: a range whose
    // start is not a number does not limit anything.
    box->useEntireRange = false;
    box->rangeStart = std::nan("");
    EXPECT_TRUE(box->IsXInRange(-100.0));
    // Four significant figures by default.
    EXPECT_EQ(box->GetPrecision(), 4);
    EXPECT_FALSE(box->IsPrecisionDecimal());
}

TEST_F(HelperBoxTest, TheStoredFormCarriesTheRangeTraceAndFlags)
{
    GUIHelperDataStatistics* box = Box(0.5, 2.5);
    box->SetPrecision(3);
    box->SetPrecisionDecimal(true);
    box->SetMinimized(true);
    box->useEntireRange = true;
    std::wostringstream out;
    box->WriteToXMBLStream(&out);
    const cppstring text = out.str();
    // Looks for the whole element including its value, so a right tag with a wrong number fails.
    auto has = [&](const cppstring& element) { return text.find(element) != cppstring::npos; };
    EXPECT_TRUE(has(L"<PageHelperDataStatistics>"));
    EXPECT_TRUE(has(L"<GUIHelperRangeMin>0.5</GUIHelperRangeMin>")) << text;
    EXPECT_TRUE(has(L"<GUIHelperTraceColumnID>" + ConvertUnsignedLongToString(y->GetID()) + L"</GUIHelperTraceColumnID>"));
    // The test never sets the base column; the box took it from the graph it was attached to.
    EXPECT_TRUE(has(L"<GUIHelperBaseColumnID>" + ConvertUnsignedLongToString(x->GetID()) + L"</GUIHelperBaseColumnID>"));
    EXPECT_TRUE(has(L"<GUIHelperPrecision>3</GUIHelperPrecision>"));
    EXPECT_TRUE(has(L"<GUIHelperPrecisionDecimal>1</GUIHelperPrecisionDecimal>"));
    EXPECT_TRUE(has(L"<GUIHelperMinimized>1</GUIHelperMinimized>"));
    EXPECT_TRUE(has(L"<GUIHelperUseEntireRange>1</GUIHelperUseEntireRange>"));
    EXPECT_TRUE(has(L"</PageHelperDataStatistics>"));
}

TEST_F(HelperBoxTest, ATraceThatGoesTagsTheBoxAndARemappedOneIsFollowed)
{
    GUIHelperDataStatistics* box = Box();
    // An ID that is not the box's trace, to show that the message is compared with the box's own
    // column before it tags itself.
    uint32_t other = y->GetID() + 1000;
    box->Message(554, &other);
    EXPECT_FALSE(box->IsTagged());
    uint32_t id = y->GetID();
    box->Message(554, &id);
    EXPECT_TRUE(box->IsTagged());

    GColumn* z = Column(run, L"Z", {5.0});
    // The old ID comes first, the new one second.
    GObjectIDPair pair{y->GetID(), z->GetID()};
    box->Message(kMsgRemapID, &pair);
    EXPECT_EQ(box->traceColumnID, z->GetID());
    // This message carries a list of pairs where the one above carried a single pair. It leads
    // back from Z to Speed, and because the trace changes the figures have to be calculated again.
    std::vector<GObjectIDPair> pairs{{z->GetID(), y->GetID()}};
    const uint32_t before = box->calculationCount;
    box->Message(357, &pairs);
    EXPECT_EQ(box->traceColumnID, y->GetID());
    EXPECT_GT(box->calculationCount, before);
}

TEST_F(HelperBoxTest, TheBaseColumnTheBoxWasMadeOnFollowsARemap)
{
    GUIHelperDataStatistics* box = Box();
    EXPECT_EQ(box->baseColumnID, x->GetID());
    GColumn* w = Column(run, L"W", {5.0});
    GObjectIDPair pair{x->GetID(), w->GetID()};
    box->Message(kMsgRemapID, &pair);
    EXPECT_EQ(box->baseColumnID, w->GetID());
    EXPECT_EQ(box->traceColumnID, y->GetID());
    // The pairs form a chain: Speed becomes W, and W becomes Time. The trace has to stop at W;
    // applying the pairs one after another to the same ID would carry it on to Time.
    std::vector<GObjectIDPair> pairs{{y->GetID(), w->GetID()}, {w->GetID(), x->GetID()}};
    box->Message(357, &pairs);
    EXPECT_EQ(box->baseColumnID, x->GetID()) << "each ID takes its own pair";
    EXPECT_EQ(box->traceColumnID, w->GetID());
}

TEST_F(HelperBoxTest, OnlyChangesOfItsOwnColumnsRecomputeTheBox)
{
    GUIHelperDataStatistics* box = Box();
    GColumn* unrelated = Column(run, L"Other", {1.0});
    uint32_t before = box->calculationCount;
    box->Message(kMsgCellsChanged, unrelated);
    EXPECT_EQ(box->calculationCount, before);
    // Speed now has five values and Time four. The box recalculates, but a value without a
    // matching x is no point, so 8.0 does not become the maximum.
    y->AppendValue(8.0);
    box->Message(kMsgCellsChanged, y);
    EXPECT_GT(box->calculationCount, before);
    EXPECT_EQ(box->statistics.maximum, 2.0);   // x has no fifth row: still four points

    y->SetVisible(false);
    uint32_t id = y->GetID();
    // Hiding the column does not by itself show in this check; the message with its ID is what the
    // box is given to follow.
    box->Message(kMsgVisibilityChanged, &id);
    EXPECT_FALSE(box->IsVisible());
}

TEST_F(HelperBoxTest, ABoxBroadcastsFromBirthWhenItRecomputes)
{
    GUIHelperDataStatistics* box = Box();
    // Enabled right after creation, so the box needs no extra call before it can announce a
    // change. One calculation then gives exactly one announcement.
    EXPECT_EQ(box->GetBroadcastEnableCount(), 1);
    GraphListener listener;
    box->AddBroadcastTo(listener.GetID());
    box->UpdateCalculation();
    EXPECT_EQ(listener.Count(kMsgObjectAnnounced), 1u);
}

TEST_F(HelperBoxTest, BoxesCentredOnOnePointStepAsideAndStayInTheGraph)
{
    GUIHelperDataStatistics* first = Box();
    GUIHelperDataStatistics* second = Box();
    first->SetXBounds(GRealRect(0.0, 0.0, 1.0, 0.5));
    second->SetXBounds(GRealRect(0.0, 0.0, 1.0, 0.5));
    // The order matters: the first box takes the spot, and the second finds it occupied and moves
    // 0.75 right and 0.25 down. For the first, a width of 1.0 centred on 2.0 puts the left edge at
    // 1.5 within the graph.
    first->CenterBoundsAt(first->GetXBounds(), 2.0, 2.0);
    second->CenterBoundsAt(second->GetXBounds(), 2.0, 2.0);
    const GRealRect a = first->GetXBounds(), b = second->GetXBounds();
    // The point is the graph's own: its page place is the graph's corner plus it.
    EXPECT_NEAR(a.left, graph->GetXBounds().left + 1.5, 1e-12);
    EXPECT_NEAR(b.left - a.left, 0.75, 1e-12);
    EXPECT_NEAR(b.top - a.top, 0.25, 1e-12);
    // Near the corner the box is pushed back inside the graph.
    first->CenterBoundsAt(first->GetXBounds(), 100.0, 100.0);
    EXPECT_NEAR(first->GetXBounds().right, graph->GetXBounds().right, 1e-12);
    EXPECT_NEAR(first->GetXBounds().bottom, graph->GetXBounds().bottom, 1e-12);
}

TEST_F(HelperBoxTest, TheLineStartsAtTheVisibleEndOfTheRange)
{
    GUIHelperDataStatistics* box = Box(1.0, 20.0);
    GRealPoint point;
    // The range end lies beyond the X axis: the line starts at the range start.
    ASSERT_TRUE(box->GetEndPointForHelperLine(&point));
    EXPECT_NEAR(point.x, 1.0, 1e-12);
    // Now both ends, 15 and 20, lie beyond the axis. There is no visible point to start from, and
    // the result is false.
    box->rangeStart = 15.0;
    EXPECT_FALSE(box->GetEndPointForHelperLine(&point));

    // Drawn from the trace point to the box's centre in the box colour.
    box->rangeStart = 1.0;
    box->rangeEnd = 2.0;
    box->SetHelperColor(GColor(0xFFFF, 0, 0, 0xFFFF, 2));
    box->SetXBounds(GRealRect(4.0, 1.5, 5.0, 2.0));
    // The graph needs its layout before DataPointToPixel can place a value.
    graph->ResizeElementAreas(&image.context);
    box->XDrawSubordinateData(&image.context);
    // The range now ends at 2.0, which is visible, so the line starts at the trace point (2, 2).
    const GRealPoint start = graph->DataPointToPixel(GRealPoint(2.0, 2.0), false);
    // The box's centre on the page is (4.5, 1.75); taking 1.0 off each makes it relative to the
    // graph, like the start point.
    const GRealPoint end(4.5 - 1.0, 1.75 - 1.0);
    const GRealPoint middle((start.x + end.x) / 2.0, (start.y + end.y) / 2.0);
    bool red = false;
    for (double dy : {-1.0, 0.0, 1.0})
        red = red || (image.PixelAt(GRealPoint(middle.x, middle.y + dy / 72.0)) & 0x00FF0000) == 0x00FF0000;
    EXPECT_TRUE(red);
}

TEST_F(HelperBoxTest, TheContextMenuKeyOfTheBaseIsShipped)
{
    cppstring text;
    // Both checks are needed, as a key could be found and still have an empty text.
    EXPECT_TRUE(FindStringByKey(L"IDR_RMB_HELPER", &text));
    EXPECT_FALSE(text.empty());
}
}  // namespace
