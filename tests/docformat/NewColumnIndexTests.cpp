// Many columns made, deleted, renamed, pasted and read back through the
// program's own paths, once with the column index and once with the walks
// over every column it replaced: every column comes out with the same ID,
// name, colour and point style.
#include "tests/docformat/DocFormatTestSupport.h"

#include <algorithm>
#include <random>

#include "core/data/GColumnIndex.h"
#include "core/data/GColumnOptions.h"
#include "core/dialogs/GDialogs.h"
#include "core/resources/GXColor.h"
#include "core/table/GUITable.h"

GStdObject* CreateUIObjectByType(int type, GStdObject* owner);

namespace
{
// Each run counts IDs from its own base, far from the other's: the IDs
// compare as their distance from the base.
constexpr uint32_t kIndexedBase = 7000000;
constexpr uint32_t kWalkedBase = 8000000;

class NewColumnIndex : public DocFormatTest
{
protected:
    ~NewColumnIndex() override
    {
        GColumnIndex::SetUnused(false);
        SetManualColumnOptionsDialogEditor(nullptr);
    }

    // Every column of the world: data set, ID, name, colour and style.
    cppstring Snapshot(const wchar_t* step) const
    {
        const uint32_t base = fIndexed ? kIndexedBase : kWalkedBase;
        cppstring text = cppstring(L"-- ") + step + L"\n";
        for (GStdObject* child : fWorld->GetChildren())
        {
            auto* dataSet = dynamic_cast<GDataSet*>(child);
            if (dataSet == nullptr)
                continue;
            for (GStdObject* grandchild : dataSet->GetChildren())
                if (auto* column = dynamic_cast<GColumn*>(grandchild))
                {
                    const GColor& color = column->GetColor();
                    text += dataSet->GetName() + L" | " + std::to_wstring(column->GetID() - base) + L" | " +
                            column->GetName() + L" | " + std::to_wstring(uint16_t(color.red)) + L"," +
                            std::to_wstring(uint16_t(color.green)) + L"," + std::to_wstring(uint16_t(color.blue)) +
                            L" | " + std::to_wstring(column->ppStyle) + L"\n";
                }
        }
        return text;
    }

    // The new-column command with its dialog confirmed, the name and units
    // typed in when given.
    void NewManualColumn(GDataSet* dataSet, const cppstring& name = cppstring(), const cppstring& units = cppstring())
    {
        SetManualColumnOptionsDialogEditor([name, units](GColumnOptions* options) {
            if (!name.empty())
                options->name = name;
            if (!units.empty())
                options->units = units;
        });
        ScriptedDialogs dialogs({kOK});
        const std::vector<uint32_t> ids = {dataSet->GetID()};
        fWorld->NewManualColumn(&ids);
        SetManualColumnOptionsDialogEditor(nullptr);
        DeliverAllPendingMessages();
    }

    GColumn* ColumnAt(GDataSet* dataSet, size_t index) const
    {
        std::vector<uint32_t> ids = dataSet->GetColumnIDs(true);
        return index < ids.size() ? dataSet->GetColumn(ids[index]) : nullptr;
    }

    GColumn* ColumnNamed(GDataSet* dataSet, const cppstring& name) const
    {
        for (GStdObject* child : dataSet->GetChildren())
            if (auto* column = dynamic_cast<GColumn*>(child))
                if (column->GetName() == name)
                    return column;
        return nullptr;
    }

    // The whole story from an empty document; the snapshots after each step.
    cppstring Story(bool withIndex)
    {
        Empty();
        // The page counts from the base too: made before it, from where an
        // earlier test left the counter, its ID could be one the story takes.
        ResetNextObjectIDForTesting();
        fIndexed = withIndex;
        UpdateNextObjectID(withIndex ? kIndexedBase : kWalkedBase);
        while (fDocument->GetPageCount() < 1)
            AddPage();
        GColumnIndex::SetUnused(!withIndex);
        fBrain.Get()->ClearUndoHistory();
        cppstring text;

        GDataSet* run = AddDataSet(L"Run 1");
        for (int i = 0; i < 24; ++i)
            NewManualColumn(run, i % 5 == 3 ? L"Force " + std::to_wstring(i) : cppstring(), i % 5 == 3 ? L"N" : cppstring());
        for (int i = 0; i < 12; ++i)
            run->NewDefaultColumn();
        for (int i = 0; i < 6; ++i)
        {
            run->NewColumn(L"Position")->SetUnits(L"m");
            run->NewColumn(L"Temperature")->SetUnits(L"C");
        }
        text += Snapshot(L"made");

        std::vector<uint32_t> doomed = {ColumnAt(run, 2)->GetID(), ColumnAt(run, 9)->GetID(),
                                        ColumnAt(run, 30)->GetID()};
        {
            ScriptedDialogs dialogs({kOK, kOK, kOK});
            fWorld->DeleteDataObjects(&doomed);
        }
        DeliverAllPendingMessages();
        for (int i = 0; i < 5; ++i)
            NewManualColumn(run);
        text += Snapshot(L"deleted");

        fBrain.Get()->DoAppUndo();
        DeliverAllPendingMessages();
        run = dynamic_cast<GDataSet*>(fWorld->GetChildren().at(0));
        NewManualColumn(run);
        text += Snapshot(L"undone");
        fBrain.Get()->DoAppRedo();
        DeliverAllPendingMessages();
        run = dynamic_cast<GDataSet*>(fWorld->GetChildren().at(0));
        run->NewDefaultColumn();
        text += Snapshot(L"redone");

        // A rename in the column dialog's record frees a name.
        {
            SetManualColumnOptionsDialogEditor([](GColumnOptions* options) { options->name = L"Renamed"; });
            ScriptedDialogs dialogs({kOK});
            const std::vector<uint32_t> ids = {ColumnAt(run, 0)->GetID()};
            fWorld->EditManualColumns(&ids);
            SetManualColumnOptionsDialogEditor(nullptr);
            DeliverAllPendingMessages();
        }
        for (int i = 0; i < 3; ++i)
            run->NewDefaultColumn();
        text += Snapshot(L"renamed");

        // A numbered name freed by a rename is the first free one again.
        {
            GColumn* numbered = ColumnNamed(run, L"Column 3");
            EXPECT_NE(numbered, nullptr);
            SetManualColumnOptionsDialogEditor([](GColumnOptions* options) { options->name = L"Speed"; });
            ScriptedDialogs dialogs({kOK});
            const std::vector<uint32_t> ids = {numbered != nullptr ? numbered->GetID() : 0};
            fWorld->EditManualColumns(&ids);
            SetManualColumnOptionsDialogEditor(nullptr);
            DeliverAllPendingMessages();
        }
        run->NewDefaultColumn();
        text += Snapshot(L"number freed");

        // A table paste far past the last column makes a column per field.
        GPage* page = fDocument->GetPageAt(0);
        auto* table = dynamic_cast<GUITable*>(CreateUIObjectByType(kStdTypePageTable, page));
        page->AppendChild(table);
        table->SetXBounds(GRealRect(0.0, 0.0, 6.0, 8.0));
        GColumn* last = ColumnAt(run, run->GetColumnIDs(true).size() - 1);
        table->SetShownColumns({last->GetID()}, true);
        table->SetColumnSelection(last->GetID(), 0);
        cppstring wide;
        for (int r = 0; r < 3; ++r)
        {
            for (int f = 0; f < 9; ++f)
                wide += (f > 0 ? L"\t" : L"") + std::to_wstring(r + f);
            wide += L"\n";
        }
        EXPECT_TRUE(table->PasteClipData(wide, true));
        DeliverAllPendingMessages();
        text += Snapshot(L"table paste");

        // A data set copied and pasted, then columns in the copy.
        const std::vector<uint32_t> copied = {run->GetID()};
        cppstring markup;
        EXPECT_EQ(0, fWorld->DataObjectsToTextMarkup(copied, &markup));
        EXPECT_EQ(0, fWorld->DataObjectsFromTextMarkup(markup, L"Paste"));
        DeliverAllPendingMessages();
        auto* pasted = dynamic_cast<GDataSet*>(fWorld->GetChildren().back());
        for (int i = 0; i < 4; ++i)
            NewManualColumn(pasted);
        text += Snapshot(L"pasted");

        // Saved, opened as File > Open opens it, and more columns.
        const std::string path = fFiles.Path() + (withIndex ? "with.cmbl" : "without.cmbl");
        EXPECT_TRUE(SaveTo(path));
        GFileRef ref(ConvertUTF8ToWide(path), 0);
        cppstring name;
        fDocument->SetModified(false);
        EXPECT_TRUE(fDocument->OpenFile(&ref, false, name, false));
        DeliverAllPendingMessages();
        run = dynamic_cast<GDataSet*>(fWorld->GetChildren().at(0));
        for (int i = 0; i < 4; ++i)
            NewManualColumn(run);
        run->NewColumn(L"Position");
        text += Snapshot(L"opened");

        // The pasted data set deleted; new columns take its colours again.
        const std::vector<uint32_t> second = {fWorld->GetChildren().back()->GetID()};
        {
            ScriptedDialogs dialogs({kOK, kOK});
            fWorld->DeleteDataObjects(&second);
        }
        DeliverAllPendingMessages();
        for (int i = 0; i < 4; ++i)
            NewManualColumn(run);
        text += Snapshot(L"data set deleted");
        GColumnIndex::SetUnused(false);
        return text;
    }

    // Random changes of every kind the index follows (a reorder, a sensor flag
    // and a plain column's data source among them), from the seed; the
    // snapshots every few steps.
    cppstring Shuffle(bool withIndex, uint32_t seed)
    {
        Empty();
        GColumnIndex::SetUnused(!withIndex);
        ResetNextObjectIDForTesting();
        fIndexed = withIndex;
        UpdateNextObjectID(withIndex ? kIndexedBase : kWalkedBase);
        std::mt19937 random(seed);
        const auto pick = [&random](size_t n) { return size_t(random() % n); };
        const std::vector<cppstring> names = {L"Time", L"X", L"X 2", L"Column", L"Column 3", L"Y", L"Column 2"};
        const std::vector<cppstring> units = {L"", L"m", L"s"};
        AddDataSet(L"Run 1");
        cppstring text;
        for (int step = 0; step < 160; ++step)
        {
            auto* dataSet = dynamic_cast<GDataSet*>(fWorld->GetChildren().at(pick(fWorld->GetChildCount())));
            const std::vector<uint32_t> ids = dataSet->GetColumnIDs(true);
            GColumn* column = ids.empty() ? nullptr : dataSet->GetColumn(ids[pick(ids.size())]);
            switch (pick(14))
            {
            case 0:
            case 1:
                dataSet->NewDefaultColumn();
                break;
            case 2:
                dataSet->NewColumn(names[pick(names.size())])->SetUnits(units[pick(units.size())]);
                break;
            case 3:
                if (column != nullptr)
                    column->SetName(names[pick(names.size())], true);
                break;
            case 4:
                if (column != nullptr)
                    dataSet->DeleteChildByID(column->GetID());
                break;
            case 5:
                if (column != nullptr)
                    column->SetColor(GetDefaultColumnColor(uint32_t(pick(5)), uint32_t(pick(4))));
                break;
            case 6:
                if (column != nullptr)
                    column->ppStyle = int32_t(pick(17));
                break;
            case 7:
                if (fWorld->GetChildCount() < 4)
                    AddDataSet(L"Run");
                else
                    fWorld->DeleteChildByID(dataSet->GetID());
                break;
            case 8:
                if (column != nullptr)
                    column->SetUnits(units[pick(units.size())]);
                break;
            case 9:
                if (column != nullptr)
                    column->sensorColumn = !column->sensorColumn;
                break;
            case 10:
            {
                // The children in another order, as the tables' order puts them.
                std::vector<uint32_t> order;
                for (GStdObject* child : dataSet->GetChildren())
                    order.push_back(child->GetID());
                std::shuffle(order.begin(), order.end(), random);
                ReorderChildList(dataSet, order);
                break;
            }
            case 11:
                if (column != nullptr)
                    column->sensorInputColumn = !column->sensorInputColumn;
                break;
            case 12:
                // A data source of a plain column: none, or a data set's.
                if (column != nullptr)
                    column->SetDataSourceID(pick(2) == 0 ? 0 : dataSet->GetID());
                break;
            default:
                // Now and then a calculated column of the picked one.
                if (column != nullptr && pick(4) == 0)
                    dataSet->AddNewCalculatedColumn(L"Calc", L"C", L"", L"\"" + column->GetName() + L"\"*2");
                break;
            }
            if (step % 8 == 7)
                text += Snapshot(L"step");
        }
        GColumnIndex::SetUnused(false);
        return text;
    }

    // Sensor columns put in another order, a sensor flag and a plain
    // column's data source changed, each followed by a new column, whose
    // colour follows the data set's first sensor column (colour families off).
    cppstring ReorderStory(bool withIndex)
    {
        Empty();
        GColumnIndex::SetUnused(!withIndex);
        ResetNextObjectIDForTesting();
        fIndexed = withIndex;
        UpdateNextObjectID(withIndex ? kIndexedBase : kWalkedBase);
        GDataSet* run = AddDataSet(L"Run 1");
        std::vector<GColumn*> columns;
        for (int i = 0; i < 4; ++i)
            columns.push_back(run->NewDefaultColumn());
        columns[1]->sensorColumn = true;
        columns[3]->sensorColumn = true;
        columns[3]->SetColor(GetDefaultColumnColor(3, 1));
        cppstring text = Snapshot(L"sensors");
        std::vector<uint32_t> order;
        for (auto it = run->GetChildren().rbegin(); it != run->GetChildren().rend(); ++it)
            order.push_back((*it)->GetID());
        ReorderChildList(run, order);
        run->NewDefaultColumn();
        text += Snapshot(L"reordered");
        columns[0]->sensorColumn = true;
        columns[0]->SetColor(GetDefaultColumnColor(2, 2));
        run->NewDefaultColumn();
        text += Snapshot(L"flag");
        columns[0]->SetDataSourceID(run->GetID());
        columns[3]->sensorColumn = false;
        run->NewDefaultColumn();
        text += Snapshot(L"data source");
        GColumnIndex::SetUnused(false);
        DeliverAllPendingMessages();
        Empty();
        return text;
    }

    bool fIndexed = false;
};
}   // namespace


TEST_F(NewColumnIndex, NamesColoursAndStylesAreThoseOfTheWalks)
{
    const cppstring indexed = Story(true);
    const cppstring walked = Story(false);
    EXPECT_EQ(indexed, walked);
    EXPECT_NE(walked.find(L"Temperature 2"), cppstring::npos);
    EXPECT_NE(walked.find(L"Position 6"), cppstring::npos);
    // The new column after the rename takes the freed name.
    const size_t freed = walked.find(L"-- number freed");
    ASSERT_NE(freed, cppstring::npos);
    EXPECT_NE(walked.find(L"| Column 3 |", freed), cppstring::npos);
    EXPECT_NE(walked.find(L"| Speed |", freed), cppstring::npos);
}

// The same random changes with and without the index, on many seeds, with
// colour families and without.
TEST_F(NewColumnIndex, RandomChangesGiveTheColumnsOfTheWalks)
{
    for (bool families : {true, false})
    {
        GetAppPrefs()->ColorFamilySame = families;
        for (uint32_t seed = 1; seed <= 12; ++seed)
        {
            const cppstring walked = Shuffle(false, seed);
            const cppstring indexed = Shuffle(true, seed);
            ASSERT_EQ(indexed, walked) << "seed " << seed << (families ? " with" : " without") << " families";
        }
    }
    GetAppPrefs()->ColorFamilySame = true;
}

TEST_F(NewColumnIndex, AReorderAndSensorFlagsGiveTheColoursOfTheWalks)
{
    const bool families = GetAppPrefs()->ColorFamilySame;
    GetAppPrefs()->ColorFamilySame = false;
    const cppstring walked = ReorderStory(false);
    const cppstring indexed = ReorderStory(true);
    GetAppPrefs()->ColorFamilySame = families;
    EXPECT_EQ(indexed, walked);
}
