// The motion detector's offset dialog through its factory with its real
// view: zero and negative offsets, entries that are no number, a stored
// offset that is not a number, feet, and Help.
#include "tests/gui_dialogs/DialogGuiSupport.h"

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "core/dialogs/GDialogs.h"
#include "core/dialogs/GSetOffsetDlg.h"
#include "core/foundation/GStringTable.h"
#include "core/foundation/GTextUtils.h"
#include "core/resources/GHelpPages.h"
#include "gui/shell/LXMainWindow.h"
#include "tests/support/KelmoraTestSupport.h"
#include "tests/support/ToolkitWindowWaits.h"

namespace set_offset_checks
{
using SO = GSetOffsetDlg;

// Asks by the platform window and the control's id, the way the shared dialog code addresses
// controls. The flag starts false, so a call that leaves it alone counts as disabled.
bool OKEnabled(LXDialog& view)
{
    bool enabled = false;
    OSIsControlEnabled(view.GetPlatformWindow(), kDialogOKControl, &enabled);
    return enabled;
}

class SetOffsetChecks : public testing::Test
{
protected:
    // Both settings outlast the test while their lambdas point at its local variables, so they are
    // cleared even when an assertion ended the test early.
    ~SetOffsetChecks() override
    {
        SetNextDialogViewScript(nullptr);
        SetOpenURLHook(nullptr);
    }
    ScopedAppBrain fBrain;
};

TEST_F(SetOffsetChecks, ZeroAndNegativeOffsetsAreTakenAndTextsWithoutANumberDisableOK)
{
    struct Case
    {
        const char* typed;
        bool enabled;
        double stored;   // after OK when enabled
    };
    // 0.3 is the offset each run starts with, so it is what a refused text must leave behind.
    const Case cases[] = {{"0", true, 0.0}, {"-0.5", true, -0.5}, {"", false, 0.3}, {"abc", false, 0.3}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.typed);
        // The second field selects the unit; the tests in feet further down pass 0 there.
        GSetOffsetOptions options{0.3, 1};
        bool enabled = false;
        bool openAfterOK = false;
        SetNextDialogViewScript([&](LXDialog& view) {
            Type(view, SO::kOffsetEditID, c.typed);
            // Taken before OK is pressed, as the press may end the dialog.
            enabled = OKEnabled(view);
            EndWithOK(view);
            // A refused OK leaves the dialog open for the Cancel.
            if (!c.enabled)
            {
                // The press must have had no effect here. Cancel has to follow, because the modal
                // run would otherwise not come to an end.
                openAfterOK = view.get_visible();
                EndWithCancel(view);
            }
        });
        EXPECT_EQ(OSSetOffsetDialog(&options), c.enabled);
        EXPECT_EQ(enabled, c.enabled);
        EXPECT_EQ(openAfterOK, !c.enabled);
        EXPECT_EQ(options.offset, c.stored);
    }
}

TEST_F(SetOffsetChecks, AnOffsetThatIsNoNumberOpensAsNotANumberAndOKWithoutAnEditKeepsTheDialog)
{
    // Not a number and infinity are different values but must show the same text and be treated
    // alike.
    for (double stored : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()})
    {
        GSetOffsetOptions options{stored, 1};
        std::string shown;
        bool enabled = false, openAfterOK = false;
        SetNextDialogViewScript([&](LXDialog& view) {
            shown = ReadText(view, SO::kOffsetEditID);
            enabled = OKEnabled(view);
            // Nothing has been edited yet, so the button is enabled and the refusal happens at the
            // press itself. A typed number then lets the second OK through.
            EndWithOK(view);
            openAfterOK = view.get_visible();
            Type(view, SO::kOffsetEditID, "0.3");
            EndWithOK(view);
        });
        EXPECT_TRUE(OSSetOffsetDialog(&options));
        EXPECT_EQ(shown, ConvertWideToUTF8(S(L"IDSX_NOT_A_NUMBER")));
        EXPECT_TRUE(enabled) << "OK starts enabled";
        EXPECT_TRUE(openAfterOK);
        EXPECT_EQ(options.offset, 0.3);
    }
}

TEST_F(SetOffsetChecks, FeetShowTheirLabelAndHelpKeepsTheDialogAndItsEntry)
{
    std::vector<cppstring> opened;
    SetOpenURLHook([&](const cppstring& url) {
        opened.push_back(url);
        return 1;
    });
    // The caller's record for a sensor in feet with 0.6096 m stored.
    GSetOffsetOptions options{0.6096 / 0.3048, 0};
    std::string shown, units, afterHelp;
    SetNextDialogViewScript([&](LXDialog& view) {
        // 0.6096 / 0.3048 is 2, and it must show as a plain "2" without a decimal part.
        shown = ReadText(view, SO::kOffsetEditID);
        units = ReadText(view, SO::kUnitsLabelID);
        Type(view, SO::kOffsetEditID, "1");
        // Pressed twice to show that the first press neither ends the dialog nor uses up Help: two
        // addresses are expected, and the typed "1" must survive both.
        Click(view, kDialogHelpControl);
        Click(view, kDialogHelpControl);
        EXPECT_TRUE(view.get_visible());
        afterHelp = ReadText(view, SO::kOffsetEditID);
        EndWithOK(view);
    });
    EXPECT_TRUE(OSSetOffsetDialog(&options));
    EXPECT_EQ(shown, "2");
    EXPECT_EQ(units, ConvertWideToUTF8(S(L"IDSX_SENSORMAP_UNITS_FEET")));
    EXPECT_EQ(afterHelp, "1");
    // The answer is in the unit the record came in, 1 foot here. The dialog does not turn it into
    // meters; that is left to its caller.
    EXPECT_EQ(options.offset, 1.0);
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_EQ(uint32_t(SO::kHelpPage), 118u);
    EXPECT_NE(opened[0].find(GetHelpPagePath(SO::kHelpPage)), cppstring::npos);
}
// An offset in feet of twelve significant digits shows whole from its
// start in the entry: none of its digits scrolled away.
TEST_F(SetOffsetChecks, AnOffsetOfTwelveDigitsInFeetShowsWhole)
{
    // 0.25 / 0.3048 is 0.82020997375328, which twelve significant digits cut to 0.820209973753.
    GSetOffsetOptions options{0.25 / 0.3048, 0};
    std::string shown;
    // The start values fail the checks below by themselves, -1 against the scroll of 0 and a width
    // of 0 against -10, so a script that did not run cannot pass.
    int textWidth = 0, entryWidth = 0, scrolled = -1;
    SetNextDialogViewScript([&](LXDialog& view) {
        // The allocation and the scroll offset are settled once the view has been laid out and
        // drawn, so they are not read before.
        ASSERT_TRUE(WaitUntilDrawn(view)) << "the view was not shown";
        auto* entry = dynamic_cast<Gtk::Entry*>(FindControl(view, SO::kOffsetEditID));
        ASSERT_NE(nullptr, entry);
        shown = entry->get_text();
        int height = 0;
        // The layout gives the width of the whole text, whether or not the entry has room for it.
        entry->get_layout()->get_pixel_size(textWidth, height);
        entryWidth = entry->get_allocation().get_width();
        // The number of pixels by which the text is shifted to the left inside the entry; above 0
        // its first digits would be out of sight.
        scrolled = entry->property_scroll_offset();
        EndWithCancel(view);
    });
    EXPECT_FALSE(OSSetOffsetDialog(&options));
    EXPECT_EQ("0.820209973753", shown) << "the digits are kept";
    EXPECT_EQ(0, scrolled) << "the entry shows the start of its text";
    // The entry's frame and inner border take 5 pixels each side.
    EXPECT_LE(textWidth, entryWidth - 10) << "the text fits the entry";
}
}   // namespace set_offset_checks
