// Data sets and columns copied as markup and pasted back: what the markup
// holds, the paste beside the originals with its ID remap, what the paste
// announces, and markup that is damaged.
#include "tests/markup/MarkupTestSupport.h"

#include <sstream>

#include "core/sources/GDataFilterSource.h"
#include "core/objects/GFileIO.h"
#include "core/graphs/GUIGraphFFT.h"
#include "core/graphs/GUIGraphHistogram.h"

namespace
{
class Markup : public MarkupTest
{
protected:
    Markup()
    {
        fRun = AddDataSet(L"Run 1");
        fTime = AddColumn(fRun, L"Time", {0, 1, 2, 3}, L"s");
        fX = AddColumn(fRun, L"X", {1, 2, 3, 4}, L"m");
        fY = AddColumn(fRun, L"Y", {10, 20, 30, 40});
        fOther = AddColumn(fRun, L"Other", {7, 7, 7, 7});
        fModel = fRun->AddNewFunctionModel(L"Linear Fit");
    }

    // The names of the columns of each DataSet element, in order.
    static std::vector<std::vector<cppstring>> ColumnsInMarkup(const cppstring& markup)
    {
        std::vector<std::vector<cppstring>> sets;
        std::wistringstream in(markup);
        GFileIO reader(&in, 0, L"");
        int depth = 0;
        for (int tag = reader.GetNextTag(); tag != kTagEndOfStream; tag = reader.GetNextTag())
        {
            if (tag == kTagDataSet)
                sets.emplace_back();
            else if (tag == kTagDataColumn)
                depth = 1;
            else if (tag == kTagDataObjectName && depth == 1)
            {
                sets.back().push_back(reader.GetTagContent(tag));
                depth = 0;
            }
            else if (tag >= 0)
                reader.GetTagContent(tag);
        }
        return sets;
    }

    GDataSet* fRun = nullptr;
    GColumn* fTime = nullptr;
    GColumn* fX = nullptr;
    GColumn* fY = nullptr;
    GColumn* fOther = nullptr;
    GFunctionModel* fModel = nullptr;
};

TEST_F(Markup, ACalculatedColumnTakesTheColumnsItUsesAndItsSource)
{
    GColumn* sum = AddCalc(fRun, L"Sum", L"\"X\"+\"Y\"");
    const cppstring markup = CopyAsMarkup({sum->GetID()});

    EXPECT_EQ(0u, markup.find(L"<FileIDString>" + fDocument->FileIDString + L"</FileIDString>\n")) << markup;
    const std::vector<std::vector<cppstring>> sets = ColumnsInMarkup(markup);
    ASSERT_EQ(1u, sets.size());
    EXPECT_EQ((std::vector<cppstring>{L"X", L"Y", L"Sum"}), sets[0]);
    EXPECT_EQ(0u, CountOf(markup, L"<FunctionModel>"));
    const size_t stop = markup.find(L"<Stop>End of DataSets and Columns</Stop>\n");
    ASSERT_NE(cppstring::npos, stop);
    EXPECT_EQ(1u, CountOf(markup, L"<CalcColumnSource2>"));
    EXPECT_GT(markup.find(L"<CalcColumnSource2>"), stop);
    // Every flag is set again afterwards.
    for (GStdObject* object : {static_cast<GStdObject*>(fRun), static_cast<GStdObject*>(fOther),
                               static_cast<GStdObject*>(fModel), static_cast<GStdObject*>(sum)})
        EXPECT_TRUE(object->WriteOn);
}

// The whole data set, once, whatever else the list names.
TEST_F(Markup, ADataSetIsWrittenWholeAndEachSourceOnce)
{
    GColumn* doubled = AddCalc(fRun, L"Doubled", L"\"X\"*2");
    GColumn* more = AddCalc(fRun, L"More", L"\"Doubled\"+\"Y\"");
    GDataSet* second = AddDataSet(L"Run 2");
    AddColumn(second, L"Z", {1});
    const std::vector<std::vector<uint32_t>> lists = {
        {fRun->GetID()}, {fRun->GetID(), more->GetID()}, {more->GetID(), fRun->GetID(), doubled->GetID()}};
    for (const std::vector<uint32_t>& list : lists)
    {
        const cppstring markup = CopyAsMarkup(list);
        const std::vector<std::vector<cppstring>> sets = ColumnsInMarkup(markup);
        ASSERT_EQ(1u, sets.size());
        EXPECT_EQ((std::vector<cppstring>{L"Time", L"X", L"Y", L"Other", L"Doubled", L"More"}), sets[0]);
        EXPECT_EQ(1u, CountOf(markup, L"<FunctionModel>"));
        EXPECT_EQ(2u, CountOf(markup, L"<CalcColumnSource2>"));
        EXPECT_EQ(1u, CountOf(markup, L"<CalcOutColumnID>" + ConvertUnsignedLongToString(more->GetID())));
    }
}

TEST_F(Markup, NumbersKeepTheFilePrecisionAndThePoint)
{
    GetAppPrefs()->SetNumberLocale(CommaLocale());
    GColumn* fine = AddColumn(fRun, L"Fine", {1.23456789012, 123456.789, -0.000123456789012});
    const cppstring markup = CopyAsMarkup({fine->GetID()});
    EXPECT_NE(cppstring::npos, markup.find(L"1.23456789012\n")) << markup;
    EXPECT_NE(cppstring::npos, markup.find(L"123456.789\n"));
    Paste(markup);
    GColumn* pasted = LastDataSet()->FindColumnByName(L"Fine");
    ASSERT_NE(nullptr, pasted);
    EXPECT_EQ(ValuesOf(fine), ValuesOf(pasted));
}

// Pasted beside the originals: fresh IDs, and every link, calculation and
// listener follows the pasted objects, not the ones they were copied from.
TEST_F(Markup, APasteBesideTheOriginalsLinksEverythingAnew)
{
    GColumn* doubled = AddCalc(fRun, L"Doubled", L"\"X\"*2");
    GColumn* more = AddCalc(fRun, L"More", L"\"Doubled\"+\"Y\"");
    fX->SetErrorColumnID(fOther->GetID());
    fY->SetPPColumnID(fOther->GetID());
    const std::vector<double> doubledBefore = ValuesOf(doubled);
    const std::vector<double> moreBefore = ValuesOf(more);
    const cppstring doubledEquation = Source(doubled)->GetEquation();
    const std::vector<uint32_t> originalIDs = fWorld->GetAllDescendantIDs();

    const std::vector<uint32_t> pasted = Paste(CopyAsMarkup({fRun->GetID()}));

    ASSERT_EQ(2u, fWorld->GetChildCount());
    GDataSet* copy = LastDataSet();
    EXPECT_EQ(L"Run 1 2", copy->GetName());
    EXPECT_EQ(originalIDs.size(), pasted.size());
    for (uint32_t id : pasted)
        EXPECT_EQ(originalIDs.end(), std::find(originalIDs.begin(), originalIDs.end(), id));
    GColumn* x = copy->FindColumnByName(L"X");
    GColumn* y = copy->FindColumnByName(L"Y");
    GColumn* other = copy->FindColumnByName(L"Other");
    GColumn* copyDoubled = copy->FindColumnByName(L"Doubled");
    GColumn* copyMore = copy->FindColumnByName(L"More");
    ASSERT_TRUE(x && y && other && copyDoubled && copyMore);
    EXPECT_EQ(other->GetID(), x->GetErrorColumnID());
    EXPECT_EQ(other->GetID(), y->GetPPColumnID());
    ASSERT_NE(nullptr, copy->FindFunctionModelByName(L"Linear Fit"));

    for (GColumn* column : {copyDoubled, copyMore})
    {
        GCalcColumnSource* source = Source(column);
        ASSERT_NE(nullptr, source);
        EXPECT_NE(Source(doubled), source);
        EXPECT_NE(Source(more), source);
        EXPECT_EQ(column->GetID(), source->outputColumnID);
        EXPECT_EQ(fServer, source->GetParent());
    }
    EXPECT_EQ(doubledEquation, Source(copyDoubled)->GetEquation());
    EXPECT_EQ(std::vector<uint32_t>{x->GetID()}, Source(copyDoubled)->GetInputIDs());
    EXPECT_TRUE(SameReals(doubledBefore, ValuesOf(copyDoubled)));
    EXPECT_TRUE(SameReals(moreBefore, ValuesOf(copyMore)));

    // The pasted calculations follow the pasted inputs only.
    x->SetValues({5, 6}, 0, kValuesEnd);
    x->Broadcast(kMsgCellsChanged, x);
    DeliverAllPendingMessages();
    EXPECT_TRUE(SameReals({10, 12}, ValuesOf(copyDoubled)));
    EXPECT_TRUE(SameReals({20, 32}, ValuesOf(copyMore)));
    EXPECT_TRUE(SameReals(doubledBefore, ValuesOf(doubled)));
    EXPECT_TRUE(SameReals(moreBefore, ValuesOf(more)));

    // And the originals follow theirs.
    fX->SetValues({100}, 0, kValuesEnd);
    fX->Broadcast(kMsgCellsChanged, fX);
    DeliverAllPendingMessages();
    EXPECT_TRUE(SameReals({200}, ValuesOf(doubled)));
    EXPECT_TRUE(SameReals({10, 12}, ValuesOf(copyDoubled)));
    EXPECT_EQ(doubledEquation, Source(doubled)->GetEquation());
    EXPECT_EQ(fOther->GetID(), fX->GetErrorColumnID());
}

// A column of its own data set named by its full name is the pasted one too;
// a column of another data set stays the one named.
TEST_F(Markup, FullNamesOfTheCopiedDataSetFollowThePaste)
{
    GDataSet* elsewhere = AddDataSet(L"Run 2");
    AddColumn(elsewhere, L"Z", {1000, 1000, 1000, 1000});
    GColumn* both = AddCalc(fRun, L"Both", L"\"Run 1|X\"+\"Run 2|Z\"");
    ASSERT_TRUE(SameReals({1001, 1002, 1003, 1004}, ValuesOf(both)));

    Paste(CopyAsMarkup({both->GetID()}));
    GDataSet* copy = LastDataSet();
    ASSERT_EQ(L"Run 1 2", copy->GetName());
    GColumn* copyBoth = copy->FindColumnByName(L"Both");
    ASSERT_NE(nullptr, copyBoth);
    EXPECT_EQ(L"\"Run 1 2|X\"+\"Run 2|Z\"", Source(copyBoth)->GetEquation());
    GColumn* x = copy->FindColumnByName(L"X");
    x->SetValues({0}, 0, kValuesEnd);
    x->Broadcast(kMsgCellsChanged, x);
    DeliverAllPendingMessages();
    EXPECT_TRUE(SameReals({1000}, ValuesOf(copyBoth)));
    EXPECT_EQ(L"\"Run 1|X\"+\"Run 2|Z\"", Source(both)->GetEquation());
    EXPECT_TRUE(SameReals({1001, 1002, 1003, 1004}, ValuesOf(both)));
}

TEST_F(Markup, EachPasteMakesNewObjectsUnderNewNames)
{
    const cppstring markup = CopyAsMarkup({fRun->GetID()});
    Paste(markup);
    Paste(markup);
    EXPECT_EQ((std::vector<cppstring>{L"Run 1", L"Run 1 2", L"Run 1 3"}), fWorld->GetExposedDataSetNames());
    EXPECT_EQ(3u, fWorld->FindColumnsByName(L"X").size());
}

TEST_F(Markup, PastedObjectsAreTheUsersOwn)
{
    fRun->Latest = true;
    fRun->AutoCreated = true;
    for (GColumn* column : {fTime, fX})
    {
        column->sensorColumn = true;
        column->sensorInputColumn = true;
        column->allowUserDelete = false;
        column->userCreated = false;
    }
    Paste(CopyAsMarkup({fRun->GetID()}));
    GDataSet* copy = LastDataSet();
    EXPECT_FALSE(copy->Latest);
    EXPECT_FALSE(copy->AutoCreated);
    for (const wchar_t* name : {L"Time", L"X"})
    {
        GColumn* column = copy->FindColumnByName(name);
        EXPECT_TRUE(column->userCreated);
        EXPECT_TRUE(column->allowUserDelete);
        EXPECT_FALSE(column->sensorColumn);
        EXPECT_FALSE(column->sensorInputColumn);
    }
    EXPECT_TRUE(fRun->Latest);
    EXPECT_TRUE(fX->sensorColumn);
    EXPECT_FALSE(fX->allowUserDelete);
}

// One undo step, then refresh, selection and announcement, in that order;
// the browser's own selection is kept and the new objects are added to it.
TEST_F(Markup, ThePasteIsOneUndoStepAndTheBrowserSelectsTheNewObjects)
{
    BrowserStandIn browser;
    const cppstring markup = CopyAsMarkup({fY->GetID()});
    const uint32_t undoBefore = UndoCount();
    fLog->Clear();
    const std::vector<uint32_t> pasted = Paste(markup, L"Paste Here");

    EXPECT_EQ(undoBefore + 1, UndoCount());
    EXPECT_NE(cppstring::npos, UndoText().find(L"Paste Here"));
    EXPECT_EQ((std::vector<int>{kMsgRefreshWindows, kMsgRestoreBrowserSelection, kMsgNewDataObjects}),
              fLog->Only({kMsgRefreshWindows, kMsgRestoreBrowserSelection, kMsgNewDataObjects}));
    GDataSet* copy = LastDataSet();
    const std::vector<uint32_t> expected = {copy->GetID(), copy->FindColumnByName(L"Y")->GetID()};
    EXPECT_EQ(expected, pasted);
    ASSERT_EQ(1u, fLog->restored.size());
    std::vector<uint32_t> selected = {kFetchedSelectionMark};
    selected.insert(selected.end(), expected.begin(), expected.end());
    EXPECT_EQ(selected, fLog->restored[0].selected);
    EXPECT_EQ(expected, fLog->restored[0].second);
}

TEST_F(Markup, MarkupWithoutDataSetsStillAnnouncesAnEmptyPaste)
{
    const uint32_t undoBefore = UndoCount();
    fLog->Clear();
    const std::vector<uint32_t> pasted =
        Paste(L"<FileIDString>x</FileIDString>\n<Stop>End of DataSets and Columns</Stop>\n");
    EXPECT_TRUE(pasted.empty());
    EXPECT_EQ(1u, fLog->announced.size());
    EXPECT_EQ(undoBefore + 1, UndoCount());
    EXPECT_EQ(1u, fWorld->GetChildCount());

    // An empty text is no paste at all.
    fLog->Clear();
    Paste(cppstring());
    EXPECT_EQ(undoBefore + 1, UndoCount());
    EXPECT_TRUE(fLog->messages.empty());
}

// A source that reports the data set it fills, as a bin graph's source does.
class BinSourceStandIn : public GDataFilterSource
{
public:
    explicit BinSourceStandIn(uint32_t dataSetID) : GDataFilterSource(kStdTypeSourceFFT, nullptr), fDataSetID(dataSetID)
    {
    }
    int Message(int message, void* data) override
    {
        if (message == kMsgGetOutputDataSetID && data != nullptr)
        {
            *static_cast<uint32_t*>(data) = fDataSetID;
            return 0;
        }
        return GDataFilterSource::Message(message, data);
    }
    std::vector<uint32_t> GetInputIDs() override { return {}; }
    std::vector<uint32_t> GetOutputIDs() override { return {}; }
    void FilterData(void*) override {}
    void DependentObjectDeleted(uint32_t) override {}
    uint32_t fDataSetID;
};

// Only a graph of the matching kind on a page of the document keeps an FFT
// or histogram data set.
TEST_F(Markup, BinDataSetsWithoutTheirGraphAreDropped)
{
    GDataSet* fft = AddDataSet(L"FFT");
    fft->FFT = true;
    GDataSet* histogram = AddDataSet(L"Histogram");
    histogram->Histogram = true;
    GDataSet* orphan = AddDataSet(L"Orphan FFT");
    orphan->FFT = true;
    BinSourceStandIn fftSource(fft->GetID());
    BinSourceStandIn histogramSource(histogram->GetID());
    GPage* page = fDocument->GetCurrentPage();
    auto* fftGraph = new GUIGraphFFT(page);
    fftGraph->binDataSourceID = fftSource.GetID();
    page->AppendChild(fftGraph);
    // An FFT graph claiming the histogram data set does not keep it.
    auto* wrongKind = new GUIGraphFFT(page);
    wrongKind->binDataSourceID = histogramSource.GetID();
    page->AppendChild(wrongKind);

    fWorld->ReattachFilterSourceOutputs();
    EXPECT_EQ((std::vector<cppstring>{L"Run 1", L"FFT"}), fWorld->GetExposedDataSetNames());

    auto* histogramGraph = new GUIGraphHistogram(page);
    GDataSet* kept = AddDataSet(L"Histogram");
    kept->Histogram = true;
    histogramSource.fDataSetID = kept->GetID();
    histogramGraph->binDataSourceID = histogramSource.GetID();
    page->AppendChild(histogramGraph);
    fWorld->ReattachFilterSourceOutputs();
    EXPECT_EQ((std::vector<cppstring>{L"Run 1", L"FFT", L"Histogram"}), fWorld->GetExposedDataSetNames());

    // A pasted copy of the FFT data set has no graph of its own.
    Paste(CopyAsMarkup({fft->GetID()}));
    EXPECT_EQ((std::vector<cppstring>{L"Run 1", L"FFT", L"Histogram"}), fWorld->GetExposedDataSetNames());
    page->DeleteAllChildren();
}

// The markup is taken from the clipboard object, which only this program
// fills; still, nothing a damaged text holds may crash the paste or hang it.
TEST_F(Markup, DamagedMarkupNeverCrashes)
{
    AddCalc(fRun, L"Doubled", L"\"X\"*2");
    fX->SetErrorColumnID(fY->GetID());
    const cppstring markup = CopyAsMarkup({fRun->GetID()});
    // Cut at every few characters, and the whole text with its end missing.
    for (size_t length = 0; length < markup.size(); length += 11)
    {
        Paste(markup.substr(0, length));
        while (fWorld->GetChildCount() > 1)
            fWorld->DeleteChildByID(LastDataSet()->GetID());
        DeliverAllPendingMessages();
    }
    const std::vector<cppstring> garbage = {
        L"garbage",
        L"<",
        L"</Stop>",
        L"<DataSet>",
        L"<DataSet><DataColumn><ColumnCells>\n1\n2\nZ9 9:x\n",
        L"<FileIDString>",
        L"<Stop></Stop><CalcColumnSource2><CalcEquation>\"X\"*</CalcEquation></CalcColumnSource2>",
        L"<DataSet><ID>6 </ID><DataSetName>Evil</DataSetName><DataColumn><ID>2 </ID><DataObjectName>A"
        L"</DataObjectName><DataObjectDataSource>13</DataObjectDataSource></DataColumn></DataSet>",
        cppstring(100000, L'<'),
        cppstring(std::wstring(L"\0\0\xFFFF\x1\x7F", 5)),
    };
    for (const cppstring& text : garbage)
        Paste(text);
    EXPECT_EQ(L"Run 1", fWorld->GetExposedDataSetNames().front());
    EXPECT_EQ(fWorld, GetAppBrain()->GetDataWorld());
}

// A source element that names a column of the document as its output does
// not belong to what was pasted: it is dropped, and the column stays as it was.
TEST_F(Markup, APastedSourceNeverTakesOverAColumnThatWasThere)
{
    const cppstring source = L"<Stop>End of DataSets and Columns</Stop>\n<CalcColumnSource2>\n"
                             L"<CalcEquation>\"X\"*1000</CalcEquation>\n<CalcOutColumnID>" +
                             ConvertUnsignedLongToString(fOther->GetID()) +
                             L"</CalcOutColumnID>\n</CalcColumnSource2>\n";
    const size_t sourcesBefore = fServer->GetChildCount();
    Paste(L"<FileIDString>x</FileIDString>\n" + source);
    EXPECT_EQ(sourcesBefore, fServer->GetChildCount());
    EXPECT_EQ(0u, fOther->GetDataSourceID());
    EXPECT_TRUE(SameReals({7, 7, 7, 7}, ValuesOf(fOther)));
}

// The paste from a markup that lacks its head reads it all the same.
TEST_F(Markup, MarkupWithoutItsHeadIsReadAllTheSame)
{
    cppstring markup = CopyAsMarkup({fY->GetID()});
    markup.erase(0, markup.find(L"\n") + 1);
    Paste(markup);
    ASSERT_EQ(2u, fWorld->GetChildCount());
    EXPECT_TRUE(SameReals({10, 20, 30, 40}, ValuesOf(LastDataSet()->FindColumnByName(L"Y"))));
}
}   // namespace
