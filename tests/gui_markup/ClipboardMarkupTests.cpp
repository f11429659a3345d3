// Copy and paste of data objects through the clipboard object: the markup
// stays in this program, the text form goes onto the system clipboard.
#include "tests/markup/MarkupTestSupport.h"

#include "gui/shell/LXClipboard.h"

namespace
{
class ClipboardMarkup : public MarkupTest
{
protected:
    ClipboardMarkup()
    {
        fRun = AddDataSet(L"Run 1");
        fTime = AddColumn(fRun, L"Time", {0, 1, 2}, L"s");
        fX = AddColumn(fRun, L"X", {1.5, 2.5, 3.5}, L"m");
        fDoubled = AddCalc(fRun, L"Doubled", L"\"X\"*2");
        GetClipboard()->SetDataObjects(cppstring());
    }
    // The paste command as the data world's message runs it.
    std::vector<uint32_t> PasteFromClipboard()
    {
        cppstring markup = L"unchanged";
        EXPECT_TRUE(fWorld->OSDataObjectsMarkupFromClipboard(&markup));
        return Paste(markup);
    }
    GDataSet* fRun = nullptr;
    GColumn* fTime = nullptr;
    GColumn* fX = nullptr;
    GColumn* fDoubled = nullptr;
};

TEST_F(ClipboardMarkup, ACopyKeepsTheMarkupAndOffersTheText)
{
    EXPECT_FALSE(fWorld->OSDataObjectsAvailableInClipboard());
    const std::vector<uint32_t> ids = {fDoubled->GetID()};
    EXPECT_EQ(0, fWorld->CopyDataObjects(&ids));
    EXPECT_TRUE(fWorld->OSDataObjectsAvailableInClipboard());
    cppstring expected;
    fWorld->DataObjectsToTextMarkup(ids, &expected);
    EXPECT_EQ(expected, GetClipboard()->GetDataObjects());
    // The text form of the listed columns is what other programs get.
    const std::string text = GetClipboard()->GetKeptText();
    EXPECT_NE(std::string::npos, text.find("Doubled")) << text;
    EXPECT_NE(std::string::npos, text.find("7")) << text;

    // Text copied later leaves the markup for the next paste.
    EXPECT_TRUE(OSTextDataToClipboard(L"something else", true));
    EXPECT_TRUE(fWorld->OSDataObjectsAvailableInClipboard());
    PasteFromClipboard();
    ASSERT_EQ(2u, fWorld->GetChildCount());
    EXPECT_EQ((std::vector<cppstring>{L"X", L"Doubled"}), LastDataSet()->GetColumnNames(false, false));
    EXPECT_TRUE(SameReals({3, 5, 7}, ValuesOf(LastDataSet()->FindColumnByName(L"Doubled"))));
}

TEST_F(ClipboardMarkup, EachCopyReplacesTheMarkup)
{
    const std::vector<uint32_t> first = {fRun->GetID()};
    const std::vector<uint32_t> second = {fTime->GetID()};
    fWorld->CopyDataObjects(&first);
    fWorld->CopyDataObjects(&second);
    PasteFromClipboard();
    EXPECT_EQ(std::vector<cppstring>{L"Time"}, LastDataSet()->GetColumnNames(false, false));
}

TEST_F(ClipboardMarkup, NoListOrAnEmptyListCopiesNothing)
{
    const std::vector<uint32_t> empty;
    EXPECT_EQ(-1, fWorld->CopyDataObjects(nullptr));
    EXPECT_EQ(0, fWorld->CopyDataObjects(&empty));
    EXPECT_FALSE(fWorld->OSDataObjectsAvailableInClipboard());
}

// Whatever the slot holds, the paste ends without a crash and without
// touching what was there.
TEST_F(ClipboardMarkup, DamagedMarkupOnTheClipboard)
{
    const std::vector<uint32_t> ids = {fRun->GetID()};
    fWorld->CopyDataObjects(&ids);
    const cppstring good = GetClipboard()->GetDataObjects();
    const std::vector<cppstring> damaged = {
        good.substr(0, good.size() / 2),
        good.substr(good.size() / 3),
        ReplaceAll(good, L"</DataColumn>", L""),
        ReplaceAll(good, L"<ColumnCells>\n", L"<ColumnCells>\nZ1 1:1e999999\nZ-5 77:\n"),
        L"<FileIDString>\xD800\xDFFF</FileIDString><DataSet><DataSetName>" + cppstring(5000, L'\x263A'),
    };
    for (const cppstring& markup : damaged)
    {
        GetClipboard()->SetDataObjects(markup);
        PasteFromClipboard();
    }
    EXPECT_EQ(L"Run 1", fWorld->GetExposedDataSetNames().front());
    EXPECT_TRUE(SameReals({3, 5, 7}, ValuesOf(fDoubled)));
    EXPECT_TRUE(SameReals({1.5, 2.5, 3.5}, ValuesOf(fX)));
}
}   // namespace
