// Data sets in the document stream: a whole data world written and read back,
// under a decimal comma and with clashing IDs, the data-set tags, and damaged
// input.
#include <algorithm>

#include "tests/datasets/DataSetsTestSupport.h"

#include "core/sources/GFunctionModel.h"

namespace
{
class Streams : public DataSetsTest
{
protected:
    // The number locale belongs to the application preferences and not to the fixture. A decimal
    // comma left behind would change how later tests format and read numbers.
    ~Streams() override { GetAppPrefs()->SetNumberLocale(std::locale::classic()); }

    // Three data sets with every stored field of a data set away from its
    // default, columns of numbers, texts, empty and struck-out cells, links
    // between columns and a function model.
    void BuildWorld()
    {
        fFirst = AddDataSet(L"Run 1");
        // Comments come back with the platform's line ends.
        cppstring comments = L"first line\nsecond <line> & \"quoted\"";
        // The comments are stored in their normalised form from the start, so the text read back
        // can be compared with fComments directly.
        fComments = OSNormalizeLineEndings(comments);
        fFirst->SetComments(fComments);
        fFirst->SetSourceName(L"Interface box");
        fFirst->Latest = true;
        fFirst->StoredRun = true;
        fFirst->Prediction = true;
        fTime = AddColumn(fFirst, L"Time", {0, 0.5, 1, 1.5});
        fTime->SetUnits(L"s");
        // The cells cover the awkward cases for a number format: a negative number with an
        // exponent, NaN, and below them a text holding characters that must be escaped.
        fPosition = AddColumn(fFirst, L"Position", {1.25, -3e-7, kNaN});
        fPosition->AppendText(L"a < b & c");
        fPosition->StrikeThroughCells(1, 1, true, false);
        fPosition->SetUnits(L"m");
        fErrors = AddColumn(fFirst, L"Errors", {0.01, 0.02, 0.03, 0.04});
        // These two links are stored as column IDs, so they have to follow when a reading gives
        // the columns new IDs.
        fPosition->SetErrorColumnID(fErrors->GetID());
        fPosition->SetPPColumnID(fTime->GetID());
        fPosition->useErrorCalculations = true;
        GFunctionModel* fit = fFirst->AddNewFunctionModel(L"Linear Fit");
        // A model read back takes its fit label as short name.
        fit->SetShortName(fit->GetFitLabel());

        fSecond = AddDataSet(L"Run <2> & more");
        // This set takes the flags that the first leaves alone. A reader that mixed up two tags
        // would show up as a flag set in the wrong data set.
        fSecond->ShowInDataBrowser = false;
        fSecond->Histogram = true;
        fSecond->FFT = true;
        fSecond->AutoCreated = true;
        fSecond->VideoAnalysis = true;
        fSecond->GraphMatch = true;
        fSecond->SetVisible(false);
        GColumn* names = AddColumn(fSecond, L"Names");
        names->SetDataType(kColumnDataText);
        names->AppendText(L"alpha");
        names->AppendText(L"beta gamma");

        // A data set without columns checks that an element with no children is written and read
        // too.
        fThird = AddDataSet(L"Empty");
    }

    // Sends the write message to the world and returns the whole text, so two states of the
    // document can be compared as strings.
    cppstring WriteWorld()
    {
        std::wostringstream out;
        fWorld->Message(kMsgWriteYourself, &out);
        return out.str();
    }

    // What the document does with the DataSet elements of a stream.
    std::vector<GDataSet*> ReadWorld(const cppstring& text, bool* damaged = nullptr)
    {
        std::wistringstream in(text);
        GFileIO reader(&in, 0, L"");
        std::vector<GDataSet*> read;
        // Ends at the end of the stream or at a stop tag, whichever comes first. Other unexpected
        // tags between data sets are passed over.
        for (int tag = reader.GetNextTag(); tag != kTagEndOfStream && tag != kTagStop; tag = reader.GetNextTag())
        {
            if (tag != kTagDataSet)
                continue;
            auto* dataSet = new GDataSet(fWorld);
            dataSet->ReadFromFile(&reader);
            // The data set is filled from the stream before the world adopts it, and the pointer
            // kept is the one AdoptDataSet returns.
            read.push_back(fWorld->AdoptDataSet(dataSet));
        }
        if (damaged != nullptr)
            *damaged = reader.HasReadError();
        return read;
    }

    // Gives each cell as state/kind/content. Comparing texts and not doubles lets two NaN cells
    // count as equal, and a changed state or kind shows up along with a changed value.
    static std::vector<cppstring> CellTexts(const GColumn* column)
    {
        std::vector<cppstring> texts;
        for (const GCell& cell : column->GetCells())
        {
            std::wostringstream out;
            out << cell.state << L"/" << cell.kind << L"/";
            if (cell.kind == kCellKindText)
                out << cell.text;
            else
                out << cell.value;
            texts.push_back(out.str());
        }
        return texts;
    }

    // The text with every ID of the ID-bearing tags mapped by the pairs, and
    // each listener list ("count id id ") without repeated IDs.
    static cppstring WithNewIDs(const cppstring& text, const std::vector<GObjectIDPair>& pairs)
    {
        // An ID without a pair maps to itself, so calling with no pairs leaves the IDs as they
        // are.
        auto map = [&pairs](uint32_t id) {
            for (const GObjectIDPair& pair : pairs)
                if (pair.oldID == id)
                    return pair.newID;
            return id;
        };
        const cppstring listeners = L"<BroadcastTo>";
        const cppstring tags[] = {L"<ID>", listeners, L"<ColumnErrorColumnID>", L"<ColumnDisplayPPColumnID>",
                                  L"<DataObjectDataSource>"};
        cppstring result;
        size_t at = 0;
        for (;;)
        {
            // Finds the nearest of the listed tags from the current place. npos is the largest
            // size_t, so a tag that is not found can never win, and the comma expression keeps
            // position and tag in step.
            size_t next = cppstring::npos;
            cppstring tag;
            for (const cppstring& candidate : tags)
            {
                const size_t found = text.find(candidate, at);
                if (found < next)
                    next = found, tag = candidate;
            }
            // With none of the tags left, the remainder is copied as it stands.
            if (next == cppstring::npos)
                return result + text.substr(at);
            const size_t from = next + tag.size();
            const size_t end = text.find(L'<', from);
            // Copies everything up to and including the opening tag; just the content between the
            // tags is rewritten.
            result += text.substr(at, from - at);
            const cppstring content = text.substr(from, end - from);
            std::wistringstream numbers(content);
            std::vector<uint32_t> ids;
            // A listener list begins with its count, which must not be mapped as if it were an ID.
            if (tag == listeners)
                numbers >> ids.emplace_back();
            // In a listener list an ID is dropped if its mapped form is already there. The search
            // starts after the first entry because the count could happen to equal an ID.
            for (uint32_t id; numbers >> id;)
                if (tag != listeners || std::find(ids.begin() + 1, ids.end(), map(id)) == ids.end())
                    ids.push_back(map(id));
            // Dropping repeats makes the old count wrong, so it is worked out again. With the pair
            // 10 to 20, "3 10 20 11 " gives 20, a repeated 20 and 11, and becomes "2 20 11 ".
            if (tag == listeners)
                ids[0] = uint32_t(ids.size() - 1);
            else if (ids.size() == 1)
                ids[0] = map(ids[0]);
            // A space goes between the numbers, and one after the last just where the original
            // content ended with one. Otherwise the text would differ from the stream in spacing
            // alone.
            for (size_t i = 0; i < ids.size(); ++i)
                result += ConvertUnsignedLongToString(ids[i]) + (i + 1 < ids.size() || (!content.empty() && content.back() == L' ') ? L" " : L"");
            // Goes on at the closing tag, which the next round copies along with the text that
            // follows it.
            at = end;
        }
    }

    GDataSet* fFirst = nullptr;
    GDataSet* fSecond = nullptr;
    GDataSet* fThird = nullptr;
    GColumn* fTime = nullptr;
    GColumn* fPosition = nullptr;
    GColumn* fErrors = nullptr;
    cppstring fComments;
};

// The order matters: the test of the written tags expects the elements in this sequence and pairs
// them by index with its own list of values.
const wchar_t* const kFlagTags[] = {L"DataSetShowInDataBrowser", L"DataSetHistogram",    L"DataSetFFT",
                                    L"DataSetLatest",            L"DataSetAutoCreated",  L"DataSetStoredRun",
                                    L"DataSetPrediction",        L"DataSetVideoAnalysis", L"DataSetGraphMatch"};
}   // namespace

TEST_F(Streams, ADataSetWritesItsTagsInOrder)
{
    BuildWorld();
    std::wostringstream out;
    fFirst->WriteToXMBLStream(&out);
    const cppstring text = out.str();
    EXPECT_EQ(text.find(L"<DataSet>"), 0u) << text;
    size_t at = text.find(L"<DataSetName>Run 1</DataSetName>");
    ASSERT_NE(at, cppstring::npos) << text;
    // A missing ID tag would give npos, which is not less than at, so this also checks that the
    // tag exists.
    EXPECT_LT(text.find(L"<ID>"), at);
    for (const wchar_t* tag : {L"<DataSetComments>", L"<DataSetSourceName>Interface box<"})
    {
        // Each tag is looked for from the start and must lie beyond the one before. The variable
        // at moves along with each match, which turns separate searches into a check of the order.
        const size_t next = text.find(tag);
        ASSERT_NE(next, cppstring::npos) << tag;
        EXPECT_GT(next, at) << tag;
        at = next;
    }
    // The values that BuildWorld leaves in the first data set, in the order of kFlagTags. The
    // first is true without being set there, so ShowInDataBrowser starts out on.
    const bool flags[] = {true, false, false, true, false, true, true, false, false};
    for (size_t i = 0; i < 9; ++i)
    {
        const cppstring element = L"<" + cppstring(kFlagTags[i]) + L">" + (flags[i] ? L"1" : L"0") + L"</" +
                                  kFlagTags[i] + L">";
        const size_t next = text.find(element);
        ASSERT_NE(next, cppstring::npos) << element;
        EXPECT_GT(next, at) << element;
        at = next;
    }
    EXPECT_GT(text.find(L"<DataColumn>"), at);
    EXPECT_LT(text.find(L"</DataColumn>"), text.find(L"<FunctionModel>"));
    EXPECT_EQ(text.find(L"DataSetCreationTime"), cppstring::npos);
    // Angle brackets and the ampersand become numeric references, while quotation marks stay as
    // they are.
    EXPECT_NE(text.find(L"&#60;line&#62; &#38; \"quoted\""), cppstring::npos) << "comments are escaped";
    // The closing tag and its line end are eleven characters; nothing may follow them.
    EXPECT_EQ(text.substr(text.size() - 11), L"</DataSet>\n");
}

TEST_F(Streams, AWorldReadBackIntoAnEmptyDocumentIsIdentical)
{
    BuildWorld();
    // The IDs are noted now because emptying the world deletes the objects behind the fixture's
    // pointers.
    const uint32_t firstID = fFirst->GetID();
    const uint32_t positionID = fPosition->GetID();
    const cppstring written = WriteWorld();
    // With the old objects gone their IDs are free again, so the data sets read can keep the IDs
    // from the stream. This is what allows an exact comparison of the texts.
    fWorld->DeleteAllChildren();

    const std::vector<GDataSet*> read = ReadWorld(written);
    ASSERT_EQ(read.size(), 3u);
    // Comparing the two texts covers each field that is written, including those not checked one
    // by one below.
    EXPECT_EQ(WriteWorld(), written) << "every stored field came back";

    GDataSet* first = read[0];
    EXPECT_EQ(first->GetID(), firstID);
    EXPECT_EQ(first->GetName(), L"Run 1");
    EXPECT_EQ(first->GetComments(), fComments);
    EXPECT_EQ(first->GetSourceName(), L"Interface box");
    EXPECT_TRUE(first->Latest && first->StoredRun && first->Prediction && first->ShowInDataBrowser);
    EXPECT_FALSE(first->Histogram || first->FFT || first->AutoCreated || first->VideoAnalysis || first->GraphMatch);
    GColumn* position = first->GetColumn(positionID);
    ASSERT_NE(position, nullptr);
    EXPECT_EQ(position->GetName(), L"Position");
    // The link is compared with the ID found by name, so it must lead to the Errors column of the
    // same data set and not just hold some number.
    EXPECT_EQ(position->GetErrorColumnID(), first->FindColumnIDByName(L"Errors"));
    EXPECT_TRUE(position->GetThickLines()) << "columns of the latest run";
    EXPECT_EQ(fWorld->GetDataSetFunctionModelIDs(first->GetID()).size(), 1u);

    GDataSet* second = read[1];
    EXPECT_EQ(second->GetName(), L"Run <2> & more");
    EXPECT_FALSE(second->ShowInDataBrowser || second->IsVisible() || second->Latest);
    EXPECT_TRUE(second->Histogram && second->FFT && second->AutoCreated && second->VideoAnalysis && second->GraphMatch);
    EXPECT_EQ(read[2]->GetChildCount(), 0u);
    EXPECT_EQ(fWorld->GetChildCount(), 3u);
}

TEST_F(Streams, TheStreamDoesNotDependOnTheDecimalSeparator)
{
    BuildWorld();
    const cppstring withPoint = WriteWorld();
    GetAppPrefs()->SetNumberLocale(CommaLocale());
    // Makes sure that the comma is really in force; without it the comparisons that follow would
    // prove nothing.
    ASSERT_EQ(GetAppPrefs()->DecimalSeparator, L',');
    EXPECT_EQ(WriteWorld(), withPoint);
    // Values and cell texts are copied before the world is emptied, since the columns are deleted
    // with it.
    const std::vector<double> times = Values(fTime);
    const std::vector<cppstring> positions = CellTexts(fPosition);
    fWorld->DeleteAllChildren();

    // The comma is still set while reading. A reader that followed it would not take 0.5 from the
    // stream as one half.
    const std::vector<GDataSet*> read = ReadWorld(withPoint);
    ASSERT_EQ(read.size(), 3u);
    EXPECT_EQ(WriteWorld(), withPoint);
    EXPECT_TRUE(SameReals(Values(read[0]->FindColumnByName(L"Time")), times));
    EXPECT_EQ(CellTexts(read[0]->FindColumnByName(L"Position")), positions);
}

TEST_F(Streams, ReadAgainBesideTheOriginalsEverythingFollowsTheNewIDs)
{
    BuildWorld();
    const cppstring written = WriteWorld();
    // Empties the table of replaced IDs, so the pairs fetched below come from this reading alone.
    ClearObjectIDRemap();
    // The originals are still in the document and hold the IDs in the stream, so the copies have
    // to be given new ones.
    const std::vector<GDataSet*> read = ReadWorld(written);
    // The pairs are copied before they are applied, because the rest of the test needs them
    // whatever becomes of the table.
    const std::vector<GObjectIDPair> pairs = GetObjectIDRemap();
    // The links are checked only after this step, which moves those read under stream IDs over to
    // the new objects.
    ApplyObjectIDRemap();
    ASSERT_EQ(read.size(), 3u);
    const cppstring space = S(L"IDSX_SPACE");
    EXPECT_EQ(read[0]->GetName(), L"Run 1" + space + L"2");
    EXPECT_EQ(read[1]->GetName(), L"Run <2> & more" + space + L"2");
    EXPECT_EQ(read[2]->GetName(), L"Empty" + space + L"2");
    EXPECT_EQ(fWorld->GetChildCount(), 6u);

    GColumn* time = read[0]->FindColumnByName(L"Time");
    GColumn* position = read[0]->FindColumnByName(L"Position");
    GColumn* errors = read[0]->FindColumnByName(L"Errors");
    ASSERT_TRUE(time != nullptr && position != nullptr && errors != nullptr);
    EXPECT_NE(read[0]->GetID(), fFirst->GetID());
    EXPECT_NE(position->GetID(), fPosition->GetID());
    EXPECT_EQ(position->GetErrorColumnID(), errors->GetID());
    EXPECT_EQ(position->GetPPColumnID(), time->GetID());
    // The link works in both directions: the copied Errors column must also tell the copied
    // Position column about its changes.
    EXPECT_TRUE(errors->IsBroadcastingTo(position->GetID()));
    EXPECT_EQ(CellTexts(position), CellTexts(fPosition));
    EXPECT_EQ(read[0]->GetComments(), fFirst->GetComments());
    // Stream IDs and the originals' IDs are the same numbers, so a careless remapping could
    // redirect the originals' links to the copies.
    EXPECT_EQ(fPosition->GetErrorColumnID(), fErrors->GetID()) << "the originals keep their links";
    // An original tells a copy only where it tells the column the copy was
    // made from (duplicated listeners), never through a link read under a
    // stream ID.
    for (GDataSet* original : {fFirst, fSecond, fThird})
        for (GStdObject* child : original->GetChildren())
            for (uint32_t listener : child->GetBroadcastToList())
                for (const GObjectIDPair& pair : pairs)
                    if (pair.newID == listener)
                    {
                        EXPECT_TRUE(child->IsBroadcastingTo(pair.oldID))
                            << "original " << child->GetID() << " tells copy " << listener;
                    }

    // Written again, the copies are the originals with the new IDs and names.
    cppstring expected;
    // The expected text is built from the originals in the order they were read: written afresh,
    // then given the new IDs and the new names.
    for (GDataSet* original : {fFirst, fSecond, fThird})
    {
        std::wostringstream out;
        original->WriteToXMBLStream(&out);
        expected += out.str();
    }
    expected = WithNewIDs(expected, pairs);
    // The names are given as they stand in the stream, with their characters escaped. Matching
    // from the opening tag to the next "<" leaves column names alone and avoids a name that merely
    // begins the same.
    for (const cppstring name : {L"Run 1", L"Run &#60;2&#62; &#38; more", L"Empty"})
        expected = ReplaceAll(expected, L"<DataSetName>" + name + L"<",
                              L"<DataSetName>" + name + space + L"2<", L"", L"");
    cppstring copies;
    for (GDataSet* copy : read)
    {
        std::wostringstream out;
        copy->WriteToXMBLStream(&out);
        copies += out.str();
    }
    // Called without pairs, the function changes no ID but still removes repeated listeners and
    // corrects their count. Both sides are then in the same form, and the duplicates that copying
    // can leave do not matter.
    EXPECT_EQ(WithNewIDs(copies, {}), expected);

}

TEST_F(Streams, FlagsReadAsSetOnlyFromTheDigitOne)
{
    const struct
    {
        const wchar_t* content;
        bool set;
    } cases[] = {{L"1", true}, {L"0", false}, {L"2", false}, {L"true", false}, {L"", false}, {L" 1", true}};
    // ShowInDataBrowser starts out true and the other flags are expected to start false. Giving
    // all nine the same content shows both that "1" sets a flag and that "0" clears one.
    for (const auto& c : cases)
    {
        cppstring text = L"<DataSet>\n";
        for (const wchar_t* tag : kFlagTags)
            text += L"<" + cppstring(tag) + L">" + c.content + L"</" + tag + L">\n";
        text += L"</DataSet>\n";
        const std::vector<GDataSet*> read = ReadWorld(text);
        ASSERT_EQ(read.size(), 1u);
        GDataSet* d = read[0];
        // The order of this list does not matter, since each flag in it has the same expected
        // value. "2" and "true" count as not set, while a space before the 1 is skipped.
        const bool all[] = {d->ShowInDataBrowser, d->Histogram, d->FFT, d->Latest, d->AutoCreated, d->StoredRun,
                            d->Prediction, d->VideoAnalysis, d->GraphMatch};
        for (bool flag : all)
            EXPECT_EQ(flag, c.set) << "content \"" << c.content << "\"";
    }
}

TEST_F(Streams, NamesCommentsAndUnknownTagsOnReading)
{
    // The name is used up before the stream is read, so the data set that arrives under it has to
    // get a number.
    AddDataSet(L"Taken");
    const std::vector<GDataSet*> read = ReadWorld(
        L"<DataSet><DataSetName>Taken</DataSetName><DataSetCreationTime>12345</DataSetCreationTime>"
        L"<DataSetComments>one\r\ntwo&#38;</DataSetComments><NoSuchTag>x</NoSuchTag>"
        L"<DataSetSourceName>src</DataSetSourceName></DataSet>");
    ASSERT_EQ(read.size(), 1u);
    EXPECT_EQ(read[0]->GetName(), L"Taken" + S(L"IDSX_SPACE") + L"2");
    cppstring comments = L"one\ntwo&";
    EXPECT_EQ(read[0]->GetComments(), OSNormalizeLineEndings(comments)) << "line ends in the platform's form";
    // The source name comes after the creation time and an unknown tag, so finding it shows that
    // both were passed over without losing the place in the stream.
    EXPECT_EQ(read[0]->GetSourceName(), L"src");
}

TEST_F(Streams, ColumnsReadKeepTheirColoursAndGetUniqueNames)
{
    GDataSet* source = AddDataSet(L"Source");
    GColumn* a = AddColumn(source, L"A", {1});
    a->SetColor(GColor(0x1000, 0x2000, 0x3000));
    a->SetAutomaticDecimal(true);
    std::wostringstream out;
    a->WriteToXMBLStream(&out);
    const cppstring column = out.str();
    const std::vector<GDataSet*> read =
        ReadWorld(L"<DataSet><DataSetName>Two</DataSetName>" + column + column + L"</DataSet>");
    ASSERT_EQ(read.size(), 1u);
    const std::vector<uint32_t> ids = read[0]->GetColumnIDs(true);
    ASSERT_EQ(ids.size(), 2u);
    EXPECT_EQ(read[0]->GetColumn(ids[0])->GetName(), L"A");
    EXPECT_EQ(read[0]->GetColumn(ids[1])->GetName(), L"A" + S(L"IDSX_SPACE") + L"2");
    for (uint32_t id : ids)
    {
        // Both copies keep the stored colour, so one is not given a new colour just because its
        // neighbour already has it.
        EXPECT_TRUE(ColorsEqual(read[0]->GetColumn(id)->GetColor(), GColor(0x1000, 0x2000, 0x3000)));
        // The broadcast count must stand at 1 once reading is over, for each column and, below,
        // for the data set.
        EXPECT_EQ(read[0]->GetColumn(id)->GetBroadcastEnableCount(), 1);
    }
    EXPECT_EQ(read[0]->GetBroadcastEnableCount(), 1);
}

TEST_F(Streams, ADataSetWhoseWritingIsOffWritesNothing)
{
    BuildWorld();
    fFirst->WriteOn = false;
    std::wostringstream out;
    fFirst->WriteToXMBLStream(&out);
    // With writing off, even a null stream is left alone.
    fFirst->WriteToXMBLStream(nullptr);
    EXPECT_EQ(out.str(), L"");
    // Writing the whole world skips the data set too. The name of the second one, "Run <2> &
    // more", does not contain the text searched for.
    EXPECT_EQ(WriteWorld().find(L"Run 1"), cppstring::npos);
}

TEST_F(Streams, DamagedOrCutStreamsEndWithoutHarm)
{
    BuildWorld();
    const cppstring written = WriteWorld();
    fWorld->DeleteAllChildren();
    // Cutting at every 97th character ends the stream in many different places, among them the
    // middle of tags, numbers and texts. The data set that is cut may still be returned, but there
    // can be no more than the three that were written.
    for (size_t cut = 0; cut < written.size(); cut += 97)
    {
        EXPECT_LE(ReadWorld(written.substr(0, cut)).size(), 3u);
        // Emptied after each cut, so the next one starts without leftovers or clashing IDs.
        fWorld->DeleteAllChildren();
    }
    // Nested and unclosed elements, a huge row number in the cell list, a long run of bare
    // ampersands, character references out of range, IDs at the edges of their range and closing
    // tags with no opening one.
    const cppstring nonsense[] = {
        L"<DataSet><DataSet><DataSet></DataSet>",
        L"<DataSet><DataColumn><DataColumn><ColumnCells>Z1 99999999:</ColumnCells></DataColumn>",
        L"<DataSet><FunctionModel><FunctionModel></FunctionModel></DataSet>",
        L"<DataSet><DataSetName>" + cppstring(5000, L'&') + L"</DataSetName></DataSet>",
        L"<DataSet><DataSetName>&#99999999999;&#x110000;&#;</DataSetName></DataSet>",
        L"<DataSet><ID>6</ID><ID>2</ID><ID>4294967295</ID><BroadcastTo>6 6 6</BroadcastTo></DataSet>",
        L"</DataSet></DataSet><Stop></Stop>",
    };
    for (const cppstring& text : nonsense)
    {
        // Each text gets its own table of replaced IDs, so a pair from one cannot redirect links
        // read from the next. The data sets read are left in the world for the checks at the end.
        ClearObjectIDRemap();
        ReadWorld(text);
        ApplyObjectIDRemap();
    }
    // One of the texts claims ID 6, which is the world's own. The world must keep it, and a search
    // for 6 must still lead to the world.
    EXPECT_EQ(fWorld->GetID(), 6u);
    EXPECT_EQ(FindObjectByID(6), fWorld) << "a read data set never takes a singleton's ID";
    // However the elements were nested, nothing but data sets may end up directly below the world.
    for (GStdObject* child : fWorld->GetChildren())
        EXPECT_NE(dynamic_cast<GDataSet*>(child), nullptr);
}
