// Taking in the data sets and calculated columns of a file of the full
// edition (as the coordinator and the handheld-logger link do), without
// anything else of that file.
#include "tests/gui_docopen/DocOpenGuiTestSupport.h"

#include "core/sources/GCalcColumnSource.h"
#include "core/data/GColumn.h"
#include "core/objects/GFileIO.h"
#include "core/collection/GMBLBrain.h"
#include "core/sources/GSourceServer.h"
#include "core/resources/GXColor.h"
#include "gui/menus/LXMenuManager.h"
#include "tests/usb/SimulatedInterfaceRun.h"

namespace
{
// The IDs a fixture file gives its objects.
struct FileIDs
{
    // The written text refers to objects by these numbers, so one value can appear in several
    // places: time1 is both a column's ID and the graph's base column, and speedSource ties the
    // Speed column to its source. A test may overwrite some of them before the text is built, to
    // make them collide with IDs already in use.
    uint32_t run1 = 9001, time1 = 9002, position = 9003, speed = 9004;
    uint32_t run2 = 9011, time2 = 9012, count = 9013;
    uint32_t fft = 9021, frequency = 9022;
    uint32_t histogram = 9031, bins = 9032;
    uint32_t speedSource = 9041;
};

cppstring N(uint32_t id) { return ConvertUnsignedLongToString(id); }

// The content goes in as it is, with no escaping, so a caller must not pass text holding markup
// characters. Leaf(L"ID", L"9001") gives <ID>9001</ID> and a line break.
cppstring Leaf(const cppstring& tag, const cppstring& content)
{
    return L"<" + tag + L">" + content + L"</" + tag + L">\n";
}

// Builds one column element. An empty match tag is still written, as an empty element, whereas a
// missing source or missing cells leave their elements out.
cppstring Column(uint32_t id, const cppstring& name, const cppstring& matchTag, const std::vector<double>& cells,
                 const GColor& color, uint32_t sourceID = 0)
{
    cppstring text = L"<DataColumn>\n" + Leaf(L"ID", N(id)) + Leaf(L"DataObjectName", name) +
                     Leaf(L"DataObjectColor", ColorToText(color)) + Leaf(L"ColumnMatchTag", matchTag);
    // Zero stands for a column without a source, so no reference to an object 0 is ever written.
    if (sourceID != 0)
        text += Leaf(L"DataObjectDataSource", N(sourceID));
    // Speed passes no cells: its values can then only come from its calculation, which lets a test
    // tell that the calculation ran.
    if (!cells.empty())
    {
        text += L"<ColumnCells>\n";
        for (double v : cells)
            text += ConvertRealToString(v, 6, kRealFormatGeneral) + L"\n";
        text += L"</ColumnCells>\n";
    }
    return text + L"</DataColumn>\n";
}

// The flags are ready-made markup, such as Leaf(L"DataSetFFT", L"1"), and stay empty for an
// ordinary run.
cppstring DataSet(uint32_t id, const cppstring& name, const cppstring& flags, const cppstring& columns)
{
    return L"<DataSet>\n" + Leaf(L"ID", N(id)) + Leaf(L"DataSetName", name) + flags + columns + L"</DataSet>\n";
}

// A document of the full edition: a page whose graph plots against the
// first time column, a user parameter, two data sets with a calculated
// column, an FFT and a histogram data set.
cppstring FullEditionFile(const FileIDs& ids, const cppstring& secondRunName = L"Run 2")
{
    // One colour serves for every column, so a test can tell a kept colour from a newly chosen one
    // by a single comparison.
    const GColor mauve(40000, 20000, 50000);
    cppstring text = L"<Document>\n" + Leaf(L"FileCoherence", L"1") + Leaf(L"Version", L"3.8.6") +
                     Leaf(L"CreatorApp", L"1") + Leaf(L"AbsoluteVersion", L"1") +
                     Leaf(L"NumDerivativePoints", L"15");
    // The parameter k and the 15 derivative points above are there to be left behind: a test
    // checks that neither reaches the open document.
    text += Leaf(L"MathConstantValue", L"2.5") + Leaf(L"MathConstantName", L"k");
    // The graph names its base column before the data set holding that column appears in the text,
    // so the import has to carry this ID forward until the column has been read.
    text += L"<Page>\n" + Leaf(L"PageTitle", L"Their page") + L"<PageGraphCartesian>\n" +
            Leaf(L"GraphPlotBaseColumnID", N(ids.time1)) + L"</PageGraphCartesian>\n</Page>\n";
    text += DataSet(ids.run1, L"Run 1", Leaf(L"DataSetLatest", L"1"),
                    Column(ids.time1, L"Time", L"Time", {0, 1, 2}, mauve) +
                        Column(ids.position, L"Position", L"", {0, 3, 8}, mauve) +
                        Column(ids.speed, L"Speed", L"", {}, mauve, ids.speedSource));
    text += DataSet(ids.run2, secondRunName, cppstring(),
                    Column(ids.time2, L"Time", L"Time", {0, 5}, mauve) +
                        Column(ids.count, L"Event", L"", {7, 9}, mauve));
    text += DataSet(ids.fft, L"FFT 1", Leaf(L"DataSetFFT", L"1"),
                    Column(ids.frequency, L"Frequency", L"", {1, 2}, mauve));
    text += DataSet(ids.histogram, L"Histogram 1", Leaf(L"DataSetHistogram", L"1"),
                    Column(ids.bins, L"Bins", L"", {1, 2}, mauve));
    // The source comes after the data sets and points back to Speed as its output, while Speed
    // points forward to it. Its equation doubles Position, so the cells 0, 3, 8 must give 0, 6,
    // 16.
    text += L"<DataSourceServer>\n<CalcColumnSource2>\n" + Leaf(L"ID", N(ids.speedSource)) +
            Leaf(L"CalcEquation", L"\"Position\"*2") + Leaf(L"CalcOutColumnID", N(ids.speed)) +
            L"</CalcColumnSource2>\n</DataSourceServer>\n";
    return text + Leaf(L"FileCoherence", L"1") + L"</Document>\n";
}

// Calls the document's import directly instead of going through a menu, then checks the returned
// IDs against what the world holds.
class ImportFile : public DocumentFilesTest
{
protected:
    GImportResult Import(const std::string& path, int32_t kind = 0, bool recordUndo = false, bool keepColours = false)
    {
        GFileRef ref(ConvertUTF8ToWide(path), 0);
        return fDocument->OnFileImportVantelo(kind, &ref, recordUndo, keepColours);
    }
    // Returns the first match in child order, or nullptr when no data set has that name.
    GDataSet* DataSetNamed(const cppstring& name) const
    {
        for (GStdObject* child : World()->GetChildren())
            if (auto* dataSet = dynamic_cast<GDataSet*>(child))
                if (dataSet->GetName() == name)
                    return dataSet;
        return nullptr;
    }
    static std::vector<double> Values(const GColumn* column)
    {
        std::vector<double> values;
        for (const GCell& cell : column->GetCells())
            values.push_back(cell.value);
        return values;
    }
    std::vector<cppstring> DataSetNames() const
    {
        std::vector<cppstring> names;
        for (GStdObject* child : World()->GetChildren())
            names.push_back(dynamic_cast<GDataSet*>(child)->GetName());
        return names;
    }
};

TEST_F(ImportFile, DataSetsAndCalculatedColumnsAreAdded)
{
    // Bears the same name as the file's first run on purpose, to force a name clash.
    GDataSet* mine = World()->NewDataSet(L"Run 1");
    mine->NewColumn(L"Mass")->AppendValue(1.0);
    const uint32_t pages = fDocument->GetPageCount();
    const size_t parameters = fDocument->UserParameters.size();
    const std::string path = WriteText("theirs.cmbl", FullEditionFile(FileIDs()));

    ScriptedDialogs dialogs;
    // Empties the queue first, so that a message found in it after the import was posted by the
    // import.
    ClearPendingMessages();
    const GImportResult result = Import(path);
    EXPECT_TRUE(dialogs.Shown().empty());

    // Theirs follow mine, the clashing name made unique; the FFT and
    // histogram data sets are left out.
    EXPECT_EQ((std::vector<cppstring>{L"Run 1", L"Run 1 2", L"Run 2"}), DataSetNames());
    // The result lists just the two data sets taken, in the order of the file; the FFT and
    // histogram sets have no entry.
    ASSERT_EQ(2u, result.dataSetIDs.size());
    EXPECT_EQ(DataSetNamed(L"Run 1 2")->GetID(), result.dataSetIDs[0]);
    EXPECT_EQ(DataSetNamed(L"Run 2")->GetID(), result.dataSetIDs[1]);
    EXPECT_FALSE(DataSetNamed(L"Run 1 2")->Latest) << "the latest run stays the document's own";
    EXPECT_EQ(mine, DataSetNamed(L"Run 1"));

    // The calculated column's source is added and its computation posted.
    GColumn* speed = DataSetNamed(L"Run 1 2")->FindColumnByName(L"Speed");
    ASSERT_NE(nullptr, speed);
    auto* source = dynamic_cast<GCalcColumnSource*>(speed->GetDataSource());
    ASSERT_NE(nullptr, source);
    EXPECT_EQ(GetAppBrain()->GetSourceServer(), source->GetParent());
    // The queue has to be looked at before it is delivered below, since the Speed cells are filled
    // by handling this message and not by the import itself.
    bool posted = false;
    for (const GMessenger& record : CopyPendingMessages())
        posted = posted || (record.TargetID == source->GetID() && record.Message == kMsgGenerateData);
    EXPECT_TRUE(posted);
    DeliverAllPendingMessages();
    EXPECT_EQ((std::vector<double>{0, 6, 16}), Values(speed));

    // Nothing else of the file is taken.
    EXPECT_EQ(pages, fDocument->GetPageCount());
    EXPECT_EQ(parameters, fDocument->UserParameters.size());
    EXPECT_FALSE(fDocument->GetUserParameter(L"k", nullptr));
    // The file asks for 15, so this check works as long as the document's own setting is some
    // other number.
    EXPECT_NE(15, fDocument->NumDerivativePoints);
}

TEST_F(ImportFile, TheBaseColumnFollowsTheRemappedID)
{
    // The document's own objects hold the IDs the file uses.
    GDataSet* mine = World()->NewDataSet(L"Mine");
    GColumn* own = mine->NewColumn(L"Own");
    FileIDs ids;
    // With IDs borrowed from live objects, the file's Time column claims the ID of Own and its Run
    // 1 that of Mine. The import must give both new IDs.
    ids.time1 = own->GetID();
    ids.run1 = mine->GetID();
    const std::string path = WriteText("theirs.cmbl", FullEditionFile(ids));

    ScriptedDialogs dialogs;
    const GImportResult result = Import(path);
    GColumn* time = DataSetNamed(L"Run 1")->FindColumnByName(L"Time");
    ASSERT_NE(nullptr, time);
    EXPECT_NE(own->GetID(), time->GetID());
    // The file's graph still names the old number, which now belongs to Own. The result must hold
    // the new ID of the imported Time column instead, or a caller would plot against the wrong
    // column.
    EXPECT_EQ(time->GetID(), result.baseColumnID);
    EXPECT_EQ(own, World()->GetColumn(own->GetID()));
    EXPECT_NE(mine->GetID(), result.dataSetIDs[0]);
}

TEST_F(ImportFile, ColoursAreChosenAnewUnlessKept)
{
    const std::string path = WriteText("theirs.cmbl", FullEditionFile(FileIDs()));
    const GColor mauve(40000, 20000, 50000);
    ScriptedDialogs dialogs;
    for (bool keep : {false, true})
    {
        // Each pass starts from an empty world. Otherwise the second import's Run 1 would be
        // renamed, and the lookup by name would find the first pass's columns with their newly
        // chosen colours.
        World()->DeleteAllChildren();
        // Calculated columns' sources live under the source server and not in the world, so they
        // need clearing separately.
        GetAppBrain()->GetSourceServer()->DeleteAllSources();
        Import(path, 0, false, keep);
        GDataSet* run = DataSetNamed(L"Run 1");
        ASSERT_NE(nullptr, run) << keep;
        const GColor time = run->FindColumnByName(L"Time")->GetColor();
        if (keep)
            EXPECT_EQ(mauve, time);
        else
            EXPECT_EQ(GetStandardColor(46), time) << "a time column is black";
        // One check covers both passes: with keep true the colour must equal mauve, with keep
        // false it must differ.
        for (const cppstring name : {L"Position", L"Speed"})
            EXPECT_EQ(keep, mauve == run->FindColumnByName(name)->GetColor()) << keep << " " << name;
    }
}

TEST_F(ImportFile, AHandheldLoggersEventColumnTakesTheBaseColumnsName)
{
    GDataSet* latest = World()->NewDataSet(L"Latest");
    latest->Latest = true;
    latest->NewColumn(L"Time");
    FileIDs ids;
    const std::string path = WriteText("logger.gmbl", FullEditionFile(ids));
    struct Case
    {
        int32_t mode;
        int32_t kind;
        // The names of the second run's columns afterwards.
        std::vector<cppstring> names;
        // An empty entry means that this short name is not compared.
        std::vector<cppstring> shortNames;
    };
    // The first row renames Event to Time and keeps Event as the short name. The second leaves the
    // names alone but gives the time column a short name. The last repeats the first row's mode
    // with an ordinary document, showing that the renaming depends on the file kind too.
    const Case cases[] = {
        {kCollectModeSelectedEvents, kFileKindLoggerDocument, {L"Time", L"Time"}, {L"", L"Event"}},
        {kCollectModeEventsWithEntry, kFileKindLoggerDocument, {L"Time", L"Event"}, {L"Time", L""}},
        {kCollectModeTimeBased, kFileKindLoggerDocument, {L"Time", L"Event"}, {L"", L""}},
        {kCollectModeSelectedEvents, kFileKindDocument, {L"Time", L"Event"}, {L"", L""}},
    };
    ScriptedDialogs dialogs;
    for (const Case& c : cases)
    {
        GetMBLBrain(true)->GetCollectionRecord().UserCollectMode = c.mode;
        const GImportResult result = Import(path, c.kind);
        ASSERT_EQ(2u, result.dataSetIDs.size());
        // Found by ID because the world is not cleared between cases: from the second case on, the
        // name Run 2 is already taken and the new set gets another.
        GDataSet* second = World()->GetDataSetByID(result.dataSetIDs[1]);
        ASSERT_NE(nullptr, second);
        std::vector<cppstring> names, shortNames;
        for (uint32_t id : second->GetColumnIDs(true))
        {
            names.push_back(second->GetColumn(id)->GetName());
            shortNames.push_back(second->GetColumn(id)->GetShortName());
        }
        EXPECT_EQ(c.names, names) << "mode " << c.mode << ", kind " << c.kind;
        // A short name that was never set reads as the name's first letter.
        for (size_t i = 0; i < shortNames.size(); ++i)
        {
            if (c.shortNames[i].empty())
                continue;
            EXPECT_EQ(c.shortNames[i], shortNames[i]) << "mode " << c.mode << ", column " << i;
        }
    }
}

TEST_F(ImportFile, AnUndoStepComesFirstWhenAsked)
{
    const std::string path = WriteText("theirs.cmbl", FullEditionFile(FileIDs()));
    ScriptedDialogs dialogs;
    const uint32_t steps = GetAppBrain()->GetUndoCount();
    Import(path, 0, false);
    EXPECT_EQ(steps, GetAppBrain()->GetUndoCount());
    // The same file is imported twice, so the only difference between the two calls is the undo
    // argument, and the count must rise by exactly one.
    Import(path, 0, true);
    EXPECT_EQ(steps + 1, GetAppBrain()->GetUndoCount());
    EXPECT_NE(cppstring::npos, GetAppBrain()->GetUndoMenuText().find(S(L"IDSX_FILEIMPORTVANTELO")));
}

TEST_F(ImportFile, WithoutAFileTheUserChoosesOne)
{
    const std::string path = WriteText("theirs.cmbl", FullEditionFile(FileIDs()));
    ScriptedChooser chooser;
    const uint32_t steps = GetAppBrain()->GetUndoCount();
    {
        // Cancelled: nothing happens, no undo step either.
        chooser.Choose("");
        // Lives only inside this block, so its answers are gone before the next set of scripted
        // dialogs is made.
        ScriptedDialogs dialogs({kCancel});
        // A path to a file that does not exist brings up the chooser as well. Undo is asked for
        // here, so the unchanged step count shows that no step is recorded before a file is
        // chosen.
        const GImportResult result = Import(fFiles.Path() + "missing.cmbl", 2, true);
        EXPECT_TRUE(result.dataSetIDs.empty());
        EXPECT_EQ(1, chooser.Count());
        EXPECT_EQ(0u, World()->GetChildCount());
        EXPECT_EQ(steps, GetAppBrain()->GetUndoCount());
    }
    chooser.Choose(path);
    ScriptedDialogs dialogs({kOK});
    // A default reference names no file at all, the second way to reach the chooser.
    GFileRef none;
    EXPECT_EQ(2u, fDocument->OnFileImportVantelo(0, &none, false, false).dataSetIDs.size());
    EXPECT_EQ(2, chooser.Count());
}

TEST_F(ImportFile, ADamagedDataSetIsToldAndWhatCameBeforeStays)
{
    cppstring text = FullEditionFile(FileIDs());
    // The file is cut short in the second data set's cells.
    const size_t second = text.find(L"<DataSetName>Run 2</DataSetName>");
    // The search starts at Run 2's name because Run 1 has cell lists of its own earlier on. The 14
    // is the length of the opening tag with its line break, so the position is that of the first
    // cell.
    const size_t cells = text.find(L"<ColumnCells>\n", second) + 14;
    // Keeps two characters of cell text, so the file ends inside Run 2's Time column, with no
    // closing tags and without the calculated column's source.
    text.resize(cells + 2);
    const std::string path = WriteText("damaged.cmbl", text);

    ScriptedDialogs dialogs;
    const GImportResult result = Import(path);
    ASSERT_EQ(1u, result.dataSetIDs.size());
    // The half-read Run 2 must be gone from the world too, not just missing from the result.
    EXPECT_EQ((std::vector<cppstring>{L"Run 1"}), DataSetNames());
    const std::vector<GShownDialog> boxes = OfKind(dialogs.Shown(), L"MessageBox");
    ASSERT_EQ(1u, boxes.size());
    EXPECT_EQ(ReplaceAll(S(L"IDSX_BAD_FILE_PARSING"), S(L"IDSX_BAD_FILE_PARSING_FILE_SUB"), ConvertUTF8ToWide(path)),
              boxes[0].text);
}

// A real run from the simulated interface: File › New, then Collect from
// the menu.
TEST_F(ImportFile, ARunningCollectionIsStoppedOnlyWhenTheUserAgrees)
{
    const std::string path = WriteText("theirs.cmbl", FullEditionFile(FileIDs()));
    SimulatedInterfaceRun collection;
    ASSERT_TRUE(collection.Connect());
    LXMenuManager menus;
    ASSERT_TRUE(collection.Collect([&menus] { ChooseMenuItem(menus, "EXPR", "Coll"); }));
    // Taken while the collection runs, so it includes whatever data set the run is filling, and a
    // refused import must leave this list as it was.
    const std::vector<cppstring> before = DataSetNames();
    {
        ScriptedDialogs dialogs({kNo});
        // Answering No gives an empty result, and the checks below show that the collection goes
        // on.
        EXPECT_TRUE(Import(path).dataSetIDs.empty());
        ASSERT_EQ(1u, dialogs.Shown().size());
        EXPECT_EQ(S(L"IDSX_STOP_COLLECTION_FILENEW"), dialogs.Shown()[0].text);
        EXPECT_EQ(before, DataSetNames());
        EXPECT_TRUE(GetMBLBrain(true)->GetCollectingFlag());
    }
    // Answering Yes to the same question stops the collection and lets the import take both runs.
    ScriptedDialogs dialogs({kYes});
    EXPECT_EQ(2u, Import(path).dataSetIDs.size());
    EXPECT_FALSE(GetMBLBrain(true)->GetCollectingFlag());
}
}
