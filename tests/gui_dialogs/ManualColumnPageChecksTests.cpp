// The checks of the manual column dialog's pages, which tell the person
// what is wrong in message boxes, over headless hosts laid out as the
// pages: each code leads to its control with its text selected.
#include "tests/gui_dialogs/DialogGuiSupport.h"

#include <functional>
#include <limits>
#include <vector>

#include "tests/dialogs/ColumnPageHosts.h"

namespace manual_column_checks_tests
{
using P = GManualColumnDefPanel;
using column_page_hosts::DataSetsPage;
using column_page_hosts::GenerationPage;

// Each case starts from the same valid record and spoils one thing, so the control returned and
// the single message can come from that fault alone. The number that opens each name is the
// validation code.
TEST_F(GenerationPage, EachValidationCodeSelectsItsControl)
{
    struct Case
    {
        const char* what;
        std::function<void(GColumnOptions&)> set;
        // Replies for the message boxes, in order. The short name case scripts -9, the reply that
        // declines.
        std::vector<int> answers;
        int control;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Case 6 changes just the end, to 1e9, and keeps the start and increment of a fresh record;
    // the control it leads to is nevertheless the start.
    const Case cases[] = {
        {"1 empty name", [](GColumnOptions& o) { o.name.clear(); }, {}, P::kNameID},
        {"2 short name declined", [](GColumnOptions& o) { o.shortName = L"much longer"; }, {-9}, P::kShortNameID},
        {"3 zero increment", [](GColumnOptions& o) { o.generateIncrement = 0; }, {}, P::kIncrementID},
        {"4 start not a number", [nan](GColumnOptions& o) { o.generateStart = nan; }, {}, P::kStartID},
        {"5 end not a number", [nan](GColumnOptions& o) { o.generateEnd = nan; }, {}, P::kEndID},
        {"6 too many cells", [](GColumnOptions& o) { o.generateEnd = 1e9; }, {}, P::kStartID},
        {"7 fill not a number",
         [nan](GColumnOptions& o) {
             // With generateType 1 a start that is not a number leads to the end control, where
             // case 4 leads to the start control for the same bad value.
             o.generateType = 1;
             o.generateStart = nan;
         },
         {},
         P::kEndID},
        {"0 valid", [](GColumnOptions&) {}, {}, 0},
    };
    for (const Case& c : cases)
    {
        // The record belongs to the fixture and is shared by the rows, so it is rebuilt before
        // each one. The spoiling must come before Open, which fills the page from the record.
        fOptions = GColumnOptions();
        fOptions.name = L"Height";
        fOptions.shortName = L"H";
        fOptions.generateValues = true;
        c.set(fOptions);
        Open();
        // Made before Validate, so that it catches the message, and made anew for each row, so
        // that the count below starts at zero.
        ScriptedDialogs answers(c.answers);
        EXPECT_EQ(c.control, fPanel.Validate()) << c.what;
        if (c.control != 0 && c.control != P::kGenerateID)
        {
            const HeadlessDialog::Control& control = fHost.Get(c.control);
            EXPECT_EQ(0, control.selStart) << c.what;
            // The selection runs from 0 to the text's length, the whole text; for the empty name
            // both ends are 0.
            EXPECT_EQ(int(control.text.size()), control.selEnd) << c.what;
        }
        EXPECT_EQ(c.control != 0 ? 1u : 0u, answers.Shown().size()) << c.what;
    }
}


TEST_F(GenerationPage, DecliningToReplaceDataTurnsGenerationOff)
{
    GDataSet* dataSet = GetAppBrain()->GetDataWorld()->NewDataSet(L"Run 1");
    // The edited column already holds three values, so generating new ones would replace data and
    // has to be confirmed.
    GColumn* column = AddNamedColumn(dataSet, L"Height", {1, 2, 3});
    fOptions.name = L"Height";
    fOptions.shortName = L"H";
    fOptions.editExisting = true;
    fOptions.columnIDs = {column->GetID()};
    fOptions.generateValues = true;
    Open();
    // Shows that generation was on before Validate, so the change below is the work of the
    // declined question.
    EXPECT_TRUE(fHost.Get(P::kGenerateID).active);
    ScriptedDialogs answers({-9});
    // Declining still returns a control, not 0, so this OK is refused even though generation is
    // now off.
    EXPECT_EQ(int(P::kGenerateID), fPanel.Validate());
    EXPECT_FALSE(fHost.Get(P::kGenerateID).active);
    EXPECT_FALSE(Enabled(P::kStartID));
}


TEST_F(DataSetsPage, TheChecksLeadToTheTreeOrToTheSelectedName)
{
    struct Case
    {
        const char* what;
        // In order: the first data set's row, the first column's row and the new data set check. A
        // ticked column row alone doesn't count as a data set.
        bool ticked, columnTicked, addNew;
        cppstring name;
        int control;
        const wchar_t* message;
    };
    const Case cases[] = {
        {"nothing ticked", false, false, false, L"", GDataSetsPanel::kTreeID, L"IDSX_MUST_CHECK_A_DATASET"},
        {"only a column row", false, true, false, L"", GDataSetsPanel::kTreeID, L"IDSX_MUST_CHECK_A_DATASET"},
        {"new with an empty name", true, false, true, L"", GDataSetsPanel::kNewNameID, L"IDSX_EMPTY_NAME_ERROR"},
        {"new named with a quote", false, false, true, L"Run \"4\"", GDataSetsPanel::kNewNameID, L"IDSX_ILLEGAL_CHARACTER_ERROR"},
        {"new named, nothing ticked", false, false, true, L"Run 4", 0, nullptr},
        {"one ticked", true, false, false, L"", 0, nullptr},
    };
    for (const Case& c : cases)
    {
        fRecord = GNewColumnDataSets();
        fRecord.dataSetIDs = fOffered;
        Open();
        // Clears the rows first, so each case has just the ticks it asks for, whatever Open put
        // there.
        for (uint32_t id : fOffered)
            Tick(id, false);
        if (c.ticked)
            Tick(fOffered[0], true);
        if (c.columnTicked)
            Tick(fColumns[0], true);
        if (c.addNew)
            fHost.UserClick(GDataSetsPanel::kNewDataSetID);
        fHost.UserType(GDataSetsPanel::kNewNameID, c.name);
        // Copies the controls into fRecord, which the last two checks read. It has to follow the
        // clicks and the typing.
        fPanel.GetControls();
        ScriptedDialogs answers;
        EXPECT_EQ(c.control, fPanel.Validate()) << c.what;
        // An ASSERT, because the next step takes the first message by index.
        ASSERT_EQ(c.message != nullptr ? 1u : 0u, answers.Shown().size()) << c.what;
        if (c.message != nullptr)
        {
            // Looks for the string inside the message, which leaves room for more text around it.
            EXPECT_NE(cppstring::npos, answers.Shown()[0].text.find(GetStringByKey(c.message))) << c.what;
        }
        if (c.control == GDataSetsPanel::kNewNameID)
        {
            EXPECT_EQ(0, fHost.Get(GDataSetsPanel::kNewNameID).selStart) << c.what;
            EXPECT_EQ(int(c.name.size()), fHost.Get(GDataSetsPanel::kNewNameID).selEnd) << c.what;
        }
        // The choice and the name are in the record even when Validate refused them.
        EXPECT_EQ(c.addNew, fRecord.checkName) << c.what;
        EXPECT_EQ(c.name, fRecord.name) << c.what;
    }
}

}

namespace manual_column_checks_tests
{
TEST_F(DataSetsPage, WithNoDataSetToOfferOKNeedsNoTick)
{
    // The new record offers no data sets, so there is nothing to tick and Validate asks for no
    // tick.
    fRecord = GNewColumnDataSets();
    Open();
    EXPECT_TRUE(fHost.Get(GDataSetsPanel::kTreeID).rows.empty());
    fPanel.GetControls();
    ScriptedDialogs answers;
    EXPECT_EQ(0, fPanel.Validate());
    EXPECT_TRUE(answers.Shown().empty());
    // A new data set asked for still needs its name.
    fHost.UserClick(GDataSetsPanel::kNewDataSetID);
    // The click reaches the record just through this second call, so Validate would otherwise
    // judge the old state.
    fPanel.GetControls();
    EXPECT_EQ(int(GDataSetsPanel::kNewNameID), fPanel.Validate());
    EXPECT_EQ(1u, answers.Shown().size());
}
}
