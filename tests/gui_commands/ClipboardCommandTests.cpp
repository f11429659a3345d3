// Copy and paste of data objects through the data world's commands, with the
// clipboard object.
#include "tests/commands/CommandsTestSupport.h"

#include "gui/shell/LXClipboard.h"

namespace
{
// Copies and pastes data sets through messages to the data world, with a clipboard object that
// lives as long as each test. Copy is given object IDs, while paste is given nothing and depends
// on what an earlier copy left.
class ClipboardCommands : public CommandsTest
{
protected:
    ClipboardCommands() : fClipboard(new LXClipboard) {}
    ~ClipboardCommands() override { delete fClipboard; }
    LXClipboard* fClipboard;
};

TEST_F(ClipboardCommands, PasteWithoutMarkupAnswersMinusOne)
{
    AddDataSet(L"Run 1");
    // Counted after the data set is added, so only a step made by the paste would show.
    const uint32_t steps = UndoCount();
    EXPECT_EQ(fWorld->Message(kMsgPasteDataObjects, nullptr), -1);
    EXPECT_EQ(fWorld->GetChildCount(), 1u);
    EXPECT_EQ(UndoCount(), steps);
}

TEST_F(ClipboardCommands, CopiedDataSetIsPastedAsANewOneUnderOneStep)
{
    GDataSet* run = AddDataSet(L"Run 1");
    AddColumn(run, L"X", {1, 2});
    std::vector<uint32_t> ids = IDs({run});
    EXPECT_EQ(fWorld->Message(kMsgCopyDataObjects, &ids), 0);
    ASSERT_TRUE(fClipboard->HasDataObjects());

    const uint32_t steps = UndoCount();
    EXPECT_EQ(fWorld->Message(kMsgPasteDataObjects, nullptr), 0);
    ASSERT_EQ(fWorld->GetChildCount(), 2u);
    auto* pasted = static_cast<GDataSet*>(fWorld->GetChildAtIndex(1));
    // Both sets stay in the world, so the pasted one must take another name.
    EXPECT_NE(pasted->GetName(), run->GetName());
    GColumn* x = pasted->FindColumnByName(L"X");
    ASSERT_NE(x, nullptr);
    EXPECT_TRUE(SameReals(x->GetValuesWithGaps(), {1, 2}));
    // Set and column together make one undo step.
    EXPECT_EQ(UndoCount(), steps + 1);
    EXPECT_EQ(UndoLabel(), S(L"IDSX_EDITPASTE"));
}
}   // namespace
