// The "Events With Entry" prompt run modally and worked as a person would:
// its layout, the rows in use, Enter, Cancel, Escape, closing and Help.
#include "tests/gui_collectprompts/PromptGuiSupport.h"

#include <functional>

#include "core/dialogs/GEventsWithEntryDlg.h"
#include "core/foundation/GStringTable.h"
#include "gui/dialogs/LXEventsWithEntryDlg.h"
#include "gui/shell/LXMainWindow.h"
#include "tests/support/KelmoraTestSupport.h"
#include "tests/support/ToolkitWindowWaits.h"

using namespace collect_prompts;

namespace
{
// Fills all three rows whatever the number of columns, so a test can tell whether a row beyond
// that number was written to. The starting texts are start0, start1 and start2.
SEventsWithEntry PromptRecord(uint32_t columns)
{
    SEventsWithEntry record;
    record.numColumns = columns;
    const wchar_t* names[3] = {L"Trial", L"Mass", L"Colour"};
    const wchar_t* units[3] = {L"cm", L"g", L""};
    for (int i = 0; i < 3; ++i)
    {
        record.columnNames[i] = names[i];
        record.columnUnits[i] = units[i];
        record.valueTexts[i] = L"start" + ConvertLongToString(i);
    }
    return record;
}

// The record is passed straight to the dialog, with no collection running; only the application
// object is needed around it.
class EventsWithEntryPrompt : public testing::Test
{
protected:
    // The hook and the script hold references to locals of the tests. This body runs before fBrain
    // is destroyed, so both are gone while the application object still exists.
    ~EventsWithEntryPrompt() override
    {
        SetOpenURLHook(nullptr);
        SetNextDialogViewScript(nullptr);
    }
    ScopedAppBrain fBrain;
};

TEST_F(EventsWithEntryPrompt, ItsControlsSitAtTheirPlacesWithTheButtonsHelpCancelOK)
{
    SEventsWithEntry record = PromptRecord(3);
    LXEventsWithEntryDlg view(&record);
    view.show();
    // Focus and button positions are settled only once the window is up, so nothing is measured
    // before this.
    ASSERT_TRUE(WaitUntilDrawn(view)) << "the prompt was not shown";
    EXPECT_EQ(view.get_title(), "Events With Entry");
    EXPECT_EQ(FixedSize(view), std::make_pair(416, 162));
    // Each entry is id, x, y, width, height. Labels 1994 to 1996 stand at x 22, entries 2000 to
    // 2002 at 216 and units 1997 to 1999 at 360, with 2003, the information text, across the top.
    const Placed placed[] = {
        {2003, 14, 10, 384, 42},  {1994, 22, 64, 186, 16},  {1995, 22, 96, 186, 16},  {1996, 22, 132, 186, 16},
        {2000, 216, 60, 134, 28}, {2001, 216, 94, 134, 28}, {2002, 216, 128, 134, 28}, {1997, 360, 66, 38, 16},
        {1998, 360, 98, 38, 16},  {1999, 360, 132, 38, 16},
    };
    for (const Placed& p : placed)
        ExpectAt(view, p);
    const std::vector<Gtk::Widget*> row = ButtonsLeftToRight(view);
    ASSERT_EQ(row.size(), 3u);
    EXPECT_EQ(row[0], Control(view, kDialogHelpControl));
    EXPECT_EQ(row[1], Control(view, kDialogCancelControl));
    EXPECT_EQ(row[2], Control(view, kDialogOKControl));
    EXPECT_TRUE(Control(view, kDialogOKControl)->has_default());
    EXPECT_EQ(view.get_focus(), Control(view, 2000)) << "the first entry takes the keys";
    EXPECT_EQ(TextOf(view, 2003), ConvertWideToUTF8(GetStringByKey(L"IDSX_EWE_DEFAULT_INFO_TEXT")));
    EXPECT_FALSE(TextOf(view, 2003).empty());
    EXPECT_EQ(TextOf(view, 1995), "Mass");
    EXPECT_EQ(TextOf(view, 1998), "g");
    EXPECT_EQ(TextOf(view, 2002), "start2");
    view.hide();
}

// Rows beyond the record's column count are hidden, and their texts in the record stay as they
// were even when the hidden entries have changed.
TEST_F(EventsWithEntryPrompt, OnlyTheRowsInUseAreShownAndReadBack)
{
    struct Case
    {
        uint32_t columns;
    };
    for (const Case& c : {Case{1}, Case{2}, Case{3}})
    {
        SCOPED_TRACE(c.columns);
        SEventsWithEntry record = PromptRecord(c.columns);
        SetNextDialogViewScript([&](LXDialog& view) {
            for (int row = 0; row < 3; ++row)
            {
                const bool used = uint32_t(row) < c.columns;
                // The label, entry and units of one row: row 1 is 1995, 2001 and 1998.
                for (int id : {1994 + row, 2000 + row, 1997 + row})
                    EXPECT_EQ(Control(view, id)->get_visible(), used) << id;
                // Hidden entries are typed into as well. With one column in use the record must
                // end as typed0, start1, start2, which shows that the other two were not read
                // back.
                TypeInto(view, 2000 + row, "typed" + std::to_string(row));
            }
            ClickControl(view, kDialogOKControl);
        });
        // Blocks until the script has clicked OK, so the record can be read straight afterwards.
        ASSERT_TRUE(OSEventsWithEntryDialog(&record));
        for (uint32_t row = 0; row < 3; ++row)
            EXPECT_EQ(record.valueTexts[row], row < c.columns ? L"typed" + ConvertLongToString(row)
                                                             : L"start" + ConvertLongToString(row))
                << row;
    }
}

// Enter in either entry accepts just as OK does. Cancel, Escape and closing return false and leave
// the record's texts alone.
TEST_F(EventsWithEntryPrompt, EnterAcceptsAndEveryOtherWayOutKeepsTheTexts)
{
    struct Case
    {
        const char* what;
        std::function<void(LXDialog&)> leave;
        bool accepted;
    };
    const Case cases[] = {
        {"Enter in the entry", [](LXDialog& v) { PressKeyIn(*Control(v, 2000), GDK_Return); }, true},
        {"Enter in the second entry", [](LXDialog& v) { PressKeyIn(*Control(v, 2001), GDK_Return); }, true},
        {"OK", [](LXDialog& v) { ClickControl(v, kDialogOKControl); }, true},
        {"Cancel", [](LXDialog& v) { ClickControl(v, kDialogCancelControl); }, false},
        {"Escape", [](LXDialog& v) { PressKeyIn(*Control(v, 2000), GDK_Escape); }, false},
        {"closed", [](LXDialog& v) { CloseByWindowManagerOf(v); }, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Two columns, so that the second entry is in use and can take Enter.
        SEventsWithEntry record = PromptRecord(2);
        // Stays at -1 if the prompt never opens, which fails the check for 1.
        int openDialogs = -1;
        SetNextDialogViewScript([&](LXDialog& view) {
            openDialogs = GetMainWindow()->GetOpenDialogCount();
            // Both entries are changed before leaving, in the refused cases too; otherwise
            // unchanged texts would prove nothing.
            TypeInto(view, 2000, "12.5");
            TypeInto(view, 2001, "blue");
            c.leave(view);
        });
        EXPECT_EQ(OSEventsWithEntryDialog(&record), c.accepted);
        EXPECT_EQ(openDialogs, 1);
        EXPECT_EQ(record.valueTexts[0], c.accepted ? L"12.5" : L"start0");
        EXPECT_EQ(record.valueTexts[1], c.accepted ? L"blue" : L"start1");
        EXPECT_EQ(GetMainWindow()->GetOpenDialogCount(), 0);
    }
}

// The gel flag picks both the help page and the information text. Help must open one page and
// leave the prompt able to take an answer.
TEST_F(EventsWithEntryPrompt, HelpOpensThePageOfTheVariantAndLeavesThePromptOpen)
{
    struct Case
    {
        bool gel;
        const wchar_t* page;
        const wchar_t* infoKey;
    };
    const Case cases[] = {{false, L"EventsWEntryMode.html", L"IDSX_EWE_DEFAULT_INFO_TEXT"},
                          {true, L"Electro.html", L"IDSX_EWE_GELANALYSIS_INFO_TEXT"}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.gel);
        std::vector<cppstring> opened;
        // Collects the URLs passed to it, so the test can count them and look at the page asked
        // for.
        SetOpenURLHook([&](const cppstring& url) {
            opened.push_back(url);
            return 1;
        });
        SEventsWithEntry record = PromptRecord(1);
        record.isGelAnalysis = c.gel;
        // False until the script has run, so a prompt that never came fails the check.
        bool openAfterHelp = false;
        std::string info;
        SetNextDialogViewScript([&](LXDialog& view) {
            info = TextOf(view, 2003);
            ClickControl(view, kDialogHelpControl);
            // Lets whatever the click has queued take effect first; a close still waiting in the
            // queue would otherwise go unnoticed by the visibility check.
            DrainEvents();
            openAfterHelp = view.get_visible();
            // Help gives no answer of its own, so the script still has to accept the prompt for
            // the modal call to return.
            TypeInto(view, 2000, "7");
            ClickControl(view, kDialogOKControl);
        });
        EXPECT_TRUE(OSEventsWithEntryDialog(&record));
        EXPECT_TRUE(openAfterHelp);
        EXPECT_EQ(record.valueTexts[0], L"7") << "the prompt still answers after Help";
        ASSERT_EQ(opened.size(), 1u);
        // Only the page name is looked for, since the URL may carry a path in front of it.
        EXPECT_NE(opened[0].find(c.page), cppstring::npos) << ConvertWideToUTF8(opened[0]);
        EXPECT_EQ(info, ConvertWideToUTF8(GetStringByKey(c.infoKey)));
        // The hook refers to this pass's list, which is destroyed at the end of the pass.
        SetOpenURLHook(nullptr);
    }
}
}   // namespace
