// Undo snapshots: what GDocument::CreateUndo writes and copies, and what
// GDocument::RestoreUndo puts back (data sets, cells, non-device sources,
// selection, sensors' unit conversions, trigger and output-unit settings,
// in-place edits).
#include "tests/undo/UndoTestSupport.h"

#include <cmath>
#include <cstring>
#include <functional>

#include "tests/appbrain/AppBrainTestSupport.h"

#include "core/sources/GCalcColumnSource.h"
#include "core/devices/GMBLPRXSource.h"
#include "core/sensors/GMBLSensor.h"
#include "core/collection/GTriggerRecord.h"

namespace
{
// A page object whose in-place edit the test can see; the text box answers
// that an undo snapshot leaves its edit open.
class EditablePageObject : public TestPageObject
{
public:
    EditablePageObject(GStdObject* page, bool stopsForUndo)
        : TestPageObject(page, GRealRect(0, 0, 1, 1)), fStopsForUndo(stopsForUndo)
    {
    }
    bool ActivateLocalEdit(const cppstring&) override
    {
        ++opened;
        return true;
    }
    // `committed` stays true once a close has committed, so a later close without a commit cannot
    // hide it.
    void DeactivateLocalEdit(bool commit) override
    {
        ++closed;
        committed = committed || commit;
    }
    // The answer decides whether a snapshot that handles edits closes this object's edit or leaves
    // it open.
    bool StopsLocalEditForUndo() const override { return fStopsForUndo; }
    int opened = 0;
    int closed = 0;
    bool committed = false;

private:
    bool fStopsForUndo;
};

// Snapshot and Restore call the document directly, without the rings, so a test can change the
// text or the cell copies in between. The pointers below belong to the objects MakeDocument built.
// After a restore with data the tests find columns by name again, because the restore may have put
// other objects in their place.
class UndoSnapshot : public UndoTest
{
protected:
    // Run 1: Time, Pos (a text and an empty cell among the values) and the
    // calculated Twice; Run 2: one column.  A parameter with units, two pages.
    void MakeDocument()
    {
        fRun1 = AddDataSet(L"Run 1");
        fTime = AddColumn(fRun1, L"Time", {0, 1, 2, 3, 4});
        // A third has no exact decimal form, so cells that went through a short formatted text
        // would come back changed.
        fPos = AddColumn(fRun1, L"Pos", {0.1, 1.0 / 3.0, 2.5e-7});
        // This text becomes cell 3 and the empty cell after it cell 4, so Pos has five cells of
        // three sorts.
        fPos->AppendText(L"lost");
        fPos->AppendEmptyCells(1);
        fTwice = fRun1->AddNewCalculatedColumn(L"Twice", L"T", L"m", L"\"Time\"*2");
        fRun2 = AddDataSet(L"Run 2");
        AddColumn(fRun2, L"Other", {7, 8});
        GUserParameter k;
        k.Name = L"k";
        k.Value = 2.5;
        k.Units = L"m/s";
        fDocument->UserParameters.push_back(k);
        MakePages(2);
        // Messages queued while building are handled here, so that they do not arrive in the
        // middle of a test.
        DeliverAllPendingMessages();
    }
    // Gives null when the column has no source or one of another kind, which is why the tests
    // check the result after a restore.
    GCalcColumnSource* CalcSource(const GColumn* column) const
    {
        return dynamic_cast<GCalcColumnSource*>(column->GetDataSource());
    }
    // The cells go into `copies` and not into the returned text, so a restore with data needs both
    // from the same snapshot. `copies` may be null when the data are left out. Open edits are left
    // alone unless the caller asks otherwise.
    cppstring Snapshot(bool includeData, GCellCopies* copies, bool handleEdits = false)
    {
        std::wstringstream stream(std::ios_base::in | std::ios_base::out);
        fDocument->CreateUndo(&stream, copies, includeData, handleEdits);
        return stream.str();
    }
    // Pending messages are delivered before returning, so the checks that follow see the document
    // with the effects of those messages too.
    void Restore(const cppstring& text, const GCellCopies* copies, bool includeData,
                 bool notifyCollection = true)
    {
        std::wistringstream stream(text);
        fDocument->RestoreUndo(&stream, copies, includeData, notifyCollection);
        DeliverAllPendingMessages();
    }

    GDataSet* fRun1 = nullptr;
    GDataSet* fRun2 = nullptr;
    GColumn* fTime = nullptr;
    GColumn* fPos = nullptr;
    GColumn* fTwice = nullptr;
};
}   // namespace

TEST_F(UndoSnapshot, UndoWithDataGivesBackTheSavedDocumentAndRedoTheChangedOne)
{
    MakeDocument();
    const cppstring before = SaveText();
    const std::vector<double> twiceBefore = CellValues(fTwice);
    ASSERT_EQ(twiceBefore, (std::vector<double>{0, 2, 4, 6, 8}));

    Brain()->RecordComboUndo(L"edit", true, false);
    // Names, cells, sets, a column, an equation, a parameter and a page change.
    fTime->SetName(L"Clock", false);
    // Time now has six values, 0 to 5, which the new equation turns into 0, 3, 6, 9, 12 and 15.
    fTime->AppendValue(5);
    fPos->ClearCells(false);
    CalcSource(fTwice)->SetEquation(L"\"Clock\"*3");
    // The source is run here so that the cells of Twice already follow the new equation when
    // `changed` is saved and the undo keeps the state for the redo.
    CalcSource(fTwice)->FilterData(nullptr);
    AddColumn(fRun1, L"Added", {1, 2, 3});
    // With Run 2 deleted and Run 3 added, the undo has to bring back one data set and take away
    // another, and the redo has to do the reverse. fRun2 must not be used from here on.
    fWorld->DeleteChildByID(fRun2->GetID());
    AddColumn(AddDataSet(L"Run 3"), L"New", {42});
    fDocument->UserParameters[0].Value = -1;
    MakePages(3);
    DeliverAllPendingMessages();
    const cppstring changed = SaveText();
    ASSERT_NE(changed, before);

    Brain()->DoAppUndo();
    DeliverAllPendingMessages();
    EXPECT_EQ(FirstDifference(SaveText(), before), L"");
    // Looked up by name instead of through fTwice, which may no longer point to the column of the
    // restored document.
    GColumn* twice = fWorld->GetColumnByName(L"Run 1", L"Twice");
    ASSERT_NE(twice, nullptr);
    EXPECT_EQ(CellValues(twice), twiceBefore) << "a calculated column's cells come back too";
    ASSERT_NE(CalcSource(twice), nullptr);
    EXPECT_EQ(CalcSource(twice)->GetEquation(), L"\"Time\"*2");
    GColumn* pos = fWorld->GetColumnByName(L"Run 1", L"Pos");
    ASSERT_NE(pos, nullptr);
    ASSERT_EQ(pos->GetCellCount(), 5u);
    EXPECT_EQ(pos->GetCells()[1].value, 1.0 / 3.0) << "cells are copied, not formatted";
    EXPECT_EQ(pos->GetCells()[3].kind, kCellKindText);
    EXPECT_EQ(pos->GetCells()[4].state, kCellStateEmpty);

    Brain()->DoAppRedo();
    DeliverAllPendingMessages();
    EXPECT_EQ(FirstDifference(SaveText(), changed), L"");
    GColumn* thrice = fWorld->GetColumnByName(L"Run 1", L"Twice");
    ASSERT_NE(thrice, nullptr);
    // Six cells show that the redo gave back the longer column, not just the equation.
    EXPECT_EQ(CellValues(thrice), (std::vector<double>{0, 3, 6, 9, 12, 15}));
}

// Steps share the cell copy of a column that did not change between them;
// each step still gives back its own cells, whatever changed in between (a
// value, a text, a value of the same bits' neighbour, an appended cell).
TEST_F(UndoSnapshot, StepsShareTheCopiesOfUnchangedColumnsAndEachGivesBackItsOwnCells)
{
    MakeDocument();
    GCellCopies first, second;
    Snapshot(true, &first);
    // Near 0.1 neighbouring doubles lie about 1.4e-17 apart, so adding 1e-16 moves the value by
    // some seven steps. Printed with six decimals the two look the same, yet the column counts as
    // changed and needs a copy of its own.
    fPos->SetValueAt(0, 0.1 + 1e-16);
    Snapshot(true, &second);
    const std::vector<uint32_t> ids = fWorld->GetAllColumnObjectIDs();
    ASSERT_EQ(second.size(), ids.size());
    // Entry i of a snapshot belongs to the column ids[i]. The entries are pointers to cell copies,
    // so equal entries mean one shared copy and not just equal cells.
    for (size_t i = 0; i < ids.size(); ++i)
        if (ids[i] == fPos->GetID())
            EXPECT_NE(first[i], second[i]) << "a changed column gets a copy of its own";
        else
            EXPECT_EQ(first[i], second[i]) << "column " << i << " is shared";

    // The person's steps: each change after a recorded step.
    // The values bit for bit.
    const auto Bits = [](double value) {
        uint64_t bits = 0;
        // Comparing the bits tells 0.0 from -0.0, which == does not. Copying the bytes is the
        // defined way to read them as an integer.
        std::memcpy(&bits, &value, sizeof bits);
        return bits;
    };
    // Turns each cell into state/kind/content, so that a whole column can be compared at once and
    // a mismatch can be read in the test output. A text cell is compared by its text, other cells
    // by the bits of their value.
    const auto cells = [&](const GColumn* column) {
        std::vector<cppstring> texts;
        for (const GCell& cell : column->GetCells())
            texts.push_back(std::to_wstring(cell.state) + L"/" + std::to_wstring(cell.kind) + L"/" +
                            (cell.kind == kCellKindText ? std::wstring(cell.text.c_str()) : std::to_wstring(Bits(cell.value))));
        return texts;
    };
    const auto posNow = [&] { return cells(fWorld->GetColumnByName(L"Run 1", L"Pos")); };
    const auto timeNow = [&] { return cells(fWorld->GetColumnByName(L"Run 1", L"Time")); };
    // Entry 0 is the state before the first change and entry k the state after change k.
    std::vector<std::vector<cppstring>> pos{posNow()}, time{timeNow()};
    // Four changes are as many as the ring holds; a fifth would push out the oldest step and entry
    // 0 could not be reached. Near a third, doubles lie about 5.6e-17 apart, so the first change
    // moves the value by just two steps.
    const std::vector<std::function<void()>> changes = {
        [&] { fPos->SetValueAt(1, 1.0 / 3.0 + 1e-16); },
        [&] { fPos->SetTextAt(0, L"moved"); },
        [&] { fPos->AppendValue(9.0); },
        [&] { fTime->SetValueAt(4, 40.0); },
    };
    for (const auto& change : changes)
    {
        Brain()->RecordComboUndo(L"edit", true, false);
        change();
        DeliverAllPendingMessages();
        pos.push_back(posNow());
        time.push_back(timeNow());
        // Guards the test itself: if a change altered neither Pos nor Time, the checks below could
        // pass without a restore.
        ASSERT_FALSE(pos.back() == pos[pos.size() - 2] && time.back() == time[time.size() - 2]);
    }
    // The test for zero comes before the decrement, so the body runs with 3, 2, 1 and 0 and the
    // unsigned counter is not used after it has run below zero.
    for (size_t step = changes.size(); step-- > 0;)
    {
        Brain()->DoAppUndo();
        DeliverAllPendingMessages();
        EXPECT_EQ(posNow(), pos[step]) << "undo to step " << step;
        EXPECT_EQ(timeNow(), time[step]) << "undo to step " << step;
    }
    // Redo number `step` gives back the state after that change, so the entries run from 1 to 4.
    for (size_t step = 1; step <= changes.size(); ++step)
    {
        Brain()->DoAppRedo();
        DeliverAllPendingMessages();
        EXPECT_EQ(posNow(), pos[step]) << "redo to step " << step;
        EXPECT_EQ(timeNow(), time[step]) << "redo to step " << step;
    }
}

// A step keeps its text in UTF-8 when it converts back exactly, else as it
// is; either way the undo gives the document back character for character:
// in a small document, and in one whose text runs to many blocks of its
// packing, with characters of every UTF-8 length throughout and the one
// UTF-8 cannot carry far into it.
TEST_F(UndoSnapshot, AStepGivesBackNamesBeyondASCIIWhicheverFormItsTextIsKeptIn)
{
    MakeDocument();
    // The first name mixes characters of two and four bytes in UTF-8. The second ends in half of a
    // surrogate pair, which a wide string can hold but UTF-8 has no form for.
    const cppstring names[] = {L"Weg \u0394s \U0001F642 \u00B2", cppstring(L"Bad ") + wchar_t(0xD800)};
    for (const bool large : {false, true})
    {
        GColumn* renamed = fPos;
        cppstring dataSetName = L"Run 1";
        if (large)
        {
            // Names of characters of two, three and four bytes in UTF-8.
            cppstring wide;
            // Forty rounds of 2 + 3 + 4 bytes make 120 characters that take 360 bytes in UTF-8.
            for (int k = 0; k < 40; ++k)
                wide += L"\u00E9\u20AC\U0001F642";
            for (int run = 0; run < 60; ++run)
            {
                dataSetName = L"F\u00FCll " + std::to_wstring(run) + wide;
                GDataSet* filler = AddDataSet(dataSetName);
                // `renamed` ends up as the last column of the last data set, which puts its name
                // far back in the text.
                for (int c = 0; c < 3; ++c)
                    renamed = AddColumn(filler, std::to_wstring(c) + wide, {double(c)});
            }
            DeliverAllPendingMessages();
        }
        for (const cppstring& name : names)
        {
            renamed->SetName(name, false);
            const cppstring recorded = SaveText();
            if (large)
            {
                GCellCopies copies;
                const cppstring text = Snapshot(true, &copies);
                // This check and the next guard the test: with a short text or an early name the
                // large document would try nothing that the small one does not.
                ASSERT_GT(text.size(), size_t(100000)) << "the text runs to many blocks";
                EXPECT_GT(text.find(name), size_t(90000)) << "the name comes late in the text";
            }
            const cppstring label = L"rename " + name;
            Brain()->RecordComboUndo(label, true, false);
            const GUndoRecord* step = nullptr;
            // The step is found by its label, since the slot it takes depends on what the ring has
            // recorded before.
            for (uint32_t slot = 0; slot < 4; ++slot)
                if (Brain()->GetUndoRecordForTesting(false, slot).label == label)
                    step = &Brain()->GetUndoRecordForTesting(false, slot);
            ASSERT_NE(step, nullptr);
            // A name that survives the conversion leaves the packed form filled and the plain one
            // empty; the half surrogate gives the reverse. So just one of the two holds the text,
            // and a reader of the record has to look at which.
            EXPECT_EQ(step->snapshotPacked.empty(), name != names[0]) << "the form the text is kept in";
            EXPECT_EQ(step->snapshot.empty(), name == names[0]);
            renamed->SetName(L"Plain", false);
            Brain()->DoAppUndo();
            DeliverAllPendingMessages();
            // `name` refers into the array, so the difference of the addresses is its index, 0 or
            // 1.
            EXPECT_EQ(SaveText(), recorded) << (large ? "large" : "small") << " document, name " << (&name - names);
            // The next round renames this column again, so it is fetched from the restored
            // document under the name it had when the step was recorded.
            renamed = fWorld->GetColumnByName(dataSetName, name);
            ASSERT_NE(renamed, nullptr);
        }
        // Takes the half surrogate out of the small document. If it stayed, the text of the large
        // one could not convert to UTF-8 even with the first name, and the check for the packed
        // form would fail.
        renamed->SetName(L"Plain", false);
    }
}

TEST_F(UndoSnapshot, TheTextHoldsNoCellsNoDocumentElementAndItsOwnTagsInOrder)
{
    MakeDocument();
    // An unusual number, so finding it in a text means that cells were written there.
    fTime->AppendValue(98765.4321);
    GCellCopies copies;
    const cppstring text = Snapshot(true, &copies);
    // CreateUndo leaves this mode set when it returns. The test puts it back to 0 further down,
    // before it expects a save to hold cells.
    EXPECT_EQ(fDocument->SaveMode, 3);
    EXPECT_EQ(text.find(L"98765.4321"), cppstring::npos) << "cells stay out of the text";
    EXPECT_EQ(text.find(L"<Document>"), cppstring::npos);
    const std::vector<const wchar_t*> inOrder = {L"<Page>", L"<DataSet>", L"<DataSourceServer>",
                                                 L"<UndoSelectedObjects>", L"<UndoCollectionAndPRXTrigger>"};
    size_t at = 0;
    for (const wchar_t* tag : inOrder)
    {
        // Each search starts where the last tag was found, so a tag that stands too early is not
        // found and counts as missing.
        const size_t found = text.find(tag, at);
        EXPECT_NE(found, cppstring::npos) << ConvertWideToUTF8(tag);
        // A missing tag leaves the position alone, so the tags after it are still checked from a
        // valid place.
        at = found == cppstring::npos ? at : found;
    }
    // One copy per column, in the data world's order, cells and all.
    const std::vector<uint32_t> ids = fWorld->GetAllColumnObjectIDs();
    ASSERT_EQ(copies.size(), ids.size());
    for (size_t i = 0; i < ids.size(); ++i)
        EXPECT_EQ(copies[i]->size(), fWorld->GetColumn(ids[i])->GetCellCount());
    // The columns write their cells again.
    fDocument->SaveMode = 0;
    EXPECT_NE(SaveText().find(L"98765.4321"), cppstring::npos);

    // Leaving out the data drops the data sets from the text, but the source server is still
    // written. A restore without data therefore replaces sources while the columns stay.
    const cppstring withoutData = Snapshot(false, &copies);
    EXPECT_EQ(withoutData.find(L"<DataSet>"), cppstring::npos);
    EXPECT_NE(withoutData.find(L"<DataSourceServer>"), cppstring::npos);
}

TEST_F(UndoSnapshot, WithoutDataTheDataStaysAndTheCalculatedColumnKeepsWorking)
{
    MakeDocument();
    const uint32_t pages = fDocument->GetPageCount();
    const std::vector<uint32_t> pageIDs = PageIDs();
    Brain()->RecordComboUndo(L"page", false, false);
    MakePages(pages + 2);
    // These changes to the data come after the step was taken, and an undo without data has to
    // leave them in place.
    fPos->SetName(L"Place", false);
    fPos->AppendValue(9);

    Brain()->DoAppUndo();
    DeliverAllPendingMessages();
    EXPECT_EQ(PageIDs(), pageIDs) << "the pages come back under their IDs";
    EXPECT_EQ(fPos->GetName(), L"Place") << "the data are untouched";
    // The five cells from MakeDocument and the 9 appended after the step.
    EXPECT_EQ(fPos->GetCellCount(), 6u);
    EXPECT_EQ(fWorld->GetChildCount(), 2u);
    // The source read back from the snapshot drives the same output column.
    ASSERT_NE(CalcSource(fTwice), nullptr);
    // Appending 10 to Time must make the last cell of Twice 10 * 2 = 20. That shows the restored
    // source still reads Time and writes into the column fTwice points to.
    fTime->AppendValue(10);
    CalcSource(fTwice)->FilterData(nullptr);
    EXPECT_EQ(fTwice->GetCells().back().value, 20);
}

TEST_F(UndoSnapshot, TheSelectionOfTheCurrentPageIsSelectedAgain)
{
    MakePages(2);
    GPage* current = fDocument->GetCurrentPage();
    TestPageObject* a = AddObject(current, GRealRect(0, 0, 1, 1));
    TestPageObject* b = AddObject(current, GRealRect(1, 1, 2, 2));
    TestPageObject* c = AddObject(current, GRealRect(2, 2, 3, 3));
    TestPageObject* elsewhere = AddObject(fDocument->GetPageAt(1), GRealRect(0, 0, 1, 1));
    // c is selected before a, while the expected list names a first: the order comes from the
    // page's children and not from the clicks.
    c->SetSelected(true);
    a->SetSelected(true);
    elsewhere->SetSelected(true);
    const cppstring text = Snapshot(false, nullptr);
    // The form is the count, then each ID followed by a blank, the last one included.
    const cppstring ids = L"2 " + ConvertUnsignedLongToString(a->GetID()) + L" " +
                          ConvertUnsignedLongToString(c->GetID()) + L" ";
    EXPECT_NE(text.find(L"<UndoSelectedObjects>" + ids + L"</UndoSelectedObjects>"), cppstring::npos)
        << "count first, child order, the current page only";

    // The objects live on under their IDs (as read pages bring them back);
    // the restore selects them again.
    for (TestPageObject* object : {a, b, c})
    {
        // RemoveChildByID takes the object off the page without deleting it. The three objects
        // then belong to the test, which deletes them at the end.
        current->RemoveChildByID(object->GetID());
        object->SetSelected(false);
    }
    Restore(text, nullptr, false);
    EXPECT_TRUE(a->IsSelected());
    EXPECT_FALSE(b->IsSelected());
    EXPECT_TRUE(c->IsSelected());
    delete a;
    delete b;
    delete c;
}

TEST_F(UndoSnapshot, SensorsGetTheirUnitConversionBack)
{
    int32_t channel = 0;
    auto makeSensor = [&](int32_t channelType, int32_t conversion) {
        auto* sensor = new GMBLSensor();
        // Each sensor gets a channel of its own, which is also how the second one is deleted
        // below.
        sensor->channelIndex = channel++;
        sensor->sensorRecord.ChannelType = channelType;
        // Three conversions make 0 to 2 the indexes in range; the second sensor's -1 lies outside
        // them and must come back just the same.
        sensor->sensorRecord.UnitConversions.resize(3);
        sensor->sensorRecord.UnitConversionIndex = conversion;
        fCoordinator->InsertSensor(sensor);
        return sensor;
    };
    GMBLSensor* first = makeSensor(0, 2);
    GMBLSensor* second = makeSensor(1, -1);
    GMBLSensor* output = makeSensor(2, 1);
    const cppstring text = Snapshot(false, nullptr);
    EXPECT_NE(text.find(L"<UndoUnitConversion>" + ConvertUnsignedLongToString(first->GetID()) + L" 2"),
              cppstring::npos);
    EXPECT_EQ(text.find(L"<UndoUnitConversion>" + ConvertUnsignedLongToString(output->GetID()) + L" "),
              cppstring::npos)
        << "digital outputs are not in the list";

    first->sensorRecord.UnitConversionIndex = 0;
    second->sensorRecord.UnitConversionIndex = 1;
    output->sensorRecord.UnitConversionIndex = 2;
    Restore(text, nullptr, false);
    EXPECT_EQ(first->sensorRecord.UnitConversionIndex, 2);
    EXPECT_EQ(second->sensorRecord.UnitConversionIndex, -1);
    // This sensor is not in the list, so it keeps the 2 set after the snapshot and does not go
    // back to 1.
    EXPECT_EQ(output->sensorRecord.UnitConversionIndex, 2);

    // A sensor unplugged since the snapshot is passed over; the others
    // still get theirs.
    fCoordinator->DeleteSensorInChannel(second->sourceID, second->channelIndex);
    first->sensorRecord.UnitConversionIndex = 1;
    EXPECT_FALSE(EndsTheProgram([&] { Restore(text, nullptr, false); }));
    EXPECT_EQ(first->sensorRecord.UnitConversionIndex, 2);
}

TEST_F(UndoSnapshot, TriggerAndOutputUnitsComeBackWithWholeNames)
{
    GSourceServer* server = Brain()->GetSourceServer();
    // An empty name, quotes and markup, and blanks at the front, in the middle and at the end:
    // each would be lost or cut by a reader that splits the list at blanks or takes the text as it
    // stands.
    const std::vector<cppstring> names = {L"Step size", L"", L"a\"b <c> & d;#", L"  two  blanks "};
    std::vector<GMBLPRXSource*> units;
    for (size_t i = 0; i < names.size(); ++i)
    {
        auto* unit = new GMBLPRXSource(server);
        server->AddSource(unit);
        unit->ConstantName = names[i];
        // For i = 1 the sum is 0.30000000000000004 and not 0.3, so the check for equality holds
        // only if the text carries enough digits.
        unit->Threshold = 0.1 + 0.2 * double(i);
        unit->UseConstant = i % 2 == 0;
        units.push_back(unit);
    }
    GTriggerRecord* trigger = fCoordinator->GetTriggerPtr();
    trigger->TriggerValue = 1.0 / 7.0;
    trigger->UseConstant = true;
    const cppstring text = Snapshot(false, nullptr);

    for (GMBLPRXSource* unit : units)
    {
        // Each setting is moved away from its saved value, so one that the restore passes over
        // will show.
        unit->ConstantName = L"changed";
        unit->Threshold = -5;
        unit->UseConstant = !unit->UseConstant;
        unit->ForceSend = false;
    }
    trigger->TriggerValue = 3;
    trigger->UseConstant = false;
    Restore(text, nullptr, false);

    // The restore writes into the live units instead of making new ones, which is why the pointers
    // in `units` can still be used below.
    EXPECT_EQ(server->GetChildIDsOfType(kStdTypeSourceMBLPRX).size(), names.size()) << "the units stay";
    for (size_t i = 0; i < names.size(); ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(units[i]->ConstantName, names[i]);
        EXPECT_EQ(units[i]->Threshold, 0.1 + 0.2 * double(i));
        EXPECT_EQ(units[i]->UseConstant, i % 2 == 0);
        EXPECT_TRUE(units[i]->ForceSend) << "the output is evaluated again";
    }
    EXPECT_EQ(trigger->TriggerValue, 1.0 / 7.0);
    EXPECT_TRUE(trigger->UseConstant);
}

TEST_F(UndoSnapshot, AnUnreadableValueLeavesItsSettingAsItWas)
{
    GSourceServer* server = Brain()->GetSourceServer();
    auto* unit = new GMBLPRXSource(server);
    server->AddSource(unit);
    unit->Threshold = 4;
    unit->UseConstant = true;
    unit->ConstantName = L"kept";
    GTriggerRecord* trigger = fCoordinator->GetTriggerPtr();
    trigger->TriggerValue = 6;
    trigger->UseConstant = true;
    MakePages(1);
    // The list starts with a word where a number belongs and is too short, and the restore has to
    // go on without failing. The page element is needed, because a snapshot without pages ends the
    // program.
    Restore(L"<Page>\n</Page>\n<UndoCollectionAndPRXTrigger>x 7 nope</UndoCollectionAndPRXTrigger>\n", nullptr,
            false);
    EXPECT_EQ(trigger->TriggerValue, 6);
    EXPECT_TRUE(trigger->UseConstant);
    EXPECT_EQ(unit->Threshold, 4);
    EXPECT_TRUE(unit->UseConstant);
    EXPECT_EQ(unit->ConstantName, L"kept");
}

TEST_F(UndoSnapshot, InPlaceEditsAreClosedAroundTheSnapshotOnlyWhenAskedAndNotForTheTextBox)
{
    struct Case
    {
        bool handleEdits;
        bool stopsForUndo;
        int closed;   // closes and reopens seen
    };
    // An edit is closed when both flags are true; with either one false it stays open and
    // untouched.
    for (const Case& c : {Case{true, true, 1}, Case{true, false, 0}, Case{false, true, 0}})
    {
        SCOPED_TRACE(std::to_string(c.handleEdits) + std::to_string(c.stopsForUndo));
        auto* object = new EditablePageObject(fDocument->GetCurrentPage(), c.stopsForUndo);
        fDocument->GetCurrentPage()->AppendChild(object);
        object->StartLocalEdit(cppstring());
        ASSERT_TRUE(object->IsLocalEditActive());
        Snapshot(false, nullptr, c.handleEdits);
        EXPECT_EQ(object->closed, c.closed);
        // StartLocalEdit has opened the edit once, and each close must be followed by a reopening:
        // two openings in the first row, one in the others.
        EXPECT_EQ(object->opened, 1 + c.closed);
        // Where nothing was closed there was nothing to commit, so the check applies to the first
        // row alone.
        EXPECT_TRUE(object->committed || c.closed == 0) << "the typed text is kept";
        EXPECT_TRUE(object->IsLocalEditActive());
        fDocument->GetCurrentPage()->DeleteChildByID(object->GetID());
    }
}

TEST_F(UndoSnapshot, ARestoreClearsPageInformationAndTellsTheCoordinatorAboutData)
{
    MakeDocument();
    struct Case
    {
        bool includeData;
        bool notify;
        std::vector<int> told;
    };
    // With data the beginning is announced whatever `notify` says, and the end just when it is
    // true. Without data neither is sent, even though the third row asks for it.
    for (const Case& c : {Case{true, true, {kMsgUndoDataRestoreBegins, kMsgUndoDataRestored}},
                          Case{true, false, {kMsgUndoDataRestoreBegins}}, Case{false, true, {}}})
    {
        SCOPED_TRACE(std::to_string(c.includeData) + std::to_string(c.notify));
        GCellCopies copies;
        const cppstring text = Snapshot(c.includeData, &copies);
        // Drops what the snapshot and the earlier rows sent, so the list holds the messages of
        // this restore.
        fCoordinator->messages.clear();
        Restore(text, &copies, c.includeData, c.notify);
        EXPECT_EQ(fCoordinator->Among({kMsgUndoDataRestoreBegins, kMsgUndoDataRestored}), c.told);
        for (uint32_t i = 0; i < fDocument->GetPageCount(); ++i)
            EXPECT_FALSE(fDocument->GetPageAt(i)->IsPageInfoPending());
        // The flag must not outlast the restore that it marks.
        EXPECT_FALSE(fDocument->RestoringUndo);
    }
}

TEST_F(UndoSnapshot, ANullSnapshotChangesNothing)
{
    MakeDocument();
    const cppstring before = SaveText();
    // Data are asked for and there are no cell copies, but the null stream is looked at first: the
    // call returns without a failed assertion.
    fDocument->RestoreUndo(nullptr, nullptr, true, true);
    EXPECT_EQ(FirstDifference(SaveText(), before), L"");
}

TEST_F(UndoSnapshot, StructuralFaultsEndTheProgram)
{
    MakeDocument();
    GCellCopies copies;
    const cppstring text = Snapshot(true, &copies);
    GCellCopies short_ = copies;
    // With one copy too few the columns and copies can no longer be paired by position, so the
    // restore must stop instead of giving a column the wrong cells.
    short_.pop_back();
    EXPECT_TRUE(EndsTheProgram([&] { Restore(text, &short_, true); })) << "a cell copy per column";
    EXPECT_TRUE(EndsTheProgram([&] { Restore(L"", nullptr, false); })) << "a snapshot without pages";
    // The document can be rebuilt whole afterwards.
    Restore(text, &copies, true);
    EXPECT_EQ(fWorld->GetAllColumnObjectIDs().size(), copies.size());
}
