// Calculated columns in the document stream: the element of a source, the
// older element of earlier documents, and a whole data world with its sources
// saved and read back under both decimal separators.
#include <sstream>

#include "tests/calccolumns/CalcSourceTestSupport.h"

#include "core/sources/GFFTSource.h"
#include "core/objects/GFileIO.h"
#include "core/sources/GHistogramSource.h"
#include "core/graphs/GUIGraphFFT.h"
#include "core/foundation/GUtils.h"

namespace
{
// The fixture gives each test a run with Time and A, plus helpers that turn the world and its
// sources into text and back. The round trips stay in memory, on string streams.
class CalcStreams : public CalcSourceTest
{
protected:
    CalcStreams()
    {
        fRun = AddDataSet(L"Run 1");
        fTime = AddColumn(fRun, L"Time", {0, 0.5, 1, 1.5});
        fA = AddColumn(fRun, L"A", {1, 2, 3, 4});
    }
    GSourceServer* Server() const { return fBrain.Get()->GetSourceServer(); }

    // A calculated source writes its element directly; other objects, such as the world and the
    // server, are asked by message and write their children as well.
    static cppstring Write(GStdObject* object)
    {
        std::wostringstream out;
        if (dynamic_cast<GCalcColumnSource*>(object) != nullptr)
            object->WriteToXMBLStream(&out);
        else
            object->Message(kMsgWriteYourself, &out);
        return out.str();
    }
    // The document: the data world, then the sources.
    cppstring WriteDocument() { return Write(fWorld) + Write(Server()); }

    // What the document does with the elements of a stream; the posted
    // recomputes are delivered unless asked not to.
    void ReadDocument(const cppstring& text, bool deliver = true)
    {
        // The world precedes the sources in the text, so the columns exist by the time the sources
        // that refer to them are read.
        std::wistringstream in(text);
        GFileIO reader(&in, 0, L"");
        ClearObjectIDRemap();
        // GetNextTag consumes the opening tag, and ReadFromFile then reads the rest of that
        // element. Tags other than these two are passed over.
        for (int tag = reader.GetNextTag(); tag != kTagEndOfStream && tag != kTagStop; tag = reader.GetNextTag())
            if (tag == kTagDataSet)
            {
                auto* dataSet = new GDataSet(fWorld);
                dataSet->ReadFromFile(&reader);
                fWorld->AdoptDataSet(dataSet);
            }
            else if (tag == kTagDataSourceServer)
                Server()->ReadFromFile(&reader);
        // References are translated only after everything is read, since an element may name an
        // object that appears later. The table is cleared beforehand, so pairs from an earlier
        // read cannot interfere.
        ApplyObjectIDRemap();
        if (deliver)
            DeliverAllPendingMessages();
    }
    // A source read from the element alone.
    GCalcColumnSource* ReadSource(const cppstring& element)
    {
        std::wistringstream in(element);
        GFileIO reader(&in, 0, L"");
        // This check also moves the reader past the opening tag, which ReadFromFile needs, so it
        // cannot be dropped.
        EXPECT_EQ(kTagCalcColumnSource2, reader.GetNextTag());
        auto* source = new GCalcColumnSource(Server());
        source->ReadFromFile(&reader);
        // The server takes the source over, so callers may use the returned pointer but must not
        // delete it. The original source is normally still in the server at this point.
        Server()->AddSource(source);
        return source;
    }
    // Builds one line of the expected element, including its two leading blanks and the line end,
    // since the comparison is exact.
    static cppstring Line(const cppstring& tag, const cppstring& content)
    {
        return L"  <" + tag + L">" + content + L"</" + tag + L">\n";
    }

    GDataSet* fRun = nullptr;
    GColumn* fTime = nullptr;
    GColumn* fA = nullptr;
};

TEST_F(CalcStreams, TheElementHoldsTheStoredEquation)
{
    // The time column is left out on purpose. The stored equation names it explicitly, so the
    // element does not depend on a default being found again when it is read.
    GColumn* c = AddCalc(fRun, L"C", L"derivative(\"A\")*2");
    GCalcColumnSource* source = Source(c);
    const cppstring written = Write(source);
    const cppstring id = ConvertUnsignedLongToString(source->GetID());
    const cppstring expected = L"<CalcColumnSource2>\n" + Line(L"ID", id + L" ") + Line(L"BroadcastTo", L"0 ") +
                               Line(L"Visible", L"1") +
                               Line(L"CalcEquation", L"derivative(\"A\", \"Time\")*2") +
                               Line(L"CalcOutColumnID", ConvertUnsignedLongToString(c->GetID())) +
                               Line(L"CalcWantNANs", L"1") + L"</CalcColumnSource2>\n";
    // Order of the lines, indentation and the blank after the IDs are all part of what is
    // compared, so a change to the writer shows up here.
    EXPECT_EQ(expected, written);
}

TEST_F(CalcStreams, WantNaNsReadsOnlyOne)
{
    GColumn* c = AddCalc(fRun, L"C", L"\"A\"*2");
    const cppstring written = Write(Source(c));
    const cppstring flag = L"<CalcWantNANs>1</CalcWantNANs>";
    const size_t at = written.find(flag);
    // replace() with npos as position would throw, so a missing flag ends the test first.
    ASSERT_NE(cppstring::npos, at);
    for (const wchar_t* content : {L"1", L"0", L"2", L""})
    {
        // Each round starts from the untouched text, because the position found above is valid
        // only there.
        cppstring element = written;
        element.replace(at, flag.size(), L"<CalcWantNANs>" + cppstring(content) + L"</CalcWantNANs>");
        // Only the exact text 1 sets the flag. Another number such as 2, and an empty element,
        // read as false.
        EXPECT_EQ(content == cppstring(L"1"), ReadSource(element)->wantNaNs) << ConvertWideToUTF8(content);
    }
}

TEST_F(CalcStreams, AnEquationThatDoesNotParseIsKept)
{
    GColumn* c = AddCalc(fRun, L"C", L"\"A\"*2");
    // No column is called Nope, so there is no tree to write the equation from and the text itself
    // has to be converted.
    Source(c)->SetEquation(L"\"Nope\"*1,5");
    GetAppPrefs()->SetNumberLocale(CommaLocale());
    const cppstring written = Write(Source(c));
    // The comma becomes a point in the stream although the equation cannot be parsed, and the next
    // check turns it back. Otherwise a broken equation would change whenever the document was
    // opened under another separator.
    EXPECT_NE(cppstring::npos, written.find(L"<CalcEquation>\"Nope\"*1.5</CalcEquation>")) << written;
    EXPECT_EQ(L"\"Nope\"*1,5", ReadSource(written)->GetEquation());
}

TEST_F(CalcStreams, NamesThatLookLikeMarkupSurviveTheStream)
{
    // The name contains the closing tag of its own element and a character reference. Unescaped,
    // the first would end the equation early and the second could come back as a semicolon.
    GColumn* odd = AddColumn(fRun, L"x</CalcEquation>&#59;", {5, 6});
    GColumn* c = AddCalc(fRun, L"C", L"\"x</CalcEquation>&#59;\"+1");
    // 5+1 and 6+1: the odd name also has to work as a reference, not just as text.
    EXPECT_TRUE(SameReals(CellValues(c), {6, 7}));
    const cppstring written = Write(Source(c));
    GCalcColumnSource* read = ReadSource(written);
    EXPECT_EQ(L"\"x</CalcEquation>&#59;\"+1", read->GetEquation());
    (void)odd;
}

TEST_F(CalcStreams, TheDecimalSeparatorOnlyChangesWhatTheUserSees)
{
    // The locale is set first, because the equation below is typed with decimal commas.
    GetAppPrefs()->SetNumberLocale(CommaLocale());
    GColumn* c = AddCalc(fRun, L"C", L"\"A\"*1,5+sin(0,5)");
    const cppstring written = Write(Source(c));
    EXPECT_NE(cppstring::npos, written.find(L"<CalcEquation>\"A\"*1.5+sin(0.5)</CalcEquation>")) << written;
    EXPECT_EQ(L"\"A\"*1,5+sin(0,5)", ReadSource(written)->GetEquation());
    GetAppPrefs()->SetNumberLocale(std::locale::classic());
    // The same text is read a second time under the point, so the stream itself carries no trace
    // of the separator it was written under.
    EXPECT_EQ(L"\"A\"*1.5+sin(0.5)", ReadSource(written)->GetEquation());
}

// Saved and opened again, under each separator: the same equations, the same
// values, and the same document once more.
TEST_F(CalcStreams, ADataWorldWithItsSourcesComesBackWhole)
{
    for (bool comma : {false, true})
    {
        // The columns built by the fixture go too, so fRun, fTime and fA must not be used in this
        // test after this line.
        fWorld->DeleteAllChildren();
        Server()->DeleteAllSources();
        GetAppPrefs()->SetNumberLocale(comma ? CommaLocale() : std::locale::classic());
        const cppstring decimal = comma ? L"," : L".";
        GDataSet* run = AddDataSet(L"Run 1");
        AddColumn(run, L"Time", {0, 0.5, 1, 1.5, 2, 2.5, 3, 3.5, 4});
        AddColumn(run, L"Y", {1, 4, 9, 16, 25, 36, 49, 64, 81});
        // In the comma pass this reads 2,5, while the equation after it uses the comma between
        // arguments. Both meanings have to survive saving and reading.
        AddCalc(run, L"Scaled", L"\"Y\"*2" + decimal + L"5");
        AddCalc(run, L"Slope", L"derivative(\"Y\", \"Time\")");
        // One short and one full reference, both to calculated columns, so the sources depend on
        // each other after reading and not only on plain data.
        AddCalc(run, L"Both", L"\"Scaled\"+\"Run 1|Slope\"");
        AddCalc(run, L"Mean", L"mean(\"Y\")");
        std::vector<cppstring> equations;
        std::vector<std::vector<double>> values;
        for (const wchar_t* name : {L"Scaled", L"Slope", L"Both", L"Mean"})
        {
            GColumn* column = run->FindColumnByName(name);
            // The texts and values are copied now, because the objects they come from are deleted
            // before the document is read.
            equations.push_back(Source(column)->GetEquation());
            values.push_back(CellValues(column));
        }
        const cppstring document = WriteDocument();

        fWorld->DeleteAllChildren();
        Server()->DeleteAllSources();
        ReadDocument(document);
        // The next line takes the first child, so the count is checked first.
        ASSERT_EQ(1u, fWorld->GetChildCount());
        GDataSet* read = fWorld->GetDataSetByID(fWorld->GetChildren()[0]->GetID());
        int i = 0;
        // The order is that of dependency: Scaled and Slope are cleared and refilled before Both,
        // which reads them.
        for (const wchar_t* name : {L"Scaled", L"Slope", L"Both", L"Mean"})
        {
            GColumn* column = read->FindColumnByName(name);
            ASSERT_NE(nullptr, column) << ConvertWideToUTF8(name);
            ASSERT_NE(nullptr, Source(column)) << ConvertWideToUTF8(name);
            EXPECT_EQ(equations[i], Source(column)->GetEquation());
            // Recomputed from the inputs once the document is read.
            column->ClearCells(false);
            // The cells were emptied just before, so matching values must come from the equation
            // and cannot be those stored in the stream.
            Source(column)->FilterData(nullptr);
            EXPECT_TRUE(SameReals(CellValues(column), values[i])) << ConvertWideToUTF8(name);
            ++i;
        }
        // Writing again gives the identical text, IDs included, so nothing was lost, added or
        // renumbered by the round trip.
        EXPECT_EQ(document, WriteDocument()) << (comma ? "comma" : "point");
    }
}

TEST_F(CalcStreams, ReadSourcesRecomputeOnceTheDocumentIsRead)
{
    AddCalc(fRun, L"C", L"\"A\"*2");
    const cppstring document = WriteDocument();
    fWorld->DeleteAllChildren();
    Server()->DeleteAllSources();

    // Delivery is held back so that the state between reading and recomputing can be examined.
    ReadDocument(document, false);
    GColumn* c = fWorld->GetColumn(fWorld->GetColumnIDsNamed(L"C").front());
    GCalcColumnSource* source = Source(c);
    ASSERT_NE(nullptr, source);
    // The equation is not parsed while the document is being read, when columns it names might not
    // be there yet. The posted message does that later.
    EXPECT_EQ(nullptr, source->GetTree());
    EXPECT_TRUE(IsMessagePending(kMsgGenerateData));
    DeliverAllPendingMessages();
    EXPECT_NE(nullptr, source->GetTree());
    EXPECT_TRUE(SameReals(CellValues(c), {2, 4, 6, 8}));
}

// Builds the older element as text, since the tests need it as input only. The ID 9000 is fixed,
// so a test can look for the older object or refer to it afterwards.
class OlderElements : public CalcStreams
{
protected:
    // An older element with the pipes (input IDs, output IDs).
    cppstring Older(int fitterType, const cppstring& expression,
                    const std::vector<std::pair<std::vector<uint32_t>, std::vector<uint32_t>>>& pipes,
                    uint32_t outputDataSetID = 0)
    {
        cppstring text = L"<DataSourceServer>\n<CalcColumnSource>\n<ID>9000</ID>\n";
        text += L"<FilterPipeFitterType>" + ConvertLongToString(fitterType) + L"</FilterPipeFitterType>\n";
        // Each pipe is written as two lists of IDs, inputs first, then outputs. Either may be
        // empty.
        for (const auto& pipe : pipes)
            text += L"<DataPipe>\n" + ConvertIDVectorToString(pipe.first) + L"\n" +
                    ConvertIDVectorToString(pipe.second) + L"\n</DataPipe>\n";
        text += L"<CalcExpression>" + expression + L"</CalcExpression>\n";
        // 0 means no output data set, and the element is then left out altogether.
        if (outputDataSetID != 0)
            text += L"<FilterOutputDataSetID>" + ConvertUnsignedLongToString(outputDataSetID) +
                    L"</FilterOutputDataSetID>\n";
        return text + L"</CalcColumnSource>\n</DataSourceServer>\n";
    }
    void ReadServer(const cppstring& text)
    {
        std::wistringstream in(text);
        GFileIO reader(&in, 0, L"");
        // An ASSERT in a helper returns from the helper only; the calling test carries on with its
        // own checks.
        ASSERT_EQ(kTagDataSourceServer, reader.GetNextTag());
        Server()->ReadFromFile(&reader);
        // After delivery the new sources have computed, so callers can compare cells at once.
        DeliverAllPendingMessages();
    }
};

TEST_F(OlderElements, EachPipeBecomesACalculatedColumn)
{
    GColumn* first = AddColumn(fRun, L"First");
    GColumn* second = AddColumn(fRun, L"Second");
    // Two pipes share one expression, and each has a single output, so they must turn into two
    // separate sources.
    ReadServer(Older(1, L"\"A\"*10", {{{fA->GetID()}, {first->GetID()}}, {{fA->GetID()}, {second->GetID()}}}));
    ASSERT_EQ(2u, Server()->GetChildCount());
    for (GColumn* column : {first, second})
    {
        GCalcColumnSource* source = Source(column);
        ASSERT_NE(nullptr, source);
        EXPECT_EQ(column->GetID(), source->outputColumnID);
        EXPECT_EQ(L"\"A\"*10", source->GetEquation());
        EXPECT_EQ(Server(), source->GetParent());
        // The outputs were empty before; the values are A times 10, so the conversion also led to
        // a recompute.
        EXPECT_TRUE(SameReals(CellValues(column), {10, 20, 30, 40}));
        // Without this connection the new column would be right once but would not follow later
        // changes of A.
        EXPECT_TRUE(fA->IsBroadcastingTo(source->GetID()));
    }
    // The older object itself is gone.
    EXPECT_EQ(nullptr, FindObjectByID(9000));
}

TEST_F(OlderElements, APipeWithoutOutputsMakesNothing)
{
    // Three elements that must leave nothing behind: type 1 with an empty output list, type 7 with
    // a complete pipe, and type 2 without pipes.
    ReadServer(Older(1, L"\"A\"*10", {{{fA->GetID()}, {}}}));
    EXPECT_EQ(0u, Server()->GetChildCount());
    ReadServer(Older(7, L"\"A\"*10", {{{fA->GetID()}, {fTime->GetID()}}}));
    EXPECT_EQ(0u, Server()->GetChildCount());
    ReadServer(Older(2, L"", {}));
    EXPECT_EQ(0u, Server()->GetChildCount());
}

TEST_F(OlderElements, TransformsUseTheFirstPipe)
{
    GDataSet* outputs = AddDataSet(L"FFT");
    GColumn* frequency = AddColumn(outputs, L"Frequency");
    GColumn* amplitude = AddColumn(outputs, L"Amplitude");
    GColumn* unused = AddColumn(outputs, L"Unused");
    for (int type : {2, 3})
    {
        // The source of the previous pass is removed, so the count below is 1 for each type.
        Server()->DeleteAllSources();
        // Two pipes are given, but the source may take its columns from the first only; the second
        // has an output of its own so that its use would show.
        ReadServer(Older(type, L"",
                         {{{fTime->GetID(), fA->GetID()}, {frequency->GetID(), amplitude->GetID()}},
                          {{fA->GetID()}, {unused->GetID()}}},
                         outputs->GetID()));
        ASSERT_EQ(1u, Server()->GetChildCount());
        auto* source = dynamic_cast<GBulkSource*>(Server()->GetChildren()[0]);
        ASSERT_NE(nullptr, source);
        // Type 2 turns into the FFT source and type 3 into the histogram source; the rest of the
        // conversion is checked the same way for both.
        EXPECT_EQ(type == 2 ? kStdTypeSourceFFT : kStdTypeSourceHistogram, source->GetStdType());
        EXPECT_EQ((std::vector<uint32_t>{fTime->GetID(), fA->GetID()}), source->inputIDs);
        EXPECT_EQ((std::vector<uint32_t>{frequency->GetID(), amplitude->GetID()}), source->outputIDs);
        EXPECT_EQ(outputs->GetID(), source->outputDataSetID);
        EXPECT_TRUE(fA->IsBroadcastingTo(source->GetID()));
        for (GColumn* column : {frequency, amplitude})
        {
            // Computed columns are locked against typing and name the new source as theirs.
            EXPECT_FALSE(column->userEditable);
            EXPECT_EQ(source->GetID(), column->GetDataSourceID());
        }
        // The output of the second pipe stays editable, so it has not been taken over.
        EXPECT_TRUE(unused->userEditable);
    }
}
}

namespace
{
TEST_F(CalcStreams, EquationsOfOlderDocumentsAreConverted)
{
    GColumn* c = AddCalc(fRun, L"C", L"\"A\"*2");
    GCalcColumnSource* source = Source(c);
    source->SetEquation(L"derivative(\"A\", #NAN)");
    // The placeholder argument is removed whatever the document's version, and the call is left
    // with its time column implied.
    EXPECT_EQ(L"derivative(\"A\")", source->GetEquation());

    // Only while a document of an older version is read.
    const cppstring older = L"\"Run 1" + GetStringByKey(L"IDSX_OLD_SEPARATOR") + L"A\"*2";
    // With the document as the fixture sets it up, the old separator stays as ordinary text; the
    // same string is used three times so that only the version differs.
    source->SetEquation(older);
    EXPECT_EQ(older, source->GetEquation());
    fDocument->AbsoluteVersion = L"0";
    fDocument->CreatorApp = 1;
    fDocument->Version = L"3.0";
    source->SetEquation(older);
    // Under version 3.0 the separator turns into the current one, and the reference then finds A:
    // the recompute gives 2, 4, 6, 8.
    EXPECT_EQ(L"\"Run 1|A\"*2", source->GetEquation());
    source->FilterData(nullptr);
    EXPECT_TRUE(SameReals(CellValues(c), {2, 4, 6, 8}));
    fDocument->Version = L"3.5";
    // Version 3.5 is already too new for the conversion, so the old form is left alone again.
    source->SetEquation(older);
    EXPECT_EQ(older, source->GetEquation());
}
}

namespace
{
TEST_F(OlderElements, TheGraphOfAnOlderTransformIsToldItsNewSource)
{
    GDataSet* outputs = AddDataSet(L"FFT");
    GColumn* frequency = AddColumn(outputs, L"Frequency");
    GColumn* amplitude = AddColumn(outputs, L"Amplitude");
    GUIGraphFFT graph(nullptr);
    // The graph knows its source by the older ID. That source is replaced by one with a new ID, so
    // the graph has to be told or its link would lead nowhere.
    graph.binDataSourceID = 9000;
    cppstring text = Older(2, L"", {{{fTime->GetID(), fA->GetID()}, {frequency->GetID(), amplitude->GetID()}}});
    // The ID line occurs once in the text, so exactly one BroadcastTo line is inserted, with the
    // graph as its single receiver.
    text = ReplaceAll(text, L"<ID>9000</ID>\n", L"<ID>9000</ID>\n<BroadcastTo>1 " +
                                                    ConvertUnsignedLongToString(graph.GetID()) + L" </BroadcastTo>\n");
    // The text is read here rather than through ReadServer, which would deliver the messages and
    // empty the queue before it can be examined.
    std::wistringstream in(text);
    GFileIO reader(&in, 0, L"");
    ASSERT_EQ(kTagDataSourceServer, reader.GetNextTag());
    Server()->ReadFromFile(&reader);
    ASSERT_EQ(1u, Server()->GetChildCount());
    const uint32_t sourceID = Server()->GetChildren()[0]->GetID();
    bool told = false;
    // The queue may hold other messages, such as recomputes, so the right one is picked by
    // receiver and kind.
    for (const GMessenger& record : CopyPendingMessages())
        if (record.TargetID == graph.GetID() && record.Message == kMsgRemapID)
        {
            const auto* pair = static_cast<const GObjectIDPair*>(record.Data);
            told = pair->oldID == 9000 && pair->newID == sourceID;
        }
    EXPECT_TRUE(told);
    // The graph is a local object. A message still queued for it must not outlive the test.
    ClearPendingMessages();
}
}
