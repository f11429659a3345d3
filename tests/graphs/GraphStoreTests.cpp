// The 2-D graph's element of the document stream: every tag written in its
// order and read back under both decimal separators, a graph without traces,
// silence while reading, counts that promise more than the text holds, the
// older stack tag, and traces after an ID remap.
#include "tests/graphs/GraphsTestSupport.h"

#include <functional>
#include <locale>
#include <regex>
#include <sstream>

#include "core/objects/GFileIO.h"
#include "core/resources/GPreferences.h"

namespace
{
// Checks the stored element of a 2-D graph by turning graphs into text and text back into graphs.
// Write gives the element as a string, Read feeds a string through GFileIO into a new graph on the
// same page, and Tags and Content pick the text apart for comparison. Read depends on its order:
// the ID remap list is cleared, the element is read, and only then is the remap applied. The
// number locale in the application's preferences is shared state that a test may change, so the
// fixture resets it when it goes.
class GraphStoreTest : public GraphTest
{
protected:
    // Puts the classic locale back even if an assertion ended the test early. It runs before the
    // base fixture's members are destroyed, so the application object is still there.
    ~GraphStoreTest() override { GetAppPrefs()->SetNumberLocale(std::locale::classic()); }

    static cppstring Write(GUIGraph2D* graph, const std::locale& locale = std::locale::classic())
    {
        std::wostringstream out;
        // Locale and precision are set before the graph writes. Under a comma locale the stream
        // itself would print 1250,75, so a point in the text shows that the graph does not follow
        // the stream's locale.
        out.imbue(locale);
        out.precision(12);
        graph->WriteToXMBLStream(&out);
        return out.str();
    }
    // Reads the graph element into a new graph of the current page, the IDs
    // remapped as opening a document does.  before runs after the remap list
    // was cleared, so it may register clashing IDs.
    GUIGraphCartesian* Read(const cppstring& text, const std::function<void()>& before = nullptr)
    {
        std::wistringstream in(text);
        GFileIO reader(&in, 0, cppstring());
        // Pairs left over from an earlier Read in the same test would otherwise be applied to this
        // graph as well.
        ClearObjectIDRemap();
        if (before)
            before();
        auto* graph = new GUIGraphCartesian(Page());
        Page()->AppendChild(graph);
        graph->AddBroadcastTo(fListener.GetID());
        // Cleared once the graph has joined the page, so that only messages sent during the
        // reading are judged. The check comes before the remap for the same reason.
        fListener.messages.clear();
        // Consumes the element's start tag; ReadFromFile goes on from the content behind it.
        EXPECT_EQ(reader.GetNextTag(), kTagPageGraphCartesian);
        graph->ReadFromFile(&reader);
        EXPECT_TRUE(fListener.messages.empty()) << "a graph being read broadcasts nothing";
        // Until this call the graph holds the IDs as they stand in the text. The caller gets it
        // with the IDs already remapped.
        ApplyObjectIDRemap();
        return graph;
    }
    // The start tags of the text, in order.
    static std::vector<std::string> Tags(const cppstring& text)
    {
        // Narrows each character by plain conversion, which keeps tag names intact since they are
        // ASCII letters.
        const std::string narrow(text.begin(), text.end());
        std::vector<std::string> tags;
        // Only letters directly between angle brackets match, so end tags are passed over. Stored
        // text matters too: the X label of the full graph holds <s>, and if that were written
        // unescaped it would turn up here as an extra tag.
        const std::regex start("<([A-Za-z]+)>");
        // The iterator refers to the string and the expression instead of copying them, so both
        // are named variables that outlive the loop.
        for (auto it = std::sregex_iterator(narrow.begin(), narrow.end(), start); it != std::sregex_iterator(); ++it)
            tags.push_back((*it)[1]);
        return tags;
    }
    // Returns the raw text between the first start tag of that name and the end tag after it, with
    // escapes left as written. A missing tag gives a marker, so a failed comparison tells it apart
    // from an empty element.
    static cppstring Content(const cppstring& text, const cppstring& tag)
    {
        const size_t start = text.find(L"<" + tag + L">");
        if (start == cppstring::npos)
            return L"(missing)";
        // The 2 stands for the angle brackets: for LogXAxis, with 8 letters, the content starts 10
        // characters after the tag does.
        const size_t from = start + tag.size() + 2;
        return text.substr(from, text.find(L"</" + tag + L">", from) - from);
    }
    // A graph with every stored member away from its default.
    GUIGraph2D* FullGraph()
    {
        GDataSet* run = AddDataSet(L"Run 1");
        fTime = AddColumn(run, L"Time", {0.0, 1.0, 2.0});
        fPosition = AddColumn(run, L"Position", {1.0, 4.0, 9.0});
        fVelocity = AddColumn(run, L"Velocity", {2.0, 3.0, 5.0});
        GUIGraph2D* graph = AddGraph();
        graph->baseColumnID = fTime->GetID();
        // Both traces share the time column as base, and velocity is also listed for the right
        // axis, so its ID appears in two stored lists.
        graph->traces = {{fTime->GetID(), fPosition->GetID()}, {fTime->GetID(), fVelocity->GetID()}};
        graph->rightYIDs = {fVelocity->GetID()};
        graph->hasRightYAxis = true;
        // The angle brackets here, like the ampersand and quotes in the axis labels below, have to
        // survive writing and reading as plain text.
        graph->graphTitle = L"Motion <1>";
        graph->xAxis.isLog = true;
        // Y differs from the right Y axis, so a mix-up of the two flags would show in the
        // comparison.
        graph->yAxis.isLog = false;
        graph->rightYAxis.isLog = true;
        graph->showTraceErrorBars = true;
        graph->showBaseErrorBars = true;
        graph->connectLines = false;
        graph->barGraph = true;
        graph->stackColumns = true;
        graph->showPointProtectors = false;
        graph->majorTickStyle = 2;
        graph->majorTickColor = GColor(0x1111, 0x2222, 0x3333, 0xFFFF, -1);
        graph->minorTickStyle = 3;
        graph->minorTickColor = GColor(0x4444, 0x5555, 0x6666, 0xFFFF, -1);
        // The three modes differ from one another, as do the three hints below, so a value stored
        // under the wrong axis cannot go unnoticed.
        graph->xAutoscaleMode = 4;
        graph->yAutoscaleMode = 1;
        graph->rightYAutoscaleMode = 3;
        graph->xAutoscaleOnFirstData = true;
        graph->yAutoscaleOnFirstData = true;
        graph->rightYAutoscaleOnFirstData = true;
        graph->xAutoscaleHint = 0.0001;
        graph->yAutoscaleHint = 2.5;
        graph->rightYAutoscaleHint = -7.25;
        graph->xAxis.min = 0.5;
        graph->xAxis.max = 1250.75;
        graph->xAxis.labelRotation = 45.0;
        // The tick column is the base column. The element stores just a flag for it, and reading
        // takes the ID from the base column again.
        graph->xAxis.tickColumnID = fTime->GetID();
        graph->yAxis.min = -3.5;
        graph->yAxis.max = 12.125;
        graph->xAxis.defaultMin = 0.25;
        graph->xAxis.defaultMax = 99.5;
        graph->yAxis.defaultMin = -1.5;
        graph->yAxis.defaultMax = 8.75;
        graph->xLabel = L"Time & <s>";
        graph->yLabel = L"Position \"m\"";
        graph->drawRainbow = true;
        graph->rightYAxis.min = -0.5;
        graph->rightYAxis.max = 6.5;
        graph->rightYLabel = L"Velocity";
        return graph;
    }
    // Compares member by member and goes on after a mismatch, so one run lists the differences it
    // finds. IDs are compared as numbers, which holds as long as the columns still exist under
    // their IDs when the text is read.
    void ExpectSameStoredState(GUIGraph2D* read, GUIGraph2D* written)
    {
        EXPECT_EQ(read->baseColumnID, written->baseColumnID);
        EXPECT_EQ(read->traces, written->traces);
        EXPECT_EQ(read->rightYIDs, written->rightYIDs);
        EXPECT_EQ(read->hasRightYAxis, written->hasRightYAxis);
        EXPECT_EQ(read->graphTitle, written->graphTitle);
        EXPECT_EQ(read->xAxis.isLog, written->xAxis.isLog);
        EXPECT_EQ(read->yAxis.isLog, written->yAxis.isLog);
        EXPECT_EQ(read->rightYAxis.isLog, written->rightYAxis.isLog);
        EXPECT_EQ(read->showTraceErrorBars, written->showTraceErrorBars);
        EXPECT_EQ(read->showBaseErrorBars, written->showBaseErrorBars);
        EXPECT_EQ(read->connectLines, written->connectLines);
        EXPECT_EQ(read->barGraph, written->barGraph);
        EXPECT_EQ(read->stackColumns, written->stackColumns);
        EXPECT_EQ(read->showPointProtectors, written->showPointProtectors);
        EXPECT_EQ(read->majorTickStyle, written->majorTickStyle);
        EXPECT_EQ(read->minorTickStyle, written->minorTickStyle);
        // Colours are compared in their text form.
        EXPECT_EQ(ColorToText(read->majorTickColor), ColorToText(written->majorTickColor));
        EXPECT_EQ(ColorToText(read->minorTickColor), ColorToText(written->minorTickColor));
        EXPECT_EQ(read->xAutoscaleMode, written->xAutoscaleMode);
        EXPECT_EQ(read->yAutoscaleMode, written->yAutoscaleMode);
        EXPECT_EQ(read->rightYAutoscaleMode, written->rightYAutoscaleMode);
        EXPECT_EQ(read->xAutoscaleOnFirstData, written->xAutoscaleOnFirstData);
        EXPECT_EQ(read->yAutoscaleOnFirstData, written->yAutoscaleOnFirstData);
        EXPECT_EQ(read->rightYAutoscaleOnFirstData, written->rightYAutoscaleOnFirstData);
        // Exact equality is wanted for the doubles. The test values have few digits, so the
        // decimal text leads back to the same double, even for 0.0001, which has no exact binary
        // form.
        EXPECT_EQ(read->xAutoscaleHint, written->xAutoscaleHint);
        EXPECT_EQ(read->yAutoscaleHint, written->yAutoscaleHint);
        EXPECT_EQ(read->rightYAutoscaleHint, written->rightYAutoscaleHint);
        EXPECT_EQ(read->xAxis.min, written->xAxis.min);
        EXPECT_EQ(read->xAxis.max, written->xAxis.max);
        EXPECT_EQ(read->xAxis.labelRotation, written->xAxis.labelRotation);
        EXPECT_EQ(read->xAxis.tickColumnID, written->xAxis.tickColumnID);
        EXPECT_EQ(read->yAxis.min, written->yAxis.min);
        EXPECT_EQ(read->yAxis.max, written->yAxis.max);
        EXPECT_EQ(read->yAxis.defaultMin, written->yAxis.defaultMin);
        EXPECT_EQ(read->yAxis.defaultMax, written->yAxis.defaultMax);
        EXPECT_EQ(read->xLabel, written->xLabel);
        EXPECT_EQ(read->yLabel, written->yLabel);
        EXPECT_EQ(read->drawRainbow, written->drawRainbow);
        EXPECT_EQ(read->rightYAxis.min, written->rightYAxis.min);
        EXPECT_EQ(read->rightYAxis.max, written->rightYAxis.max);
        EXPECT_EQ(read->rightYLabel, written->rightYLabel);
    }

    // Serves each Read of a test, which empties its record before reading.
    GraphListener fListener;
    // These three are null until FullGraph runs, and each further call points them at newly added
    // columns.
    GColumn* fTime = nullptr;
    GColumn* fPosition = nullptr;
    GColumn* fVelocity = nullptr;
};

TEST_F(GraphStoreTest, EveryTagIsWrittenInItsOrder)
{
    const cppstring text = Write(FullGraph());
    std::vector<std::string> tags = Tags(text);
    const auto title = std::find(tags.begin(), tags.end(), "GraphTitle");
    // Stops here if the title tag is missing, as erasing up to the end would leave nothing to
    // compare.
    ASSERT_NE(title, tags.end());
    // Drops the tags ahead of the title, which are outside this test.
    tags.erase(tags.begin(), title);
    // The order carries meaning for reading: the base column's ID must come before
    // ShowAllValuesAsMajorTicks, whose flag is resolved against it. The right axis's own values
    // stand together at the end, behind the flag that says whether they follow.
    const std::vector<std::string> expected = {
        "GraphTitle", "GraphTitleColor", "GraphShowPoints", "GraphInterpolate", "GraphShowTangent",
        "GraphShowLegend", "GraphShowCursorStatus", "GraphShowCursorDelta", "GraphPlotBaseColumnID",
        "GraphPlotTraceIDPairs", "LogXAxis", "LogYAxis", "LogRightYAxis", "GraphShowTraceErrorBars",
        "GraphShowBaseErrorBars", "GraphConnectLines", "GraphBarGraph", "BinGraphStackColumns",
        "GraphShowPointProtectors", "GraphMajorTickStyle", "GraphMajorTickColor", "GraphMinorTickStyle",
        "GraphMinorTickColor", "GraphPlotXAutoscale", "GraphPlotYAutoscale", "GraphPlotDoubleYAutoscale",
        "GraphPlotXAutoscaleOnFirstData", "GraphPlotYAutoscaleOnFirstData", "GraphPlotDoubleYAutoscaleOnFirstData",
        "GraphPlotXAutoscaleHint", "GraphPlotYAutoscaleHint", "GraphPlotDoubleYAutoscaleHint", "GraphPlotXMin",
        "GraphPlotXMax", "GraphPlotXTicksRotatedAngle", "ShowAllValuesAsMajorTicks", "GraphPlotYMin",
        "GraphPlotYMax", "GraphPlotDefaultXMin", "GraphPlotDefaultXMax", "GraphPlotDefaultYMin",
        "GraphPlotDefaultYMax", "GraphPlotXLabel", "GraphPlotYLabel", "GraphDrawRainbow", "GraphPlotDoubleYAxis",
        "GraphPlotDoubleTraceIDs", "GraphPlotDoubleYMin", "GraphPlotDoubleYMax", "GraphPlotDoubleYLabel"};
    EXPECT_EQ(tags, expected);

    const cppstring t = ConvertUnsignedLongToString(fTime->GetID());
    const cppstring p = ConvertUnsignedLongToString(fPosition->GetID());
    const cppstring v = ConvertUnsignedLongToString(fVelocity->GetID());
    EXPECT_EQ(Content(text, L"GraphPlotBaseColumnID"), t + L" ");
    // The list opens with the number of pairs, then gives base and trace of each, with a space
    // after every number. With IDs 11, 12 and 13 it reads 2 11 12 11 13 and a final space.
    EXPECT_EQ(Content(text, L"GraphPlotTraceIDPairs"), L"2 " + t + L" " + p + L" " + t + L" " + v + L" ");
    EXPECT_EQ(Content(text, L"GraphPlotDoubleTraceIDs"), L"1 " + v + L" ");
    EXPECT_EQ(Content(text, L"ShowAllValuesAsMajorTicks"), L"1");
    EXPECT_EQ(Content(text, L"GraphPlotXMax"), L"1250.75");
}

TEST_F(GraphStoreTest, AGraphReadsBackUnderBothDecimalSeparators)
{
    for (bool comma : {false, true})
    {
        SCOPED_TRACE(comma ? "comma" : "point");
        const std::locale locale = comma ? CommaLocale() : std::locale::classic();
        // The preference and the stream get the same locale, and the preference stays in force
        // while the text is read back.
        GetAppPrefs()->SetNumberLocale(locale);
        GUIGraph2D* written = FullGraph();
        const cppstring text = Write(written, locale);
        // The stored number keeps its point under the comma locale; otherwise a document could not
        // be read under another setting.
        EXPECT_EQ(text.find(L"1250,75"), cppstring::npos);
        GUIGraph2D* read = Read(text);
        ExpectSameStoredState(read, written);
        // Written again, the element is the same apart from the object's own ID.
        EXPECT_EQ(Tags(Write(read, locale)), Tags(text));
        EXPECT_EQ(Content(Write(read, locale), L"GraphPlotTraceIDPairs"), Content(text, L"GraphPlotTraceIDPairs"));
    }
}

TEST_F(GraphStoreTest, AGraphWithoutTracesWritesACountOfZeroAndNoRightAxis)
{
    GUIGraph2D* graph = AddGraph();
    const cppstring text = Write(graph);
    // No pairs still writes the list, as a bare count; a base column that is not set is written as
    // ID 0.
    EXPECT_EQ(Content(text, L"GraphPlotTraceIDPairs"), L"0 ");
    EXPECT_EQ(Content(text, L"GraphPlotBaseColumnID"), L"0 ");
    EXPECT_EQ(Content(text, L"GraphPlotDoubleYAxis"), L"0");
    // With the axis flag at 0 the four values of the right axis are left out altogether, not
    // written empty.
    for (const wchar_t* tag : {L"GraphPlotDoubleTraceIDs", L"GraphPlotDoubleYMin", L"GraphPlotDoubleYMax",
                               L"GraphPlotDoubleYLabel"})
        EXPECT_EQ(text.find(tag), cppstring::npos) << tag;

    // The limits of this untouched graph come back as 0 and 100, and the missing right-axis tags
    // leave the new graph without that axis.
    GUIGraph2D* read = Read(text);
    EXPECT_TRUE(read->traces.empty());
    EXPECT_TRUE(read->IsEmpty());
    EXPECT_FALSE(read->hasRightYAxis);
    EXPECT_EQ(read->xAxis.min, 0.0);
    EXPECT_EQ(read->xAxis.max, 100.0);
}

TEST_F(GraphStoreTest, NothingIsWrittenWithWritingOff)
{
    GUIGraph2D* graph = AddGraph();
    // The switch silences the whole element, start and end tags included.
    graph->WriteOn = false;
    EXPECT_TRUE(Write(graph).empty());
}

// Wraps graph tags in the element of a Cartesian graph.
cppstring Element(const cppstring& tags) { return L"<PageGraphCartesian>\n" + tags + L"\n</PageGraphCartesian>\n"; }

TEST_F(GraphStoreTest, CountsBeyondTheTextReadOnlyWhatIsThere)
{
    GDataSet* run = AddDataSet(L"Run 1");
    const uint32_t x = AddColumn(run, L"X", {1.0})->GetID();
    const uint32_t y = AddColumn(run, L"Y", {2.0})->GetID();
    const cppstring pair = ConvertUnsignedLongToString(x) + L" " + ConvertUnsignedLongToString(y);
    const cppstring base = L"<GraphPlotBaseColumnID>" + ConvertUnsignedLongToString(x) + L" </GraphPlotBaseColumnID>";
    // The counts promise two billion pairs and one and a half billion IDs while one of each is
    // there. Reading has to stop at the end of the element's text and must not size a list by the
    // count: at eight bytes a pair that would be 16 GB.
    GUIGraph2D* graph = Read(Element(base + L"<GraphPlotTraceIDPairs>2000000000 " + pair +
                                     L" </GraphPlotTraceIDPairs><GraphPlotDoubleTraceIDs>1500000000 " +
                                     ConvertUnsignedLongToString(y) + L" </GraphPlotDoubleTraceIDs>"));
    EXPECT_EQ(graph->traces, (std::vector<GTracePair>{{x, y}}));
    EXPECT_EQ(graph->rightYIDs, (std::vector<uint32_t>{y}));

    // A count below what the text holds takes only that many pairs.
    graph = Read(Element(base + L"<GraphPlotTraceIDPairs>1 " + pair + L" " + pair + L" </GraphPlotTraceIDPairs>"));
    EXPECT_EQ(graph->traces.size(), 1u);
    // Without a leading number there is no count, and the list stays empty.
    graph = Read(Element(L"<GraphPlotTraceIDPairs>garbage</GraphPlotTraceIDPairs>"));
    EXPECT_TRUE(graph->traces.empty());
}

TEST_F(GraphStoreTest, OlderAndOrderDependentTagsReadAsTheirNewerForms)
{
    GDataSet* run = AddDataSet(L"Run 1");
    const cppstring base = ConvertUnsignedLongToString(AddColumn(run, L"X", {1.0})->GetID());
    // The first tag is the older name of the stacking flag, which is now written as
    // BinGraphStackColumns. The tick flag stands ahead of the base column on purpose, so at that
    // moment there is no ID it could take.
    GUIGraph2D* graph = Read(Element(L"<GraphPlotHistogramStackColumns>1</GraphPlotHistogramStackColumns>"
                                     L"<GraphPlotXAutoscaleHint>0.0001</GraphPlotXAutoscaleHint>"
                                     L"<ShowAllValuesAsMajorTicks>1</ShowAllValuesAsMajorTicks>"
                                     L"<GraphPlotBaseColumnID>" +
                                     base + L" </GraphPlotBaseColumnID>"));
    EXPECT_TRUE(graph->stackColumns);
    EXPECT_EQ(graph->xAutoscaleHint, 0.0001);
    // Read before the base column: no tick column.
    EXPECT_EQ(graph->xAxis.tickColumnID, 0u);

    // The same two tags in the order the graph writes them: now the flag finds the base column and
    // takes its ID.
    graph = Read(Element(L"<GraphPlotBaseColumnID>" + base +
                         L" </GraphPlotBaseColumnID><ShowAllValuesAsMajorTicks>1</ShowAllValuesAsMajorTicks>"
                         L"<GraphPlotXMin>nonsense</GraphPlotXMin><GraphBarGraph>2</GraphBarGraph>"));
    EXPECT_EQ(ConvertUnsignedLongToString(graph->xAxis.tickColumnID), base);
    EXPECT_EQ(graph->xAxis.min, 0.0) << "a limit that is no number is ignored";
    // A flag of 2 does not count as set; the stored form for true is 1.
    EXPECT_FALSE(graph->barGraph);
}

TEST_F(GraphStoreTest, TracesFollowAnIDRemapAndDropColumnsThatAreGone)
{
    GDataSet* run = AddDataSet(L"Run 1");
    GColumn* time = AddColumn(run, L"Time", {0.0, 1.0});
    GColumn* kept = AddColumn(run, L"Kept", {1.0, 2.0});
    GColumn* gone = AddColumn(run, L"Gone", {3.0, 4.0});
    GUIGraph2D* written = AddGraph();
    written->baseColumnID = time->GetID();
    written->traces = {{time->GetID(), kept->GetID()}, {time->GetID(), gone->GetID()}};
    const cppstring text = Write(written);
    // Kept because the text above names the column by this ID.
    const uint32_t oldKept = kept->GetID();
    // Deleted after writing, so the text now names an ID that no object has.
    run->DeleteChildByID(gone->GetID());

    // The document brings its own copy of the kept column, whose ID clashes.
    GColumn* copy = nullptr;
    // Runs inside Read, after the remap list is cleared and before the graph is read. The
    // requested ID is still held by the kept column, so the copy ends up with another one and the
    // change is recorded for the remap.
    GUIGraph2D* read = Read(text, [&]() {
        copy = AddColumn(run, L"Kept copy", {1.0, 2.0});
        copy->SetObjectID(oldKept);
    });
    // If the copy had been given the old ID there would be no remap to follow, and the checks
    // below would show nothing.
    ASSERT_NE(copy->GetID(), oldKept);
    // The trace goes to the copy even though the kept column still exists under the stored ID,
    // because the recorded pair decides. The second trace is dropped along with its column, and
    // the time column, which was not remapped, stays as it was.
    EXPECT_EQ(read->traces, (std::vector<GTracePair>{{time->GetID(), copy->GetID()}}));
    EXPECT_EQ(read->baseColumnID, time->GetID());
}
}  // namespace

namespace
{
TEST_F(GraphStoreTest, AGraphReadAgainWritesTheSameGraphTags)
{
    GDataSet* run = AddDataSet(L"Run 1");
    GColumn* time = AddColumn(run, L"Time", {0.0, 1.0});
    GColumn* position = AddColumn(run, L"Position", {0.0, 1.0});
    const cppstring t = ConvertUnsignedLongToString(time->GetID());
    const cppstring p = ConvertUnsignedLongToString(position->GetID());
    // The document's ID belongs to a real object that is not a column, which is a different case
    // from an ID that nothing has.
    const cppstring doc = ConvertUnsignedLongToString(Document()->GetID());
    // Leaves out what precedes the title, as the object's own ID differs from graph to graph. The
    // title tag has to be present: substr throws when given npos.
    auto graphTags = [](const cppstring& text) { return text.substr(text.find(L"<GraphTitle>")); };
    // Each input holds references that do not fit. In the first, two pairs (3, 4) and (3,
    // Position) hang on a base that is no column; in the third, the list promises two pairs and
    // holds a single number.
    const cppstring inputs[] = {
        // A base that is no column, and right-axis IDs of a column.
        Element(L"<GraphPlotBaseColumnID>3 </GraphPlotBaseColumnID><GraphPlotTraceIDPairs>2 3 4 3 " + p +
                L" </GraphPlotTraceIDPairs><GraphPlotDoubleYAxis>1</GraphPlotDoubleYAxis>"
                L"<GraphPlotDoubleTraceIDs>1 " + p + L" </GraphPlotDoubleTraceIDs>"),
        // IDs of objects that are no columns.
        Element(L"<GraphPlotBaseColumnID>987654 </GraphPlotBaseColumnID><GraphPlotTraceIDPairs>1 987654 " + doc +
                L" </GraphPlotTraceIDPairs><GraphPlotDoubleYAxis>1</GraphPlotDoubleYAxis><GraphPlotDoubleTraceIDs>1 " +
                doc + L" </GraphPlotDoubleTraceIDs>"),
        // A data set as base, with a column on the right axis.
        Element(L"<GraphPlotBaseColumnID>" + ConvertUnsignedLongToString(run->GetID()) +
                L" </GraphPlotBaseColumnID><GraphPlotTraceIDPairs>2 3 </GraphPlotTraceIDPairs>"
                L"<GraphPlotDoubleYAxis>1</GraphPlotDoubleYAxis><GraphPlotDoubleTraceIDs>1 " + p +
                L" </GraphPlotDoubleTraceIDs>"),
        // A base column without traces.
        Element(L"<GraphPlotBaseColumnID>" + t + L" </GraphPlotBaseColumnID><GraphPlotTraceIDPairs>0 </GraphPlotTraceIDPairs>"),
    };
    for (const cppstring& input : inputs)
    {
        // The first pass may drop or change what does not fit, so its output is not compared with
        // the input. What is required is that a second pass changes nothing more, so that opening
        // and saving repeatedly leaves a document stable.
        const cppstring first = Write(Read(input));
        EXPECT_EQ(graphTags(Write(Read(first))), graphTags(first)) << std::string(first.begin(), first.end());
    }
}
}  // namespace
