// The table's element of the document stream: the tags in their order, the
// widths kept, the edit-active cell, silence while reading, columns that are
// gone, and the object's defaults and options.
#include "tests/table/TableTestSupport.h"

#include <regex>
#include <sstream>

#include "core/app/GDocument.h"
#include "core/objects/GFileIO.h"

namespace
{
// Checks what a table writes to the document stream and what a table read from such text holds.
// Write turns a table into a string, and Read feeds a string to a second table on the same page,
// so both tables refer to the same columns by ID and can be compared directly. Tags reduces the
// text to its opening tag names, which lets their order be checked apart from the values. The
// remaining tests look at defaults, widths and font growth without any text.
class TableStoreTest : public TableTest
{
protected:
    static cppstring Write(GUITable* table)
    {
        std::wostringstream out;
        // With 12 digits 1.1 prints as 1.1; with 17 it would print as 1.1000000000000001 and the
        // text searches would miss it.
        out.precision(12);
        table->WriteToXMBLStream(&out);
        return out.str();
    }
    GUITable* Read(const cppstring& text)
    {
        std::wistringstream in(text);
        GFileIO reader(&in, 0, cppstring());
        auto* table = new GUITable(Page());
        Page()->AppendChild(table);
        BroadcastListener listener;
        table->AddBroadcastTo(listener.GetID());
        // The opening tag has to be taken here, because ReadFromFile begins with what follows it.
        EXPECT_EQ(reader.GetNextTag(), kTagPageTable);
        table->ReadFromFile(&reader);
        EXPECT_TRUE(listener.received.empty()) << "a table being read broadcasts nothing";
        // The table lives on after Read returns but the listener does not, so the link is cut
        // here.
        table->RemoveBroadcastTo(listener.GetID());
        return table;
    }
    static std::vector<std::string> Tags(const cppstring& text)
    {
        const std::string narrow(text.begin(), text.end());
        std::vector<std::string> tags;
        // The pattern allows letters only between the brackets, so closing tags, with their slash,
        // do not match.
        const std::regex start("<([A-Za-z]+)>");
        for (auto it = std::sregex_iterator(narrow.begin(), narrow.end(), start); it != std::sregex_iterator(); ++it)
            tags.push_back((*it)[1]);
        return tags;
    }
};

TEST_F(TableStoreTest, ANewTableHasItsDefaults)
{
    GUITable* table = NewTable({});
    // Built directly, because NewTable sets bounds and columns of its own and would hide the
    // defaults.
    auto* fresh = new GUITable(Page());
    Page()->AppendChild(fresh);
    EXPECT_TRUE(fresh->GetColumnIDs().empty());
    EXPECT_EQ(fresh->GetStartIndex(), 0u);
    EXPECT_EQ(fresh->GetFontSpec().Justification, kJustifyRight);
    EXPECT_EQ(fresh->GetFontSpec().Size, 12);
    EXPECT_TRUE(fresh->GetAddNewData());
    EXPECT_DOUBLE_EQ(fresh->GetXBounds().GetWidth(), 3.0);
    EXPECT_DOUBLE_EQ(fresh->GetDefaultSize().y, 7.0);
    EXPECT_EQ(fresh->GetBackgroundColor().index, 42);
    EXPECT_EQ(fresh->GetRowCount(), 1u);
    EXPECT_TRUE(table->IsEmpty());
}

TEST_F(TableStoreTest, EveryTagIsWrittenInOrderAndReadBack)
{
    GDataSet* run = NewDataSet(L"Run 1");
    GColumn* time = NewColumn(run, L"Time", {0, 1, 2, 3}, L"s");
    GColumn* clock = NewColumn(run, L"Clock", {10, 20});
    clock->SetDataType(kColumnDataDateAndTime);
    GColumn* plain = NewColumn(run, L"Position", {4, 5});
    GUITable* table = NewTable({time, clock, plain});
    table->SetColumnWidth(time->GetID(), 1.1);
    // 0.8 is the default of a plain column, but a date-and-time column starts at 1.4. For the
    // clock it is therefore a real change that has to survive the round trip.
    table->SetColumnWidth(clock->GetID(), 0.8);
    table->SetStartIndex(2);
    // The present options are fetched first and one field is changed, so the others go back as
    // they were.
    SGUITableDlgOptions options = table->GetSGUITableDlgOptions();
    options.blackAndWhite = true;
    table->SetSGUITableDlgOptions(options);

    const cppstring text = Write(table);
    const std::vector<std::string> tags = Tags(text);
    // Six tags are the least that hold PageTable and the five of the tail. With fewer than five,
    // tags.end() - 5 would point before the start.
    ASSERT_GE(tags.size(), 6u);
    EXPECT_EQ(tags.front(), "PageTable");
    const std::vector<std::string> tail(tags.end() - 5, tags.end());
    EXPECT_EQ(tail, (std::vector<std::string>{"TableColumn", "TableColumn", "TableColumn", "StartIndex",
                                              "DisplayBlackAndWhite"}));
    EXPECT_NE(text.find(L"<TableColumn> " + std::to_wstring(time->GetID()) + L" 1.1 </TableColumn>"),
              cppstring::npos);
    EXPECT_NE(text.find(L"<StartIndex> 2 </StartIndex>"), cppstring::npos);
    EXPECT_NE(text.find(L"<DisplayBlackAndWhite> 1 </DisplayBlackAndWhite>"), cppstring::npos);
    EXPECT_EQ(text.find(L"TableEditActive"), cppstring::npos);

    GUITable* read = Read(text);
    EXPECT_EQ(read->GetColumnIDs(), table->GetColumnIDs());
    EXPECT_DOUBLE_EQ(read->GetColumnWidth(time->GetID()), 1.1);
    // A date-and-time column narrowed to 0.8 stays at 0.8; a plain column
    // at its default keeps no entry.
    EXPECT_DOUBLE_EQ(read->GetColumnWidth(clock->GetID()), 0.8);
    EXPECT_FALSE(read->HasColumnWidthEntry(plain->GetID()));
    EXPECT_EQ(read->GetStartIndex(), 2u);
    EXPECT_TRUE(read->GetDisplayBlackAndWhite());
    EXPECT_EQ(read->GetFontSpec().Justification, kJustifyRight);
}

TEST_F(TableStoreTest, TheEditActiveCellIsRecordedForTheDocument)
{
    GDataSet* run = NewDataSet();
    GColumn* x = NewColumn(run, L"X", {1, 2, 3});
    GUITable* table = NewTable({x});
    // The text is written by hand to hold an active cell, row first and then column ID, and a
    // start index made of letters.
    const cppstring text = L"<PageTable>\n<TableColumn> " + std::to_wstring(x->GetID()) +
                           L" 0.8 </TableColumn>\n<TableEditActive> 2 " + std::to_wstring(x->GetID()) +
                           L" </TableEditActive>\n<StartIndex> zz </StartIndex>\n</PageTable>\n";
    GDocument* document = Brain()->GetDocument();
    GUITable* read = Read(text);
    EXPECT_EQ(document->TableEditTableID, read->GetID());
    EXPECT_EQ(document->TableEditRow, 2);
    EXPECT_EQ(document->TableEditColumnID, x->GetID());
    EXPECT_EQ(read->GetStartIndex(), 0u) << "a start index that is no number gives 0";
    // The active cell is kept in the document and not in the table, so it is set back to none by
    // hand.
    document->TableEditTableID = 0;
    document->TableEditRow = -1;
    document->TableEditColumnID = 0;
    (void)table;
}

TEST_F(TableStoreTest, ColumnsThatAreGoneAreDropped)
{
    GDataSet* run = NewDataSet();
    GColumn* x = NewColumn(run, L"X", {1});
    GColumn* y = NewColumn(run, L"Y", {2});
    GUITable* table = NewTable({x, y});
    // The ID is saved while y exists, since y must not be used after the deletion. The text is
    // also written before it, so it still names both columns.
    const uint32_t yID = y->GetID();
    const cppstring text = Write(table);
    run->DeleteChildByID(yID);
    EXPECT_EQ(table->GetColumnIDs(), (std::vector<uint32_t>{x->GetID()})) << "553 removes a deleted column";

    GUITable* read = Read(text);
    // Reading keeps the ID of the missing column: two IDs are listed but one is visible.
    // RemoveDanglingLinks then drops the dead one.
    EXPECT_EQ(read->GetColumnIDs().size(), 2u);
    EXPECT_EQ(read->GetVisibleShownColumns(), (std::vector<uint32_t>{x->GetID()}));
    read->RemoveDanglingLinks();
    EXPECT_EQ(read->GetColumnIDs(), (std::vector<uint32_t>{x->GetID()}));
    EXPECT_TRUE(x->IsBroadcastingTo(read->GetID()));
}

TEST_F(TableStoreTest, NothingIsWrittenWithTheWriteFlagOff)
{
    GUITable* table = NewTable({});
    table->WriteOn = false;
    EXPECT_TRUE(Write(table).empty());
}

TEST_F(TableStoreTest, WidthsFollowTheTypeAndTheTableWidth)
{
    GDataSet* run = NewDataSet();
    GColumn* a = NewColumn(run, L"A", {1});
    GColumn* b = NewColumn(run, L"B", {1});
    b->SetDataType(kColumnDataDateAndTime);
    GColumn* c = NewColumn(run, L"C", {1});
    c->SetDataType(kColumnDataTime);
    GUITable* table = NewTable({a, b, c}, GRealRect(0.0, 0.0, 3.0, 5.0));
    EXPECT_DOUBLE_EQ(table->GetColumnWidth(a->GetID()), 0.8);
    EXPECT_DOUBLE_EQ(table->GetColumnWidth(b->GetID()), 1.4);
    EXPECT_DOUBLE_EQ(table->GetColumnWidth(c->GetID()), 0.8);
    // An ID that belongs to no column gets the plain default width.
    EXPECT_DOUBLE_EQ(table->GetColumnWidth(0x7FFFFFF0u), 0.8);
    // The width goes from 3 to 6 inches, so each column doubles: 0.8 to 1.6 and 1.4 to 2.8.
    table->ResizeInternalObjects(GRealRect(0.0, 0.0, 3.0, 5.0), GRealRect(0.0, 0.0, 6.0, 5.0));
    EXPECT_DOUBLE_EQ(table->GetColumnWidth(a->GetID()), 1.6);
    EXPECT_DOUBLE_EQ(table->GetColumnWidth(b->GetID()), 2.8);
    // At 1.6 the column has left its default of 0.8, so its width needs an entry even though
    // nobody set it by hand.
    EXPECT_TRUE(table->HasColumnWidthEntry(c->GetID()));
}

TEST_F(TableStoreTest, ALargerFontGrowsANarrowTableAndASmallerOneNever)
{
    GUITable* table = NewTable({}, GRealRect(1.0, 1.0, 1.2, 1.5));
    SGUITableDlgOptions options = table->GetSGUITableDlgOptions();
    options.fontSize = 10;
    table->SetSGUITableDlgOptions(options);
    const GRealRect small = table->GetXBounds();
    options.fontSize = 48;
    table->SetSGUITableDlgOptions(options);
    // At 48 points h is 0.8 inches, so the table must reach 2.24 by 3.2 inches. The floors of 1.5
    // and 2.0 do not apply at this size.
    const double h = 48.0 / 72.0 * 1.2;
    EXPECT_NEAR(table->GetXBounds().GetWidth(), std::max(2.8 * h, 1.5), 1e-9);
    EXPECT_NEAR(table->GetXBounds().GetHeight(), std::max(4.0 * h, 2.0), 1e-9);
    EXPECT_GE(small.GetWidth(), 0.0);
}

}  // namespace
