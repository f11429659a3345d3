// Dialog logic without a display: the shared dialog utilities, the
// control functions over a headless host, and the small dialogs' logic.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "tests/support/DialogTestSupport.h"
#include "core/dialogs/GAppErrorDlg.h"
#include "core/app/GApplicationBrain.h"
#include "core/resources/GColor.h"
#include "core/dialogs/GDialogs.h"
#include "core/app/GDocument.h"
#include "core/objects/GMessages.h"
#include "core/dialogs/GSetOffsetDlg.h"
#include "core/foundation/GStringTable.h"
#include "core/resources/GXColor.h"
#include "core/resources/GXColorChooser.h"
#include "tests/support/KelmoraTestSupport.h"

namespace
{
using Kind = HeadlessDialog::Kind;

// The dialogs read the shipped strings of the build's top-level folder.
class DialogLogicEnvironment : public testing::Environment
{
public:
    // The folder object lives from before the first test until after the last one, so every test
    // of the program that looks up a string finds the same folder set.
    void SetUp() override { fTop.reset(new ScopedTopLevelFolder(TestTopLevelFolder())); }
    // Released here and not left to the destructor, so the folder setting ends while the test
    // program is still fully running.
    void TearDown() override { fTop.reset(); }

private:
    std::unique_ptr<ScopedTopLevelFolder> fTop;
};

// The call runs during static initialization, before the tests start, which is why no main
// function is needed for it. GoogleTest takes ownership of the environment and deletes it; the
// variable exists only to make the call happen and must not be deleted.
testing::Environment* const gDialogLogicEnvironment = testing::AddGlobalTestEnvironment(new DialogLogicEnvironment);

TEST(DialogUtilities, FindInvalidNumberCharFollowsTheRules)
{
    struct Case
    {
        const wchar_t* text;
        bool real;
        int position;
    };
    // The position is the zero-based index of the character to blame, or -1 when the text is
    // acceptable; empty text is. An E needs a digit directly before it, so "E5" gives 0 and "1.E5"
    // gives 2. A sign is taken only after the exponent letter: "12.5E-3" passes, "-5" gives 0 and
    // "1E-5+" gives 4. With real false, the point, the exponent and the sign are tested separately
    // or left out, and "1E5" already stops at 1.
    const Case cases[] = {
        {L"12.5E-3", true, -1}, {L".5", true, -1},    {L"5.", true, -1},     {L"1e+7", true, -1},
        {L"1E5", true, -1},     {L"E5", true, 0},     {L"1.E5", true, 2},    {L"1E5E", true, 3},
        {L"1e5E", true, 1},     {L"1E3.5", true, 3},  {L"1.2.3", true, 3},   {L"-5", true, 0},
        {L"+5", true, 0},       {L"1E-5+", true, 4},  {L"1x", true, 1},      {L"", true, -1},
        {L"1.5", false, -1},    {L"1E5", false, 1},   {L"1-2", false, 1},    {L"12", false, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.position, FindInvalidNumberChar(c.text, c.real)) << c.text << (c.real ? " real" : " integer");
}

TEST(DialogUtilities, RemoveInvalidNumberCharTakesOneCharacterAtATime)
{
    HeadlessDialog host;
    host.Add(5, Kind::kEntry);
    int changes = 0;
    // Counts the handler calls, so that the end of the test can show that the removals did not
    // look like typing.
    host.OnChange(5, [&] { ++changes; });
    void* window = host.GetPlatformWindow();
    cppstring out;
    // The "a" at index 1 is the first bad character, so "1a2b" becomes "12b" in both the output
    // string and the entry. The "b" stays for the next call, and true says that something was
    // removed.
    EXPECT_TRUE(RemoveInvalidNumberChar(window, 5, L"1a2b", &out, true));
    EXPECT_EQ(L"12b", out);
    EXPECT_EQ(L"12b", host.Get(5).text);
    // Both ends begin at -1, a value the query cannot leave behind unnoticed. The caret must land
    // at 1, where the "a" was, so that a person typing goes on from the same place.
    int start = -1, end = -1;
    OSGetEditSelection(window, 5, &start, &end);
    EXPECT_EQ(1, start);
    EXPECT_EQ(1, end);
    // The same string is input and output here, so the function has to be done with the text
    // before it overwrites the result. This call takes out the "b" at index 2.
    EXPECT_TRUE(RemoveInvalidNumberChar(window, 5, out, &out, true));
    EXPECT_EQ(L"12", out);
    // False means there was nothing to remove, and it is the sign for a caller that repeats the
    // call to stop.
    EXPECT_FALSE(RemoveInvalidNumberChar(window, 5, out, &out, true));
    EXPECT_EQ(L"12", out);
    // The entry was changed by the program: no change handler ran.
    EXPECT_EQ(0, changes);
}

class DialogWithDocument : public testing::Test
{
protected:
    // Reads fBrain to find the document, so fBrain must stay declared before fDocument: members
    // are initialized in the order of their declaration. The document pointer is borrowed and is
    // good only while fBrain lives.
    DialogWithDocument() : fDocument(fBrain.Get()->GetDocument()) {}
    ScopedAppBrain fBrain;
    GDocument* fDocument;
};

TEST_F(DialogWithDocument, PrecisionCombos)
{
    const cppstring automatic = S(L"IDSX_AUTOMATIC");
    struct Case
    {
        bool allowAutomatic, keepSelection, allowZero;
        cppstring select;
        cppstring firstRow;
        int active;
        cppstring selectAfter;
    };
    // The automatic row and "0" push the digits down: with both, "3" is at row 4; with "0" alone,
    // at row 3; with neither, at row 2. The third case shows that the automatic row is left out
    // when zero is not allowed, even if it was asked for. A selection with no row of its own falls
    // back to row 0 and is rewritten, as "0" becomes "1" in the fifth case. Without keepSelection
    // no row is made active and the string is left as it was.
    const Case cases[] = {
        {true, true, true, L"3", automatic, 4, L"3"},
        {false, true, true, L"3", L"0", 3, L"3"},
        {true, true, false, L"3", L"1", 2, L"3"},
        {false, true, false, automatic, L"1", 0, L"1"},
        {true, true, false, L"0", L"1", 0, L"1"},
        {true, false, true, L"3", automatic, -1, L"3"},
    };
    for (const Case& c : cases)
    {
        HeadlessDialog host;
        host.Add(7, Kind::kCombo);
        // A copy, because the function writes the selection it settled on back through the
        // pointer, and the cases are constant.
        cppstring select = c.select;
        FillPrecisionCombo(host.GetPlatformWindow(), 7, &select, c.allowAutomatic, c.keepSelection, c.allowZero);
        const std::vector<cppstring>& rows = host.Get(7).items;
        ASSERT_FALSE(rows.empty());
        EXPECT_EQ(c.firstRow, rows.front()) << c.select;
        EXPECT_EQ(S(L"IDSX_MAX_PRECISION"), rows.back());
        EXPECT_EQ(c.active, host.Get(7).activeRow) << c.select;
        EXPECT_EQ(c.selectAfter, select);
    }
}

TEST(DialogUtilities, RadioGroupsCheckOneAndClearTheOthersQuietly)
{
    HeadlessDialog host;
    // The hidden radio belongs to the same group as the three visible ones, which leaves room for
    // a state where none of 11, 12 and 13 is checked.
    host.AddHiddenRadio(1);
    int handled = 0;
    for (int id : {11, 12, 13})
    {
        host.AddRadio(id, 1);
        host.OnChange(id, [&] { ++handled; });
    }
    void* window = host.GetPlatformWindow();
    struct Case
    {
        int selected;
        bool checks[3];
    };
    // The order matters: selecting 0 comes after 13, so there is a checked radio to clear, and 11
    // is then selected from a group with none of the three checked.
    const Case cases[] = {{12, {false, true, false}}, {13, {false, false, true}}, {0, {false, false, false}},
                          {11, {true, false, false}}};
    for (const Case& c : cases)
    {
        // The result counts the radios of the list, not the ones changed, so it is 3 even when 0
        // matches none of them.
        EXPECT_EQ(3, SetRadioButtonGroup(window, {11, 12, 13}, c.selected));
        for (int i = 0; i < 3; ++i)
        {
            // Starts as the opposite of what is expected, so a query that fails to write its
            // answer fails the test.
            bool checked = !c.checks[i];
            OSGetCheck(window, 11 + i, &checked);
            EXPECT_EQ(c.checks[i], checked) << "selected " << c.selected << " radio " << 11 + i;
        }
    }
    EXPECT_EQ(0, handled);
    // The person's click does reach the handler.
    host.UserClick(12);
    EXPECT_EQ(1, handled);
}

TEST(DialogUtilities, InsertSymbolMenuNumbersItemsFromZeroAndInserts)
{
    HeadlessDialog host;
    host.Add(20, Kind::kEntry, L"ab");
    void* window = host.GetPlatformWindow();
    // An empty selection at 1 is a caret between "a" and "b". Inserting there tells a true
    // insertion apart from adding at either end.
    OSSetEditSelection(window, 20, 1, 1);
    GXPlatformDlg logic;
    logic.SetPlatformWindow(window);
    // The last argument names the entry that receives the symbol. The menu carries it as its
    // target, so the later choice needs nothing more than the item number.
    logic.PopupInsertSymbolMenu(3000, 0, 0, 20);

    const HeadlessDialog::FloatingMenu& menu = host.GetFloatingMenu();
    ASSERT_EQ(1, menu.popups);
    EXPECT_EQ(20, menu.targetID);
    const int first = GetStringIndexByKey(L"IDSX_INSERT_SYMBOL_DISPLAY01");
    const int last = GetStringIndexByKey(L"IDSX_INSERT_SYMBOL_DISPLAY_LAST");
    // The key ending in LAST marks the end and is not an item itself: the menu holds the strings
    // from first up to, but not including, last.
    ASSERT_EQ(size_t(last - first), menu.texts.size());
    EXPECT_EQ(S(L"IDSX_INSERT_SYMBOL_DISPLAY01"), menu.texts.front());

    struct Case
    {
        int item;
        int cursor;
    };
    // Item k inserts symbol 01 + k at the cursor, the cursor after it.
    for (int item : {0, 3})
    {
        // The symbols are consecutive in the string table, so item 3 is found three places after
        // symbol 01. A string inserted between them would shift the later items.
        const cppstring symbol = GetStringByIndex(uint32_t(GetStringIndexByKey(L"IDSX_INSERT_SYMBOL01") + item));
        const cppstring before = host.Get(20).text;
        // The caret is read anew for each item, since the insertion before it has moved it.
        int start = 0, end = 0;
        OSGetEditSelection(window, 20, &start, &end);
        host.ChooseFloatingMenuItem(item);
        EXPECT_EQ(before.substr(0, size_t(start)) + symbol + before.substr(size_t(start)), host.Get(20).text);
        OSGetEditSelection(window, 20, &start, &end);
        EXPECT_EQ(end, start);
        // Focus returns to the entry, so the person can go on typing after choosing from the menu.
        EXPECT_EQ(20, host.focused);
    }
    // The loop checks only that the selection is empty afterwards. The order here, symbol 01 and
    // then the fourth symbol between "a" and "b", shows that the caret stood behind the first
    // symbol and not before it.
    EXPECT_EQ(L"a" + GetStringByIndex(uint32_t(GetStringIndexByKey(L"IDSX_INSERT_SYMBOL01"))) +
                  GetStringByIndex(uint32_t(GetStringIndexByKey(L"IDSX_INSERT_SYMBOL01") + 3)) + L"b",
              host.Get(20).text);

    // A selection is replaced.
    OSSetEditSelection(window, 20, 0, 1);
    host.ChooseFloatingMenuItem(0);
    // The selection from 0 to 1 covered the "a". Just one character is compared, so this relies on
    // symbol 01 being a single character.
    EXPECT_EQ(GetStringByIndex(uint32_t(GetStringIndexByKey(L"IDSX_INSERT_SYMBOL01"))),
              host.Get(20).text.substr(0, 1));
}

TEST(DialogUtilities, FloatingMenuChoicesOfTheCalculatedColumnMenusWaitForAQuietView)
{
    HeadlessDialog host;
    host.Add(1499, Kind::kButton);
    void* window = host.GetPlatformWindow();
    // The final 0 is the target control: this menu has no entry to write into, so a choice has to
    // be passed on in another way.
    OSBuildFloatingMenu(window, {L"a", L"b"}, 3253, 0, 0, 1499, 0, 0);
    host.ChooseFloatingMenuItem(1);
    ASSERT_EQ(1u, host.calcMenuChoices.size());
    // The choice is recorded as the control and a command number, the menu's first number plus the
    // item: 3253 + 1 = 3254. It is stored for later and not carried out during the menu call.
    EXPECT_EQ(std::make_pair(1499, 3254), host.calcMenuChoices[0]);
    // Another control without a target is only reported.
    testing::internal::CaptureStdout();
    HandleFloatingMenuChoice(window, 77, 2, 0);
    EXPECT_EQ("UNKNOWN: HandleFloatingMenuChoice got unknown nControlID: 77 (nTargetCtrlID == 0)\n",
              testing::internal::GetCapturedStdout());
}

TEST_F(DialogWithDocument, ColorCombosAndButtons)
{
    struct Case
    {
        const char* what;
        bool transparent, shortList;
        int row;
        int32_t buttonColor;
        bool firstRow;
    };
    // In the full list row 0 is the custom row, so row n stands for standard color n - 1 and row
    // 47 for color 46. The transparent row comes before all others and moves them down by one,
    // which makes row 2 color 0. The short list has its own order: its row 1 is color 46 and its
    // row 5 is color 41.
    const Case cases[] = {
        {"full row 1", false, false, 1, 0, false},         {"full row 47", false, false, 47, 46, false},
        {"transparent row 0", true, false, 0, 44, true},   {"transparent row 2", true, false, 2, 0, false},
        {"short row 1", false, true, 1, 46, false},        {"short row 5", false, true, 5, 41, false},
    };
    for (const Case& c : cases)
    {
        HeadlessDialog host;
        host.Add(30, Kind::kColorCombo);
        host.Add(31, Kind::kColorButton);
        void* window = host.GetPlatformWindow();
        FillColorCombo(window, 30, c.transparent, c.shortList);
        EXPECT_EQ(size_t(c.shortList ? 6 : c.transparent ? 49 : 48), host.Get(30).items.size()) << c.what;
        // Filling makes no row active; choosing one is left to the caller, here UserSelectRow and
        // further down SelectColorInCombo.
        EXPECT_EQ(-1, host.Get(30).activeRow) << c.what;
        host.UserSelectRow(30, c.row);
        // No change handler is connected to combo 30 in this host, so the test itself calls what a
        // dialog would call after the selection.
        OnColorComboChanged(window, 30, 31, c.transparent, c.shortList);
        GColor color;
        // Begins as the wrong answer, so GetColor must write the flag in both directions, true for
        // the transparent row and false for the others.
        bool firstRow = !c.firstRow;
        EXPECT_TRUE(GetColor(window, 30, 31, &color, &firstRow));
        EXPECT_TRUE(ColorsEqual(GetStandardColor(c.buttonColor), color)) << c.what;
        EXPECT_EQ(c.firstRow, firstRow) << c.what;
    }
    // Selecting: a standard colour's row, else the custom row.
    HeadlessDialog host;
    host.Add(30, Kind::kColorCombo);
    void* window = host.GetPlatformWindow();
    FillColorCombo(window, 30, false, false);
    SelectColorInCombo(window, 30, GetStandardColor(0), false, false);
    EXPECT_EQ(1, host.Get(30).activeRow);
    // Color 1, 2, 3 equals no standard color and so has no row of its own.
    SelectColorInCombo(window, 30, GColor(1, 2, 3), false, false);
    EXPECT_EQ(0, host.Get(30).activeRow);
    EXPECT_EQ(S(L"IDSX_CUSTOM"), host.Get(30).items[0]);
}

TEST_F(DialogWithDocument, ACustomColorIsChosenFromBlackAndCancelChangesNothing)
{
    HeadlessDialog host;
    host.Add(30, Kind::kColorCombo);
    host.Add(31, Kind::kColorButton);
    void* window = host.GetPlatformWindow();
    FillColorCombo(window, 30, false, false);
    const GColor picked = GetStandardColor(5);
    std::vector<GColor> offered;
    bool accept = true;
    // The hook takes the place of the color chooser: it notes the color it was offered, puts in
    // its own and answers whether the person accepted. It holds references to local variables, so
    // it must not stay installed beyond this test.
    SetChosenColorHook([&](GColor* color) {
        offered.push_back(*color);
        *color = picked;
        return accept;
    });
    // The button gets a color other than black first. That shows that the chooser is offered black
    // and not the color the button has at the time.
    OSSetColorButtonColor(window, 31, GetStandardColor(9));
    host.UserSelectRow(30, 0);
    OnColorComboChanged(window, 30, 31, false, false);
    ASSERT_EQ(1u, offered.size());
    EXPECT_TRUE(ColorsEqual(GColor(0, 0, 0), offered[0]));
    // The picked color happens to be standard color 5, so the combo moves from the custom row to
    // that color's own row, 5 + 1 = 6.
    EXPECT_EQ(6, host.Get(30).activeRow);
    EXPECT_TRUE(ColorsEqual(picked, host.Get(31).color));

    // The installed hook reads this variable by reference, so changing it is enough to make the
    // next choice a cancel.
    accept = false;
    host.UserSelectRow(30, 0);
    OnColorComboChanged(window, 30, 31, false, false);
    SetChosenColorHook(nullptr);
    // After a cancel the combo stays on the custom row the person selected; it does not jump back
    // to row 6.
    EXPECT_EQ(0, host.Get(30).activeRow);
    EXPECT_TRUE(ColorsEqual(picked, host.Get(31).color));
}

TEST_F(DialogWithDocument, UserParameterCombosAndBrowseConstants)
{
    // The third value is the number of decimals: 2.5 with 2 is written "2.50", 9.8 with 1 is
    // "9.8". The unit follows after a space, and an empty unit leaves no space behind.
    fDocument->UserParameters = {{L"k", 2.5, 2, 1.0, true, L"N/m", 1}, {L"g", 9.8, 1, 1.0, true, L"", 1}};
    const cppstring kText = L"k = 2.50 N/m";
    const cppstring gText = L"g = 9.8";
    struct Case
    {
        std::vector<cppstring> present;
        cppstring name;
        int result;
    };
    // The result is an index into the whole list, counted after the strings already there: three
    // present strings put "k" at 3 and "g" at 4. An unknown name gives -1, but the constants are
    // appended all the same.
    const Case cases[] = {{{}, L"k", 0}, {{L"x", L"y", L"z"}, L"k", 3}, {{L"x", L"y", L"z"}, L"g", 4},
                          {{L"x"}, L"q", -1}};
    for (const Case& c : cases)
    {
        std::vector<cppstring> texts = c.present;
        EXPECT_EQ(c.result, GetMathConstantStrings(&texts, c.name)) << c.name;
        ASSERT_EQ(c.present.size() + 2, texts.size());
        EXPECT_EQ(kText, texts[c.present.size()]);
        EXPECT_EQ(gText, texts[c.present.size() + 1]);
    }
    std::vector<cppstring> texts;
    // Given a parameter instead of a name, the list shows that parameter's values in place of the
    // document's constant of the same name. The document is not changed by it: the combo below
    // still shows g as 9.8.
    EXPECT_EQ(1, GetMathConstantStrings(&texts, GUserParameter{L"g", 1.25, 2, 1.0, true, L"s", 1}));
    EXPECT_EQ(L"g = 1.25 s", texts[1]);

    // The person deletes "k" in the user-parameters dialog.
    SetEditMathConstantsDialogEditor([](std::vector<GUserParameter>* parameters) { parameters->erase(parameters->begin()); });
    ScriptedDialogs dialogs({kOK});
    HeadlessDialog host;
    host.Add(40, Kind::kCombo);
    host.Add(41, Kind::kEntry);
    int changes = 0;
    host.OnChange(40, [&] { ++changes; });
    // Asks for "k", which the edit then removes. The selection falls to the first constant left,
    // "g" at row 0, and the entry receives that constant's value.
    BrowseConstants(host.GetPlatformWindow(), 40, 41, L"k");
    SetEditMathConstantsDialogEditor(nullptr);
    ASSERT_EQ(1u, fDocument->UserParameters.size());
    // The row that opens the editor comes after the constants, so the index of a constant in the
    // document is also its row.
    EXPECT_EQ((std::vector<cppstring>{gText, S(L"IDSX_EDIT_CONSTANTS_COMBO")}), host.Get(40).items);
    EXPECT_EQ(0, host.Get(40).activeRow);
    // The entry holds the bare number, without the name and unit that the combo row shows, so that
    // it can be read back as a value.
    EXPECT_EQ(ConvertRealToString(9.8, 0, 0), host.Get(41).text);
    EXPECT_EQ(0, changes);

    // All deleted: row 0 is the edit row and the value stays empty.
    SetEditMathConstantsDialogEditor([](std::vector<GUserParameter>* parameters) { parameters->clear(); });
    // The combo still has the two rows of the first call. Ending with one row shows that it is
    // emptied before it is filled again.
    BrowseConstants(host.GetPlatformWindow(), 40, 41, L"g");
    SetEditMathConstantsDialogEditor(nullptr);
    EXPECT_EQ((std::vector<cppstring>{S(L"IDSX_EDIT_CONSTANTS_COMBO")}), host.Get(40).items);
    EXPECT_EQ(cppstring(), host.Get(41).text);
}

TEST_F(DialogWithDocument, FontButtonNamesAndTheirParts)
{
    HeadlessDialog host;
    host.Add(50, Kind::kFontButton);
    void* window = host.GetPlatformWindow();
    struct Case
    {
        // One flag for each part, in the order family, size, bold, italic, underline. A part is
        // unknown when, for instance, the texts it stands for differ in it.
        bool known[5];
        cppstring family;
        int size;
        bool bold, italic, underline;
        cppstring name;
    };
    const cppstring mixed = S(L"IDSX_LINUX_FONT_INDETERMINATE");
    // Size 0 is replaced by 10. One unknown part, bold in the third case, is enough to replace the
    // whole name by the indeterminate text.
    const Case cases[] = {
        {{true, true, true, true, true}, L"Sans", 12, true, false, true, L"Sans Bold Underline 12"},
        {{true, true, true, true, true}, L"Serif", 0, false, true, false, L"Serif Italic 10"},
        {{true, true, false, true, true}, L"Sans", 12, true, false, false, mixed},
    };
    for (const Case& c : cases)
    {
        OSSetFontButton(window, 50, c.known[0], c.family, c.known[1], c.size, c.known[2], c.bold, c.known[3],
                        c.italic, c.known[4], c.underline);
        EXPECT_EQ(c.name, host.Get(50).text);
        bool known[5] = {};
        cppstring family;
        int size = -1;
        bool bold = false, italic = false, underline = false;
        OSGetFontButton(window, 50, &known[0], &family, &known[1], &size, &known[2], &bold, &known[3], &italic,
                        &known[4], &underline);
        // The flags are compared for the indeterminate name too: although the button's text names
        // no part, the control still remembers which ones are known.
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(c.known[i], known[i]) << c.name << " part " << i;
        if (c.name != mixed)
        {
            EXPECT_EQ(c.family, family);
            EXPECT_EQ(c.size == 0 ? 10 : c.size, size);
            EXPECT_EQ(c.bold, bold);
            EXPECT_EQ(c.italic, italic);
            EXPECT_EQ(c.underline, underline);
        }
    }
    EXPECT_FALSE(host.Get(50).showSizeAndStyle);
    // A name the person picked, in lower case, still reads as bold.
    host.UserPickFont(50, L"sans bold 12");
    bool known[5] = {};
    bool bold = false;
    cppstring family;
    // Null is passed for the parts this caller does not want. Their known flags are still
    // answered, and all come back true: a picked name settles italic and underline by not
    // mentioning them.
    OSGetFontButton(window, 50, &known[0], &family, &known[1], nullptr, &known[2], &bold, &known[3], nullptr,
                    &known[4], nullptr);
    EXPECT_TRUE(bold);
    EXPECT_EQ(L"sans", family);
    for (bool k : known)
        EXPECT_TRUE(k);
}

TEST(DialogControls, UnregisteredIDsAndNullWindowsDoNothing)
{
    HeadlessDialog host;
    host.Add(1, Kind::kLabel, L"kept");
    void* window = host.GetPlatformWindow();
    cppstring text = L"preset";
    // ID 2 was never added and the next call has no window at all. In both cases the output keeps
    // what the caller put there, so a caller has to set a default first.
    OSGetControlText(window, 2, &text);
    OSGetControlText(nullptr, 1, &text);
    EXPECT_EQ(L"preset", text);
    OSSetControlText(window, 2, L"x");
    int row = -1;
    // Control 1 exists but is a label without rows, so the selection query has nothing to write.
    OSGetListSelection(window, 1, &row);
    EXPECT_EQ(-1, row);
    // Comes after the text was set on ID 2, and so also shows that writing to an unknown ID does
    // not create the control.
    EXPECT_EQ(nullptr, OSGetControlWidget(window, 2));
    EXPECT_NE(nullptr, OSGetControlWidget(window, 1));
    EXPECT_EQ(L"kept", host.Get(1).text);
}

TEST_F(DialogWithDocument, SetOffsetFillsItsControlsAndKeepsOnlyNumbers)
{
    HeadlessDialog host;
    host.Add(GSetOffsetDlg::kOffsetEditID, Kind::kEntry);
    host.Add(GSetOffsetDlg::kUnitsLabelID, Kind::kLabel, L"Run-time units");
    host.Add(kDialogOKControl, Kind::kButton);
    GSetOffsetDlg logic;
    // Connects typing to the logic as the dialog's view would; without it the OK button would not
    // follow the text.
    host.OnChange(GSetOffsetDlg::kOffsetEditID, [&] { logic.OnOffsetChanged(); });
    // The second value selects the unit label: 2 gives feet here, and 1 gives meters further down.
    GSetOffsetOptions options{0.25, 2};
    logic.Initialize(host.GetPlatformWindow(), &options);
    EXPECT_EQ(L"0.25", host.Get(GSetOffsetDlg::kOffsetEditID).text);
    EXPECT_EQ(S(L"IDSX_SENSORMAP_UNITS_FEET"), host.Get(GSetOffsetDlg::kUnitsLabelID).text);
    EXPECT_TRUE(host.Get(kDialogOKControl).enabled);

    host.UserType(GSetOffsetDlg::kOffsetEditID, L"abc");
    EXPECT_FALSE(host.Get(kDialogOKControl).enabled);
    EXPECT_DOUBLE_EQ(0.25, options.offset);
    // OnOK checks the text itself and does not rely on the button being disabled. Refusing leaves
    // the offset at 0.25.
    EXPECT_FALSE(logic.OnOK());
    host.UserType(GSetOffsetDlg::kOffsetEditID, L"1.5");
    EXPECT_TRUE(host.Get(kDialogOKControl).enabled);
    EXPECT_TRUE(logic.OnOK());
    EXPECT_DOUBLE_EQ(1.5, options.offset);

    GSetOffsetOptions meters{2.0, 1};
    GSetOffsetDlg second;
    // The controls still hold the state of the first dialog, so Initialize has to overwrite the
    // feet label.
    second.Initialize(host.GetPlatformWindow(), &meters);
    EXPECT_EQ(S(L"IDSX_SENSORMAP_UNITS_METERS"), host.Get(GSetOffsetDlg::kUnitsLabelID).text);
}

TEST(DialogLogic, AppErrorWritesItsMessageAsItIs)
{
    HeadlessDialog host;
    host.Add(GAppErrorDlg::kMessageLabelID, Kind::kLabel, L"run time");
    // The underscore in the text must survive, where a label could otherwise take it as the mark
    // of a shortcut letter. The third string is the path that the report button opens.
    SAppErrorDlgOptions options{L"Could not_read", L"Details", L"/reports/r.txt"};
    GAppErrorDlg logic;
    logic.Initialize(host.GetPlatformWindow(), &options);
    // Message and details are joined by a line break and replace the text the label had before.
    EXPECT_EQ(L"Could not_read\nDetails", host.Get(GAppErrorDlg::kMessageLabelID).text);
    std::vector<cppstring> opened;
    SetOpenURLHook([&](const cppstring& url) {
        opened.push_back(url);
        return 7;
    });
    logic.OnSendErrorReport();
    SetOpenURLHook(nullptr);
    EXPECT_EQ(std::vector<cppstring>{L"/reports/r.txt"}, opened);
    EXPECT_TRUE(logic.OnOK());
}
}   // namespace
