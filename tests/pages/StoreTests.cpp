// The page's element of the document stream: a page of several kinds of
// object with subordinates written and read back under both decimal
// separators and with IDs that clash, the page's own settings, and damaged
// elements.
#include "tests/pages/PagesTestSupport.h"

#include <locale>
#include <sstream>

#include "core/objects/GFileIO.h"
#include "core/resources/GPreferences.h"
#include "core/pageobjects/GUIArrowhead.h"
#include "core/pageobjects/GUIDigitalMeter.h"
#include "core/menus/GCommandDispatch.h"
#include "core/pageobjects/GUIDummy.h"
#include "core/graphs/GUIGraphCartesian.h"
#include "core/pageobjects/GUITextAnnotation.h"
#include "core/pageobjects/GUITextEdit.h"

namespace
{
// Writes pages to a wide stream as tagged text, reads them back into extra pages of the same
// document and compares the two, or reads hand-written elements to see how odd input is treated.
// Write and Read are the two halves; Read also runs the ID remap, since the objects written are
// usually still alive in the document. A test that needs a content limit sets it before calling
// Read and looks at the error flag afterwards. Pages made by Read join the document, so the tests
// delete them again when done.
class PageStoreTest : public PageTest
{
protected:
    // The preferences are reached through a global call, so a comma locale set by a test would
    // otherwise carry over into later ones. The destructor also runs when an ASSERT leaves the
    // test early.
    ~PageStoreTest() override { GetAppPrefs()->SetNumberLocale(std::locale::classic()); }

    cppstring Write(GPage* page, const std::locale& locale = std::locale::classic())
    {
        std::wostringstream out;
        // The stream gets the locale on purpose: with a comma locale here, the page's writer has
        // to see to the decimal point itself.
        out.imbue(locale);
        page->WriteToXMBLStream(&out);
        return out.str();
    }
    // Reads one Page element into a new page of the document, remapping IDs
    // that clash as opening a document does.
    GPage* Read(const cppstring& text, GFileIO** keptReader = nullptr)
    {
        std::wistringstream in(text);
        GFileIO reader(&in, 0, cppstring());
        // Zero keeps the reader's own limits.
        if (fLimit != 0)
            reader.SetLimits(fLimit, 4096);
        // The order matters: old entries go before the new page and its objects are made, and the
        // remap is applied only once the page belongs to the document.
        ClearObjectIDRemap();
        auto* page = new GPage(Document());
        // Text that does not begin with a Page tag leaves the new page as constructed, but it is
        // still added and returned.
        if (reader.GetNextTag() == kTagPage)
            page->ReadFromFile(&reader);
        Document()->AppendChild(page);
        ApplyObjectIDRemap();
        // The reader ends with this call, so its error state is copied out. Each Read overwrites
        // the previous result.
        fReadError = reader.HasReadError();
        (void)keptReader;
        return page;
    }
    template <class T> T* Make(int type, const GRealRect& bounds)
    {
        // T must be a class the factory really makes for this type, or the cast gives null. Plain
        // shapes are asked for as GUIObject.
        auto* object = dynamic_cast<T*>(CreateUIObjectByType(type, Page()));
        EXPECT_NE(object, nullptr);
        Page()->AppendChild(object);
        object->SetXBounds(bounds);
        return object;
    }
    static std::vector<int> Types(GPage* page)
    {
        std::vector<int> types;
        for (GUIObject* object : page->GetDisplayList())
            types.push_back(object->GetStdType());
        return types;
    }

    // Content limit handed to the reader by the next Read; 0 sets none.
    size_t fLimit = 0;
    bool fReadError = false;
};
}   // namespace

TEST_F(PageStoreTest, APageOfSeveralKindsComesBackWithItsSubordinatesUnderBothSeparators)
{
    auto* graph = Make<GUIGraphCartesian>(kStdTypePageGraphCartesian, GRealRect(0.5, 0.5, 4.5, 3.25));
    // The ampersand and angle brackets would break the element if they were not escaped on writing
    // and restored on reading.
    graph->graphTitle = L"Speed & <time>";
    graph->showPoints = true;
    auto* annotation = Make<GUITextAnnotation>(kStdTypePageTextAnnotation, GRealRect(1.0, 1.0, 2.5, 1.5));
    graph->AddSubordinateObject(annotation);
    annotation->SetSubordinateOffsetPoint(GRealPoint(0.5, 0.5));
    annotation->styledText.SetTextAndFont(L"peak", annotation->GetFontSpec());
    auto* arrow = Make<GUIArrowhead>(kStdTypePageArrowhead, GRealRect(2.0, 2.0, 2.2, 2.2));
    // This makes a chain of two levels, arrowhead to annotation to graph, so an owner that is
    // itself a subordinate is covered too.
    annotation->AddSubordinateObject(arrow);
    arrow->anchorPoint = GRealPoint(0.25, 0.75);
    auto* text = Make<GUITextEdit>(kStdTypePageText, GRealRect(5.0, 0.5, 7.25, 1.5));
    text->styledText.SetTextAndFont(L"Notes\nline two", text->GetFontSpec());
    text->SetLocked(true);
    auto* meter = Make<GUIDigitalMeter>(kStdTypePageDigitalMeter, GRealRect(5.0, 2.0, 7.0, 3.0));
    // A plain number with no column behind it: it must come back as 4711 and not be altered by the
    // object ID remap.
    meter->m_columnID = 4711;
    auto* oval = Make<GUIObject>(kStdTypePageOval, GRealRect(0.125, 4.0, 1.875, 5.0));
    oval->SetBackgroundTransparent(true);
    // The movie is added last because it writes nothing. The other six then have the same index in
    // the original and in the read page, which the comparison by index below relies on.
    Make<GUIObject>(kStdTypePageQTMovie, GRealRect(3.0, 4.0, 4.0, 5.0));
    // A reference from one object to another further down the page, so its target has not been
    // read yet when the link is.
    graph->SetYLinkIDs({meter->GetID()});
    SPageOptions options = Page()->GetPageOptions();
    options.title = L"Run & <1>";
    options.graphPaper = true;
    options.graphPaperLineSpacing = 0.125;
    Page()->SetPageOptions(options);

    for (bool comma : {false, true})
    {
        // Both the preference and the stream switch to the comma, so neither may leak into the
        // numbers.
        GetAppPrefs()->SetNumberLocale(comma ? CommaLocale() : std::locale::classic());
        const cppstring written = Write(Page(), comma ? CommaLocale() : std::locale::classic());
        // The graph's left and top are 0.5, so a comma used anywhere in its bounds would show up
        // as this text.
        EXPECT_EQ(written.find(L"0,5"), cppstring::npos) << "numbers are written with a point";
        // The originals still live: every object read takes a new ID.
        GPage* read = Read(written);
        const std::vector<int> expectedTypes = {kStdTypePageGraphCartesian, kStdTypePageTextAnnotation,
                                                kStdTypePageArrowhead,      kStdTypePageText,
                                                kStdTypePageDigitalMeter,   kStdTypePageOval};
        // This has to stop the test on failure, because the checks below index the objects from 0
        // to 5.
        ASSERT_EQ(Types(read), expectedTypes) << "a placeholder not read from a file writes nothing";
        const std::vector<GUIObject*> objects = read->GetDisplayList();
        for (size_t i = 0; i < objects.size(); ++i)
        {
            EXPECT_EQ(objects[i]->GetXBounds(), Page()->GetDisplayList()[i]->GetXBounds()) << i;
            EXPECT_NE(objects[i]->GetID(), Page()->GetDisplayList()[i]->GetID()) << i;
        }
        auto* readGraph = dynamic_cast<GUIGraphCartesian*>(objects[0]);
        auto* readAnnotation = dynamic_cast<GUITextAnnotation*>(objects[1]);
        auto* readArrow = dynamic_cast<GUIArrowhead*>(objects[2]);
        ASSERT_TRUE(readGraph != nullptr && readAnnotation != nullptr && readArrow != nullptr);
        EXPECT_EQ(readGraph->graphTitle, L"Speed & <time>");
        EXPECT_TRUE(readGraph->showPoints);
        EXPECT_EQ(readAnnotation->GetSubordinateToID(), readGraph->GetID()) << "the owner reference follows";
        EXPECT_EQ(readArrow->GetSubordinateToID(), readAnnotation->GetID());
        // The relation is checked from the owner's side as well, since the subordinate's owner ID
        // alone would not show that the graph lists it.
        EXPECT_EQ(readGraph->GetSubordinateIDs(0), std::vector<uint32_t>{readAnnotation->GetID()});
        EXPECT_EQ(readAnnotation->GetSubordinateOffsetPoint(), GRealPoint(0.5, 0.5));
        EXPECT_EQ(readAnnotation->styledText.m_text, L"peak");
        EXPECT_EQ(readArrow->anchorPoint, GRealPoint(0.25, 0.75));
        EXPECT_EQ(dynamic_cast<GUITextEdit*>(objects[3])->styledText.m_text, L"Notes\nline two");
        EXPECT_TRUE(objects[3]->IsLocked());
        EXPECT_EQ(dynamic_cast<GUIDigitalMeter*>(objects[4])->m_columnID, 4711u);
        EXPECT_TRUE(objects[5]->IsBackgroundTransparent());
        EXPECT_EQ(readGraph->GetYLinkIDs(), std::vector<uint32_t>{objects[4]->GetID()}) << "links follow the remap";
        EXPECT_EQ(read->GetPageOptions().title, L"Run & <1>");
        EXPECT_TRUE(read->GetPageOptions().graphPaper);
        EXPECT_DOUBLE_EQ(read->GetPageOptions().graphPaperLineSpacing, 0.125);
        // Removing the page read in this pass lets the next pass start again with just the
        // originals.
        Document()->DeleteChildByID(read->GetID());
    }
}

TEST_F(PageStoreTest, LinksToObjectsThatAreGoneAreLeftOutWhenWritten)
{
    ProbeObject* graph = Add(GRealRect(1, 1, 3, 2));
    ProbeObject* partner = Add(GRealRect(4, 1, 6, 2));
    ProbeObject* gone = Add(GRealRect(4, 3, 6, 4));
    // The deleted object stands last in the X list and first in the Y list, so dropping it is
    // tried at both ends. Each list must come out with the partner alone.
    graph->SetXLinkIDs({partner->GetID(), gone->GetID()});
    graph->SetYLinkIDs({gone->GetID(), partner->GetID()});
    const uint32_t goneID = gone->GetID();
    Page()->DeleteGUIObjects({goneID});
    std::wostringstream out;
    graph->WriteToXMBLStream(&out);
    // The expected text comes from the ID list converter itself, so the test does not depend on
    // how the list is laid out.
    const cppstring expected = ConvertIDVectorToString({partner->GetID()}, true, false);
    EXPECT_NE(out.str().find(L"<GraphLinkedIDs>" + expected + L"</GraphLinkedIDs>"), cppstring::npos) << out.str();
    EXPECT_NE(out.str().find(L"<YLinkedIDs>" + expected + L"</YLinkedIDs>"), cppstring::npos);
}

TEST_F(PageStoreTest, SpacingAndReplayPositionAreReadAsTheFileMeantThem)
{
    const cppstring head = L"<Page>\n";
    // A spacing of 0 becomes 0.25 when graph paper is on and stays 0 when it is off. The word yes
    // does not count as on, yet the spacing of 0.5 beside it is kept.
    struct
    {
        const wchar_t* body;
        bool graphPaper;
        double spacing;
    } spacings[] = {
        {L"<PageGraphPaper>1 </PageGraphPaper><PageGraphPaperLineSpacing>0 </PageGraphPaperLineSpacing>", true, 0.25},
        {L"<PageGraphPaper>0 </PageGraphPaper><PageGraphPaperLineSpacing>0 </PageGraphPaperLineSpacing>", false, 0.0},
        {L"<PageGraphPaper>yes</PageGraphPaper><PageGraphPaperLineSpacing>0.5 </PageGraphPaperLineSpacing>", false,
         0.5},
    };
    for (const auto& c : spacings)
    {
        GPage* page = Read(head + c.body + L"</Page>");
        EXPECT_EQ(page->GetPageOptions().graphPaper, c.graphPaper) << c.body;
        EXPECT_DOUBLE_EQ(page->GetPageOptions().graphPaperLineSpacing, c.spacing) << c.body;
        Document()->DeleteChildByID(page->GetID());
    }

    // The recorded screen size has to be in place before the read, which uses it to convert the
    // stored window position.
    Document()->ScreenResolution = GIntRect(0, 0, 1280, 960);
    // The leading 1 is the shown flag. The corner (100, 50) is halved to (50, 25), while the size
    // of 300 by 200 is kept, giving 350 and 225 for the far sides.
    GPage* page = Read(head + L"<PageReplayWindowPosition>1 100 50 400 250</PageReplayWindowPosition></Page>");
    EXPECT_TRUE(page->replayWindowShown);
    EXPECT_EQ(page->replayWindowRect, GIntRect(50, 25, 350, 225));
    Document()->DeleteChildByID(page->GetID());

    // Values at the ends of the integers scale without overflowing.
    Document()->ScreenResolution = GIntRect(0, 0, 1, 1);
    // A recorded screen of one by one makes the scale extreme. The left side must stay at the
    // largest integer and the top at the smallest instead of wrapping round.
    page = Read(head +
                L"<PageReplayWindowPosition>1 2147483647 -2147483648 -2147483648 2147483647"
                L"</PageReplayWindowPosition></Page>");
    EXPECT_EQ(page->replayWindowRect.left, INT32_MAX);
    EXPECT_EQ(page->replayWindowRect.top, INT32_MIN);
    Document()->DeleteChildByID(page->GetID());
}

TEST_F(PageStoreTest, DamagedElementsAreReadSoftly)
{
    const cppstring head = L"<Page>\n";
    struct
    {
        const char* label;
        cppstring body;
        // Number of children the page must have afterwards. Damage inside an object does not cost
        // the object itself, so even a record that is cut off counts.
        size_t objects;
    } cases[] = {
        {"bounds that are not numbers", L"<PageOval><Bounds>nan nan 1 1</Bounds></PageOval>", 1},
        {"absurd bounds", L"<PageOval><Bounds>0 0 1e300 1</Bounds></PageOval>", 1},
        {"a table's bounds of two sides, cut off", L"<PageTable><Bounds>3 .3", 1},
        {"bounds of three sides", L"<PageTable><Bounds>1 1 4</Bounds></PageTable>", 1},
        {"sides the wrong way round", L"<PageTable><Bounds>4 5 1 1</Bounds></PageTable>", 1},
        {"a count far above the IDs", L"<PageRectangle><GraphLinkedIDs>2000000000 7 8</GraphLinkedIDs></PageRectangle>", 1},
        {"an owner chain that comes back to itself",
         L"<PageOval><ID>900001</ID><BroadcastTo>1 900002 </BroadcastTo><SubordinateToID>900002</SubordinateToID>"
         L"</PageOval><PageOval><ID>900002</ID><BroadcastTo>1 900001 </BroadcastTo>"
         L"<SubordinateToID>900001</SubordinateToID></PageOval>",
         2},
        {"a record cut off", L"<PageOval><Bounds>1 1 2 2</Bou", 1},
        {"an unknown tag inside an object", L"<PageOval><Wobble>3</Wobble><Bounds>1 1 2 2</Bounds></PageOval>", 1},
    };
    for (const auto& c : cases)
    {
        TraceCapture trace;
        // The closing tag is added to every body, so in the cases that are cut off it follows
        // directly on the broken text.
        GPage* page = Read(head + c.body + L"</Page>");
        ASSERT_EQ(page->GetChildCount(), c.objects) << c.label;
        for (GUIObject* object : page->GetDisplayList())
        {
            const GRealRect b = object->GetXBounds();
            // This catches both the nan sides and the 1e300 side, which is finite but far too
            // large for a page.
            EXPECT_TRUE(std::isfinite(b.left) && std::isfinite(b.right) && std::fabs(b.right) < 1e6) << c.label;
            // Sides given as 4 5 1 1 must have been put in order or replaced by the time the
            // object is on the page.
            EXPECT_TRUE(b.left <= b.right && b.top <= b.bottom) << c.label << ": " << b.left << " " << b.top << " "
                                                                << b.right << " " << b.bottom;
            // The stored count claims two billion links but just two IDs follow, so the count must
            // not decide the size of the list.
            EXPECT_LE(object->GetXLinkIDs().size(), 2u) << c.label;
        }
        // Layering and deleting walk the owners without looping.
        page->SelectAll(true);
        // In the owner chain case the two ovals name each other as owner, so following owners
        // upwards without a guard would never end.
        page->LayerSelectedObjects(kMsgMoveToFront, false);
        // Type 0 stands for objects of any type here, which is why the page must be empty
        // afterwards.
        page->DeleteGUIObjects(page->GetObjectIDsOfType(0));
        EXPECT_EQ(page->GetChildCount(), 0u) << c.label;
        Document()->DeleteChildByID(page->GetID());
    }
}

TEST_F(PageStoreTest, GroupsNestedTooDeeplyArePassedOver)
{
    cppstring body;
    for (int i = 0; i < 200; ++i)
        body += L"<PageGroup>";
    body += L"<PageGraphCartesian></PageGraphCartesian>";
    for (int i = 0; i < 200; ++i)
        body += L"</PageGroup>";
    GPage* page = Read(L"<Page>\n" + body + L"</Page>");
    // Whether the innermost graph survives 200 levels is left open; what counts is that the read
    // returns and adds nothing more.
    EXPECT_LE(page->GetChildCount(), 1u);
    Document()->DeleteChildByID(page->GetID());

    GPage* grouped = Read(L"<Page>\n<PageGroup><PageGraphCartesian></PageGraphCartesian>"
                          L"<PageGraphCartesian></PageGraphCartesian></PageGroup></Page>");
    // The group is not an object of its own: its two graphs become direct children of the page.
    ASSERT_EQ(grouped->GetChildCount(), 2u);
    const std::vector<GUIObject*> graphs = grouped->GetDisplayList();
    EXPECT_EQ(graphs[0]->GetXLinkIDs(), std::vector<uint32_t>{graphs[1]->GetID()}) << "a group links its graphs' X axes";
    Document()->DeleteChildByID(grouped->GetID());
}

TEST_F(PageStoreTest, AContentPastTheReadersLimitEndsTheReadAsDamaged)
{
    // The oval's content fits in 64, but the title of 500 characters does not.
    fLimit = 64;
    GPage* page = Read(L"<Page>\n<PageOval><Bounds>1 1 2 2</Bounds></PageOval><PageTitle>" + cppstring(500, L'x') +
                       L"</PageTitle><PageRectangle></PageRectangle></Page>");
    EXPECT_TRUE(fReadError);
    // The oval read before the title is kept, while the rectangle after it is never reached.
    EXPECT_EQ(page->GetChildCount(), 1u);
    Document()->DeleteChildByID(page->GetID());
}

TEST_F(PageStoreTest, AnObjectReadWithoutBoundsGetsItsDefaultSizeAndARelayout)
{
    Page()->autoArrangePending = false;
    // Left and right are both 2, so the graph has no width and its bounds count as missing.
    GPage* page = Read(L"<Page>\n<PageGraphCartesian><Bounds>2 2 2 5</Bounds></PageGraphCartesian></Page>");
    ASSERT_EQ(page->GetChildCount(), 1u);
    EXPECT_EQ(page->GetDisplayList()[0]->GetXBounds(), GRealRect(0.0, 0.0, 6.0, 4.0));  // a graph's default size
    EXPECT_TRUE(page->autoArrangePending);
    Document()->DeleteChildByID(page->GetID());
}

TEST_F(PageStoreTest, ABoxThatFollowsItsGraphReadWithoutBoundsLeavesThePageAsItIs)
{
    Page()->autoArrangePending = false;
    // The box has neither width nor height, but it belongs to graph 880001, whose own bounds of 4
    // by 6 are sound. A box of this kind must not set off a relayout.
    GPage* page = Read(L"<Page>\n<PageGraphCartesian><ID>880001</ID><Bounds>1 1 5 7</Bounds></PageGraphCartesian>"
                       L"<PageHelperDataStatistics><Bounds>4 2 4 2</Bounds><SubordinateToID>880001</SubordinateToID>"
                       L"</PageHelperDataStatistics></Page>");
    ASSERT_EQ(page->GetChildCount(), 2u);
    EXPECT_FALSE(page->autoArrangePending) << "the box sizes itself as it is drawn";
    Document()->DeleteChildByID(page->GetID());
}

TEST_F(PageStoreTest, AnEscapedSurrogateBecomesTheReplacementCharacter)
{
    // The first reference is hexadecimal and the second decimal: 57343 is 0xDFFF, the last
    // surrogate, and 0xD800 is the first. 233 is an ordinary character and must still be decoded.
    GPage* page = Read(L"<Page>\n<PageTitle>a&#xD800;b&#57343;c&#233;</PageTitle></Page>");
    // The literal is split because b and c are hexadecimal digits and would otherwise be read as
    // part of the escape before them.
    EXPECT_EQ(page->GetPageOptions().title, cppstring(L"a\xFFFD" L"b\xFFFD" L"c\xE9"));
    Document()->DeleteChildByID(page->GetID());
}

TEST_F(PageStoreTest, ObjectTagsAfterThePagesOwnDoNotRenameThePage)
{
    // An object that wrote no record of its own leaves bare object tags in
    // the page's element; they must not give the page another ID.
    ProbeObject* holder = Add(GRealRect(1, 1, 2, 2));
    // The stray ID is that of a living object, so taking it over would change the page's ID in any
    // case.
    const cppstring stray = L"<ID>" + ConvertUnsignedLongToString(holder->GetID()) + L"</ID><Visible>1</Visible>";
    GPage* page = Read(L"<Page>\n<ID>777001</ID><PageTitle>T</PageTitle>" + stray + L"</Page>");
    // No other object here uses 777001, so the page keeps it without a remap. The stray Visible
    // tag must not show the page either.
    EXPECT_EQ(page->GetID(), 777001u);
    EXPECT_FALSE(page->IsVisible());
    Document()->DeleteChildByID(page->GetID());
}

TEST_F(PageStoreTest, WithoutAPageAreaTheReplayRectangleStaysAsStored)
{
    Page()->replayWindowRect = GIntRect(10, 20, 110, 120);
    // The message is sent straight to the page, which has no area to fit the rectangle into.
    Page()->Message(kMsgPageMadeCurrent, Page());
    EXPECT_EQ(Page()->replayWindowRect, GIntRect(10, 20, 110, 120));
}

// A movie and a picture this platform cannot show come back from the next
// save as they were read, the placeholder's page-object tags as they are now.
TEST_F(PageStoreTest, PicturesAndMoviesSurviveASaveOfTheDocumentTheyWereOpenedIn)
{
    // Its tag marks the place where the stored elements are inserted, so the two placeholders come
    // before it in the display list.
    Make<GUIObject>(kStdTypePageRectangle, GRealRect(5.0, 0.5, 6.0, 1.5));
    std::wostringstream saved;
    Document()->WriteToXMBLStream(&saved);
    cppstring text = saved.str();
    // The same string is searched for in the written page later, so escapes, nested tags and line
    // breaks must return character for character.
    const cppstring movieTags = L"<QTRelativePath>clips/ramp &amp; ball.mov</QTRelativePath>\n"
                                L"<QTMovieDataSet><QTMovieTimeOffset>0.5</QTMovieTimeOffset>"
                                L"<VAType>2</VAType></QTMovieDataSet>\n"
                                L"<QTMovieReplaySpeed>1.25</QTMovieReplaySpeed>\n";
    const cppstring pictureTags = L"<QTRelativePath>pictures/track.png</QTRelativePath>\n";
    const cppstring stored = L"<PageMovie>\n<ID>9001 </ID>\n<Bounds>1 1 4 3</Bounds>\n" + movieTags +
                             L"</PageMovie>\n<PagePicture>\n<Bounds>0.5 3.5 2.5 5</Bounds>\n" + pictureTags +
                             L"</PagePicture>\n";
    const size_t rectangle = text.find(L"<PageRectangle>");
    ASSERT_NE(rectangle, cppstring::npos);
    text.insert(rectangle, stored);
    TempFolder files;
    const std::string first = files.WriteFile("stored.cmbl", ConvertWideToUTF8(text));

    // The first pass opens the stored file, the second saves what was opened under another name
    // and opens that, so losses on writing show up too.
    for (const std::string& path : {first, files.Path() + "saved again.cmbl"})
    {
        if (path == first)
            ASSERT_TRUE(OpenAsFileMenuDoes(path));
        else
            ASSERT_TRUE(SaveAndReopen(path));
        const std::vector<int> expectedTypes = {kStdTypePageDummy, kStdTypePageDummy, kStdTypePageRectangle};
        ASSERT_EQ(Types(Page()), expectedTypes) << path;
        const std::vector<GUIObject*> objects = Page()->GetDisplayList();
        // The placeholder has its own type and remembers separately which kind it stands in for.
        EXPECT_EQ(dynamic_cast<GUIDummy*>(objects[0])->GetStandInTypeCode(), kStdTypePageQTMovie);
        EXPECT_EQ(dynamic_cast<GUIDummy*>(objects[1])->GetStandInTypeCode(), kStdTypePageQTPicture);
        // The open fits the objects to the document's page bounds.
        const GRealRect expected[] = {GRealRect(1.0, 1.0, 4.0, 3.0), GRealRect(0.5, 3.5, 2.5, 5.0),
                                      GRealRect(5.0, 0.5, 6.0, 1.5)};
        for (size_t i = 0; i < 3; ++i)
        {
            const GRealRect b = objects[i]->GetXBounds();
            const GRealRect& e = expected[i];
            EXPECT_NEAR(b.left, e.left, 1e-6) << path << " " << i;
            EXPECT_NEAR(b.top, e.top, 1e-6) << path << " " << i;
            EXPECT_NEAR(b.right, e.right, 1e-6) << path << " " << i;
            EXPECT_NEAR(b.bottom, e.bottom, 1e-6) << path << " " << i;
        }
    }
    // Moved, the movie keeps its own tags and takes the new place.
    GUIObject* movie = Page()->GetDisplayList()[0];
    movie->SetXBounds(GRealRect(2.0, 2.0, 5.0, 4.0));
    const cppstring written = Write(Page());
    const size_t begin = written.find(L"<PageMovie>\n");
    const size_t end = written.find(L"</PageMovie>");
    ASSERT_NE(begin, cppstring::npos);
    ASSERT_NE(end, cppstring::npos);
    // Cut down to the movie's element, because the picture and the rectangle have ID and Bounds
    // tags of their own.
    const cppstring element = written.substr(begin, end - begin);
    EXPECT_NE(element.find(movieTags), cppstring::npos) << ConvertWideToUTF8(element);
    // The ID is the one the placeholder has now, whatever the stored file said.
    EXPECT_NE(element.find(L"<ID>" + ConvertUnsignedLongToString(movie->GetID()) + L" </ID>"), cppstring::npos);
    // The first and the last occurrence coincide only if the tag is there once. The stored tags
    // must not be repeated beside the current ones.
    EXPECT_EQ(element.find(L"<ID>"), element.rfind(L"<ID>")) << "one ID, the placeholder's own";
    EXPECT_EQ(element.find(L"<Bounds>"), element.rfind(L"<Bounds>"));
    EXPECT_NE(element.find(L"<Bounds>2 2 5 4</Bounds>"), cppstring::npos) << ConvertWideToUTF8(element);
    EXPECT_EQ(element.find(L"<Bounds>1 1 4 3</Bounds>"), cppstring::npos);
    EXPECT_NE(written.find(L"<PagePicture>\n"), cppstring::npos);
    // The picture was not touched, and its stored tags stand directly before the closing tag.
    EXPECT_NE(written.find(pictureTags + L"</PagePicture>"), cppstring::npos);
}

// An undo step keeps a movie of the document: Insert › Rectangle, then Undo.
TEST_F(PageStoreTest, AnUndoKeepsTheMovieOfAnOpenedDocument)
{
    ASSERT_TRUE(OpenWithMovie(L"1 1 4 3"));
    ASSERT_EQ(Types(Page()), std::vector<int>{kStdTypePageDummy});

    ScriptedDialogs dialogs;
    ASSERT_TRUE(DispatchMenuCommand(L"Rect", false));
    // What the command has queued must be delivered before the page is looked at.
    DeliverAllPendingMessages();
    ASSERT_EQ(Types(Page()), (std::vector<int>{kStdTypePageDummy, kStdTypePageRectangle}));
    ASSERT_TRUE(DispatchMenuCommand(L"Undo", false));
    DeliverAllPendingMessages();
    ASSERT_EQ(Types(Page()), std::vector<int>{kStdTypePageDummy}) << "the rectangle is gone, the movie stays";
    // A placeholder of the right type is not enough: the tags it was read with must also have
    // survived the undo.
    EXPECT_NE(Write(Page()).find(L"<QTRelativePath>clips/ramp.mov</QTRelativePath>"), cppstring::npos);
}
