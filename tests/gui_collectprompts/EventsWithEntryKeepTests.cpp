// Keep in an events-with-entry collection with the real prompt: what the
// person types ends up in the new row.
#include "tests/coordinator/EventsWithEntrySupport.h"

#include "core/foundation/GTextUtils.h"
#include "gui/dialogs/LXDialog.h"
#include "tests/gui_collectprompts/PromptGuiSupport.h"

namespace keep_with_prompt
{
// Runs Keep against the real prompt. Both overloads install a script, let Keep open the dialog,
// and hand back the text its first entry held before anything was typed.
class KeepWithPrompt : public EventsWithEntry
{
protected:
    // A fallback for a test that ends early, since the script is held outside the fixture and
    // would otherwise reach the next test.
    ~KeepWithPrompt() override { SetNextDialogViewScript(nullptr); }
    // Keep, the prompt worked by the script; what its first entry showed.
    std::string KeepTyping(const std::function<void(LXDialog&)>& work)
    {
        // Distinguishes a prompt that never appeared from one whose entry was empty.
        std::string shown = "(no prompt)";
        SetNextDialogViewScript([&](LXDialog& view) {
            // Must come before the work, which changes the entry and closes the view.
            shown = collect_prompts::TextOf(view, 2000);
            work(view);
        });
        Keep();
        SetNextDialogViewScript(nullptr);
        return shown;
    }
    // Types the text and accepts it with Enter. A string literal picks this overload, as it is not
    // callable and so cannot become the std::function of the other one.
    std::string KeepTyping(const std::string& text)
    {
        return KeepTyping([&](LXDialog& view) {
            collect_prompts::TypeInto(view, 2000, text);
            collect_prompts::PressKeyIn(*collect_prompts::Control(view, 2000), GDK_Return);
        });
    }
};

// Three keeps in one run: a number leaves the entry column numeric, a word turns it into a text
// column, and an empty entry still adds a cell, holding empty text. The sensor column gains a row
// each time and stays numeric.
TEST_F(KeepWithPrompt, ANumberAWordAndAnEmptyEntryEachFillTheirCell)
{
    SensorSource();
    EntryMode({L"Trial", L"T", L"cm"});
    Start();
    // Taken before Keep, so the kept row can be compared with the reading that was current when
    // the point was chosen.
    const double reading = ColumnOf(fVolts)->GetCachedValue();

    EXPECT_EQ(KeepTyping("12.5"), ConvertWideToUTF8(GetStringByKey(L"IDSX_BLANK")));
    GColumn* entry = EntryColumn();
    ASSERT_EQ(Values(entry), std::vector<double>{12.5});
    EXPECT_NE(entry->GetDataType(), kColumnDataText);
    EXPECT_EQ(Values(ColumnOf(fVolts)), std::vector<double>{reading});

    CoordinatorTick();
    KeepTyping("first");
    EXPECT_EQ(entry->GetDataType(), kColumnDataText);
    cppstring text;
    ASSERT_TRUE(entry->GetTextAt(1, &text));
    EXPECT_EQ(text, L"first");
    EXPECT_EQ(ColumnOf(fVolts)->GetCellCount(), 2u);
    EXPECT_NE(ColumnOf(fVolts)->GetDataType(), kColumnDataText) << "the sensor column is unaffected";
    EXPECT_TRUE(ColumnOf(fVolts)->IsValidFiniteNumber(1));

    CoordinatorTick();
    KeepTyping("");
    ASSERT_EQ(entry->GetCellCount(), 3u);
    // Filled beforehand so that a call that left the string untouched would not pass for an empty
    // cell.
    text = L"x";
    ASSERT_TRUE(entry->GetTextAt(2, &text));
    EXPECT_EQ(text, L"");
    EXPECT_EQ(ColumnOf(fVolts)->GetCellCount(), 3u);
    Stop();
}

TEST_F(KeepWithPrompt, CancelEscapeAndClosingAddNoRowToAnyColumn)
{
    struct Case
    {
        const char* what;
        std::function<void(LXDialog&)> leave;
    };
    const Case cases[] = {
        {"Cancel", [](LXDialog& v) { collect_prompts::ClickControl(v, kDialogCancelControl); }},
        {"Escape", [](LXDialog& v) { collect_prompts::PressKeyIn(*collect_prompts::Control(v, 2000), GDK_Escape); }},
        {"closed", [](LXDialog& v) { collect_prompts::CloseByWindowManagerOf(v); }},
    };
    ScriptedSource* source = SensorSource();
    EntryMode();
    Start();
    // One accepted row gives the later checks something to compare with: after every refused
    // prompt there must still be exactly this one.
    KeepTyping("1");
    ASSERT_EQ(EntryColumn()->GetCellCount(), 1u);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        CoordinatorTick();
        KeepTyping([&](LXDialog& view) {
            // Text is typed before leaving, so a value wrongly accepted would show up as a second
            // row of 99.
            collect_prompts::TypeInto(view, 2000, "99");
            c.leave(view);
        });
        EXPECT_EQ(Values(EntryColumn()), std::vector<double>{1.0});
        EXPECT_EQ(ColumnOf(fVolts)->GetCellCount(), 1u);
        EXPECT_TRUE(Collecting());
        EXPECT_FALSE(source->discardCollectedData) << "the source takes its points again";
    }
    Stop();
}

// The prompt shows up to 18 characters of full name. At 19 it turns to the short name, unless that
// is empty, in which case the full name is shown after all.
TEST_F(KeepWithPrompt, ALongNameShowsTheShortNameInThePrompt)
{
    struct Case
    {
        MBLColumnHeader header;
        const char* label;
    };
    const Case cases[] = {
        {{L"Nineteen characters", L"Ninete", L"cm"}, "Ninete"},
        {{L"Eighteen character", L"Eight", L"cm"}, "Eighteen character"},
        {{L"Nineteen characters", L"", L"cm"}, "Nineteen characters"},
    };
    SensorSource();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        EntryMode(c.header);
        Start();
        std::string label, units;
        KeepTyping([&](LXDialog& view) {
            label = collect_prompts::TextOf(view, 1994);
            units = collect_prompts::TextOf(view, 1997);
            // The labels are already read, so the prompt is cancelled and no row is kept.
            collect_prompts::ClickControl(view, kDialogCancelControl);
        });
        EXPECT_EQ(label, c.label);
        EXPECT_EQ(units, "cm");
        Stop();
    }
}

TEST_F(KeepWithPrompt, AClockTimeEntryStartsAtTheClockTimeAndIsKeptAsItsNumber)
{
    // The typed clock time is read in the local zone; with any other zone the result would be off
    // by its distance from UTC.
    ScopedTimeZone utc("UTC0");
    // 2026-01-10 12:00:00 UTC.
    constexpr int32_t kStart = 1768046400;
    SensorSource();
    EntryMode({L"Clock", L"C", L"s"});
    Start();
    GColumn* entry = EntryColumn();
    ASSERT_NE(entry, nullptr);
    // The type, start time and format are set before Keep, because the prompt's first text and the
    // reading of the answer both depend on them.
    entry->SetDataType(kColumnDataTime);
    entry->startTime = kStart;
    entry->timeOfDayFormat = L"MM/DD/YY hh:mm:ss";

    const int32_t now = int32_t(fClock.Microseconds() / 1000000);
    const std::string shown = KeepTyping("01/10/26 12:01:30");

    EXPECT_EQ(shown, ConvertWideToUTF8(ConvertToTimeOfDayFormat(0, L"MM/DD/YY hh:mm:ss", now, true)));
    ASSERT_EQ(entry->GetCellCount(), 1u);
    // The cell holds seconds from the column's start time: 12:01:30 less 12:00:00 is 90.
    EXPECT_DOUBLE_EQ(entry->GetCell(0).value, 90.0);
    EXPECT_NE(entry->GetDataType(), kColumnDataText);
    Stop();
}

// Kept points have no times: the next start asks about them because the
// base column holds cells, however few.
TEST_F(KeepWithPrompt, AfterOneKeptPointTheNextStartAsksAndEscapeKeepsIt)
{
    SensorSource();
    EntryMode();
    Start();
    KeepTyping("1");
    Stop();
    GDataSet* latest = GMBLBrain::GetLatestDataSetPtr();
    ASSERT_NE(latest, nullptr);
    const GColumn* time = latest->GetColumn(latest->GetTimeColumnID());
    // A missing time column and an empty one are both accepted here; either way there is no run
    // length to bring the question.
    ASSERT_TRUE(time == nullptr || time->GetCellCount() == 0u);
    ASSERT_NE(latest->GetColumn(latest->GetBaseColumnID()), nullptr);

    bool asked = false;
    SetNextDialogViewScript([&](LXDialog& view) {
        asked = view.get_title() == "Erase Data?";
        // This is the erase prompt and not the entry prompt, so Escape goes to its Store button.
        collect_prompts::PressKeyIn(*collect_prompts::Control(view, 1561), GDK_Escape);
    });
    EXPECT_EQ(Command(kMsgStartCollection), -1);
    SetNextDialogViewScript(nullptr);
    EXPECT_TRUE(asked);
    EXPECT_FALSE(Collecting());
    // The refused start must leave the kept point in place, in the entry column here and in the
    // sensor column below.
    EXPECT_EQ(Values(EntryColumn()), std::vector<double>{1.0});
    EXPECT_EQ(ColumnOf(fVolts)->GetCellCount(), 1u);
}
}   // namespace keep_with_prompt
