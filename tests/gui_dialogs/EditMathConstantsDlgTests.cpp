// The user parameters dialog's logic on a headless host laid out as its
// view: five rows over the list, the scroll bar, Add, Delete and OK.
#include "tests/gui_dialogs/DialogGuiSupport.h"

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "core/app/GDocument.h"
#include "core/dialogs/GDialogs.h"
#include "core/dialogs/GEditMathConstantsDlg.h"
#include "core/foundation/GStringTable.h"
#include "core/foundation/GTextUtils.h"
#include "tests/support/DialogTestSupport.h"
#include "tests/support/KelmoraTestSupport.h"

namespace
{
using Kind = HeadlessDialog::Kind;
using ParamIds = GEditMathConstantsDlg;

// The defaults form a record that OK accepts, so a case needs to name only what it spoils.
// CustomName 1 leaves the units open to editing; 0 locks them.
GUserParameter UserParam(const cppstring& name, double value = 1.0, int places = 3, double increment = 1.0)
{
    GUserParameter p;
    p.Name = name;
    p.Value = value;
    p.NumPlaces = places;
    p.Increment = increment;
    p.Editable = true;
    p.CustomName = 1;
    return p;
}

class ParametersHost : public HeadlessDialog
{
public:
    ParametersHost()
    {
        // The five rows are a window onto the list. Handlers pass the row on the screen, not the
        // record's index, which also depends on how far the list is scrolled.
        for (int r = 0; r < ParamIds::kRowCount; ++r)
        {
            const ParamIds::RowControlIDs ids = ParamIds::RowIDs(r);
            Add(ids.name, Kind::kEntry);
            Add(ids.value, Kind::kEntry);
            Add(ids.units, Kind::kEntry);
            Add(ids.symbol, Kind::kButton);
            Add(ids.places, Kind::kCombo);
            Add(ids.increment, Kind::kEntry);
            Add(ids.editable, Kind::kCheck);
            Add(ids.remove, Kind::kButton, L"Delete");
            // r is captured by value, so each handler keeps its own row after the loop has moved
            // on.
            OnChange(ids.name, [this, r] { logic.OnNameChanged(r); });
            OnChange(ids.value, [this, r] { logic.OnValueChanged(r); });
            OnChange(ids.units, [this, r] { logic.OnUnitsChanged(r); });
            OnChange(ids.increment, [this, r] { logic.OnIncrementChanged(r); });
            // The one row handler that is not told its row, so the logic has to find out itself
            // which list changed.
            OnChange(ids.places, [this] { logic.OnPlacesChanged(); });
            OnChange(ids.editable, [this, r] { logic.OnEditableClicked(r); });
            OnChange(ids.remove, [this, r] { logic.OnDelete(r); });
            // Each row has its own menu number, base plus step times r, and names its own units
            // entry as the target. That keeps a chosen symbol in the row whose button was pressed.
            OnChange(ids.symbol, [this, r, ids] {
                logic.PopupInsertSymbolMenu(ParamIds::kSymbolMenuBase + ParamIds::kSymbolMenuStep * r, 0, 0, ids.units);
            });
        }
        Add(ParamIds::kScrollBarID, Kind::kScrollbar);
        Add(ParamIds::kAddButtonID, Kind::kButton, L"_Add");
        for (int id : {kDialogOKControl, kDialogCancelControl, kDialogHelpControl})
            Add(id, Kind::kButton);
        OnChange(ParamIds::kScrollBarID, [this] { logic.OnScrollBarMoved(); });
        OnChange(ParamIds::kAddButtonID, [this] { logic.OnAdd(); });
        // The dialog ends only when OnOK accepts. After a refusal it stays open, and the tests go
        // on with the same host.
        OnChange(kDialogOKControl, [this] {
            if (logic.OnOK())
                EndDialog(true);
        });
    }
    // The logic edits the caller's list itself, so changes are visible there before OK, and the
    // list has to outlive the host's use of it.
    void Open(std::vector<GUserParameter>* list) { logic.Initialize(GetPlatformWindow(), list); }
    // The person clicks into the entry and types.
    void TypeInto(int id, const cppstring& text)
    {
        SetFocus(id);
        UserType(id, text);
    }
    // OK pressed: true when the dialog ended.
    bool PressOK()
    {
        UserClick(kDialogOKControl);
        // -5 is GTK's OK response; as long as OnOK refuses, EndDialog is not called and this stays
        // false.
        return GetEndResponse() == -5;
    }

    GEditMathConstantsDlg logic;
};

class ParametersDialog : public testing::Test
{
protected:
    void Open(std::vector<GUserParameter> list)
    {
        // The list is moved into the member first, so the address given to the host stays valid
        // for the whole test.
        fList = std::move(list);
        fHost.Open(&fList);
    }
    HeadlessDialog::Control& C(int id) { return fHost.Get(id); }
    static ParamIds::RowControlIDs Row(int r) { return ParamIds::RowIDs(r); }
    std::vector<cppstring> Messages(const ScriptedDialogs& dialogs)
    {
        std::vector<cppstring> texts;
        for (const GShownDialog& shown : dialogs.Shown())
            texts.push_back(shown.text);
        return texts;
    }

    // Declared first, so it is built before the host and destroyed after it.
    ScopedAppBrain fBrain;
    ParametersHost fHost;
    std::vector<GUserParameter> fList;
};

TEST(ParameterNames, TheNameRules)
{
    struct Case
    {
        const wchar_t* name;
        bool valid;
    };
    // A name starts with a letter, accented ones included, and goes on with letters, digits or
    // underscores. A z followed by nothing but digits or underscores is refused: z1 fails, while
    // z1a and zeta pass.
    const Case cases[] = {{L"a", true},    {L"zeta", true}, {L"z1a", true},  {L"a_1", true},  {L"Mass2", true},
                          {L"\u00e9t\u00e9", true},          {L"", false},    {L"1a", false},  {L"_a", false},
                          {L"z", false},   {L"z1", false},  {L"z_1", false}, {L"a-b", false}, {L"a b", false},
                          {L"z$a", false}};
    for (const Case& c : cases)
        EXPECT_EQ(c.valid, ParamIds::IsValidConstantName(c.name)) << cppstring(c.name);
}

TEST_F(ParametersDialog, RowsShowTheListAndPiOffersOnlyItsPlaces)
{
    // Made with Editable and CustomName set like any other record, yet its row is locked except
    // for the places.
    GUserParameter pi = UserParam(S(L"IDSX_PI"), 3.14159265358979, 4);
    GUserParameter locked = UserParam(L"g", 9.8, 1, 0.1);
    locked.Editable = false;
    GUserParameter fixedUnits = UserParam(L"m", 2, 2);
    fixedUnits.Units = L"kg";
    fixedUnits.CustomName = 0;
    Open({pi, locked, fixedUnits});
    EXPECT_EQ(S(L"IDSX_PI"), C(Row(0).name).text);
    EXPECT_EQ(L"3.1416", C(Row(0).value).text);
    // The row number is the number of places, so 4 places select row 4 and ten rows cover 0 to 9.
    EXPECT_EQ(4, C(Row(0).places).activeRow);
    EXPECT_EQ(10u, C(Row(0).places).items.size());
    EXPECT_FALSE(C(Row(0).editable).visible);
    EXPECT_FALSE(C(Row(0).remove).visible);
    for (int id : {Row(0).name, Row(0).value, Row(0).units, Row(0).symbol, Row(0).increment})
        EXPECT_FALSE(C(id).enabled) << id;
    EXPECT_TRUE(C(Row(0).places).enabled);

    // Not editable: all but places, the check and Delete disabled until ticked.
    EXPECT_FALSE(C(Row(1).name).enabled);
    EXPECT_FALSE(C(Row(1).increment).enabled);
    EXPECT_TRUE(C(Row(1).editable).visible && C(Row(1).remove).visible);
    fHost.UserClick(Row(1).editable);
    EXPECT_TRUE(fList[1].Editable);
    EXPECT_TRUE(C(Row(1).name).enabled && C(Row(1).value).enabled && C(Row(1).increment).enabled);
    // Units fixed: the units and the symbol button stay disabled.
    EXPECT_EQ(L"kg", C(Row(2).units).text);
    EXPECT_TRUE(C(Row(2).name).enabled);
    EXPECT_FALSE(C(Row(2).units).enabled || C(Row(2).symbol).enabled);
    // Rows past the end show nothing; three rows, no scroll bar.
    for (int id : {Row(3).name, Row(3).value, Row(3).places, Row(3).editable, Row(4).remove})
        EXPECT_FALSE(C(id).visible) << id;
    EXPECT_FALSE(C(ParamIds::kScrollBarID).visible);
    // Pi's places change through its list.
    fHost.UserSelectRow(Row(0).places, 2);
    EXPECT_EQ(2, fList[0].NumPlaces);
    // Only the display follows the new places: 3.14159265358979 shows as 3.1416 at 4 and 3.14 at
    // 2.
    EXPECT_EQ(L"3.14", C(Row(0).value).text);
    EXPECT_TRUE(fHost.PressOK());
}

// What a row shows is rounded, so reading it back would damage the record. 2.75 at 0 places shows
// as 3, and OK must still leave 2.75.
TEST_F(ParametersDialog, UntouchedNumbersKeepTheirStoredValues)
{
    // An increment of 0.4 at 0 places and a value of 3.14159 shown at 1 place.
    Open({UserParam(L"a", 2.75, 0, 0.4), UserParam(L"b", 3.14159, 3, 0.01)});
    EXPECT_EQ(L"3", C(Row(0).value).text);
    // The increment ignores the places; at 0 places 0.4 would otherwise show as 0, a value OK
    // refuses.
    EXPECT_EQ(L"0.4", C(Row(0).increment).text);
    fHost.UserSelectRow(Row(1).places, 1);
    EXPECT_EQ(L"3.1", C(Row(1).value).text);
    EXPECT_EQ(L"0.01", C(Row(1).increment).text);
    ScriptedDialogs dialogs;
    EXPECT_TRUE(fHost.PressOK());
    EXPECT_TRUE(dialogs.Shown().empty());
    EXPECT_EQ(2.75, fList[0].Value);
    EXPECT_EQ(0.4, fList[0].Increment);
    EXPECT_EQ(3.14159, fList[1].Value);
    EXPECT_EQ(1, fList[1].NumPlaces);
    EXPECT_EQ(0.01, fList[1].Increment);
}

TEST_F(ParametersDialog, TypedNumbersAreTakenAndTextThatIsNoNumberIsRefused)
{
    Open({UserParam(L"a", 2.5), UserParam(L"b", 1)});
    fHost.TypeInto(Row(0).value, L"7.25");
    fHost.TypeInto(Row(0).increment, L"0.5");
    EXPECT_EQ(7.25, fList[0].Value);
    EXPECT_EQ(0.5, fList[0].Increment);
    // Letters over the value: the record keeps its number, and OK refuses the text.
    fHost.TypeInto(Row(1).value, L"abc");
    EXPECT_EQ(1.0, fList[1].Value);
    ScriptedDialogs dialogs;
    EXPECT_FALSE(fHost.PressOK());
    EXPECT_EQ(std::vector<cppstring>{S(L"IDSX_CONSTANT_VALUE_BAD")}, Messages(dialogs));
    // The refusal focuses the offending entry and leaves the typed text there to be corrected,
    // although the record still holds 1.
    EXPECT_EQ(Row(1).value, fHost.focused);
    EXPECT_EQ(L"abc", C(Row(1).value).text);
    fHost.TypeInto(Row(1).value, L"4");
    EXPECT_TRUE(fHost.PressOK());
    EXPECT_EQ(4.0, fList[1].Value);
}

TEST_F(ParametersDialog, OKReportsTheFirstBadRecordInOrder)
{
    struct Case
    {
        const char* what;
        std::vector<GUserParameter> list;
        std::vector<cppstring> messages;
        int failingRow;
    };
    // The expected texts are built as the messages are, with the placeholder in the string
    // replaced by the offending name.
    const cppstring bad = ReplaceAll(S(L"IDSX_CONSTANT_NAME_BAD"), S(L"IDSX_CONSTANT_NAME_BAD_SUB"), L"1a");
    const cppstring duplicate =
        ReplaceAll(S(L"IDSX_CONSTANT_DUPLICATE_NAME"), S(L"IDSX_CONSTANT_DUPLICATE_NAME_SUB"), L"a");
    // Checking ends at the first bad record, but that record can give two messages: an empty name
    // with increment 0 reports both. For a, b, a the later duplicate is blamed, row 2.
    const Case cases[] = {
        {"empty name", {UserParam(L"ok"), UserParam(L"")}, {S(L"IDSX_CONSTANT_NAME_CANNOT_BE_EMPTY")}, 1},
        {"empty name and increment 0",
         {UserParam(L"", 1, 3, 0)},
         {S(L"IDSX_CONSTANT_NAME_CANNOT_BE_EMPTY"), S(L"IDSX_CONSTANT_INCREMENT_BAD")},
         0},
        {"bad name", {UserParam(L"1a")}, {bad}, 0},
        {"increment below 0", {UserParam(L"a", 1, 3, -1)}, {S(L"IDSX_CONSTANT_INCREMENT_BAD")}, 0},
        {"value not finite",
         {UserParam(L"a", std::numeric_limits<double>::infinity())},
         {S(L"IDSX_CONSTANT_VALUE_BAD")},
         0},
        {"duplicates a, b, a", {UserParam(L"a"), UserParam(L"b"), UserParam(L"a")}, {duplicate}, 2},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // A host and a list copy for each case, so no focus, selection or edit carries over. The
        // lists fit into five rows, so a record's index is also its row.
        ParametersHost host;
        std::vector<GUserParameter> list = c.list;
        host.Open(&list);
        ScriptedDialogs dialogs;
        EXPECT_FALSE(host.PressOK());
        EXPECT_EQ(c.messages, Messages(dialogs));
        // Only a bad value sends the focus to the value entry. A bad increment, like a bad name,
        // goes to the name.
        const bool valueEntry = c.messages.front() == S(L"IDSX_CONSTANT_VALUE_BAD");
        const int focus = valueEntry ? Row(c.failingRow).value : Row(c.failingRow).name;
        EXPECT_EQ(focus, host.focused);
        EXPECT_EQ(0, host.Get(focus).selStart);
        EXPECT_EQ(int(host.Get(focus).text.size()), host.Get(focus).selEnd);
    }
    // Letters typed as the increment are read back at OK and refused; case counts in names.
    Open({UserParam(L"A"), UserParam(L"a")});
    fHost.TypeInto(Row(1).increment, L"x");
    ScriptedDialogs dialogs;
    EXPECT_FALSE(fHost.PressOK());
    EXPECT_EQ(std::vector<cppstring>{S(L"IDSX_CONSTANT_INCREMENT_BAD")}, Messages(dialogs));
    // The names A and a were never in the way: once the increment is a number, the same list
    // passes.
    fHost.TypeInto(Row(1).increment, L"2");
    EXPECT_TRUE(fHost.PressOK());
    EXPECT_EQ(2.0, fList[1].Increment);
}

TEST_F(ParametersDialog, AFailingRecordOutOfSightIsScrolledIntoRowZero)
{
    std::vector<GUserParameter> list;
    for (int i = 0; i < 10; ++i)
        list.push_back(UserParam(L"p" + ConvertLongToString(i)));
    list[7].Name = L"z1";
    Open(list);
    ScriptedDialogs dialogs;
    EXPECT_FALSE(fHost.PressOK());
    // Ten records fill five rows only up to first row 5. The failing record is still put on top at
    // 7, leaving the last two rows without a record.
    EXPECT_EQ(7, fHost.logic.GetFirstRow());
    EXPECT_EQ(L"z1", C(Row(0).name).text);
    EXPECT_EQ(Row(0).name, fHost.focused);
}

TEST_F(ParametersDialog, TheScrollBarAddAndDelete)
{
    std::vector<GUserParameter> list;
    for (int i = 0; i < 7; ++i)
        list.push_back(UserParam(L"p" + ConvertLongToString(i), i));
    Open(list);
    HeadlessDialog::Control& bar = C(ParamIds::kScrollBarID);
    EXPECT_TRUE(bar.visible);
    int min = -1, max = -1, page = -1;
    fHost.GetScrollRange(ParamIds::kScrollBarID, &min, &max, &page);
    EXPECT_EQ(0, min);
    // The maximum is the last index, not the last position: with 7 records and a page of 5 the bar
    // stops at 6 - 5 + 1 = 2.
    EXPECT_EQ(6, max);
    EXPECT_EQ(5, page);

    // What was typed before a move survives it.
    fHost.TypeInto(Row(0).name, L"first");
    fHost.UserScroll(ParamIds::kScrollBarID, 2);
    EXPECT_EQ(2, fHost.logic.GetFirstRow());
    EXPECT_EQ(L"p2", C(Row(0).name).text);
    // The rows now show other records, so the typed name has to be in the list already; the entry
    // it was typed into holds p2.
    EXPECT_EQ(L"first", fList[0].Name);

    // Add with the end shown: the new record's row is focused, in sight.
    fHost.UserClick(ParamIds::kAddButtonID);
    ASSERT_EQ(8u, fList.size());
    // Eight records put the end at 8 - 5 = 3, so the new one, index 7, sits in row 4.
    EXPECT_EQ(3, fHost.logic.GetFirstRow());
    EXPECT_EQ(Row(4).name, fHost.focused);
    EXPECT_EQ(L"", C(Row(4).name).text);
    EXPECT_EQ(L"0.000", C(Row(4).value).text);
    fHost.TypeInto(Row(4).name, L"k");
    fHost.TypeInto(Row(4).value, L"3");
    EXPECT_EQ(L"k", fList[7].Name);
    EXPECT_EQ(3.0, fList[7].Value);

    // Deleting with the end shown scrolls back one, keeping five rows filled.
    fHost.UserClick(Row(4).remove);
    EXPECT_EQ(7u, fList.size());
    // With seven records left the end is at 2 again, and row 4 shows index 6, which is p6.
    EXPECT_EQ(2, fHost.logic.GetFirstRow());
    EXPECT_TRUE(C(Row(4).name).visible);
    EXPECT_EQ(L"p6", C(Row(4).name).text);

    // Down to five: no bar; one fewer leaves the last row empty.
    fHost.UserClick(Row(0).remove);
    fHost.UserClick(Row(0).remove);
    EXPECT_EQ(5u, fList.size());
    EXPECT_FALSE(C(ParamIds::kScrollBarID).visible);
    fHost.UserClick(Row(0).remove);
    EXPECT_FALSE(C(Row(4).name).visible);
    EXPECT_TRUE(fHost.PressOK());
}

// The two ends of the list's life: no record at all is accepted by OK, and deleting the only one
// leads back to that state.
TEST_F(ParametersDialog, AnEmptyListEndsAtOnceAndAddsItsFirstRecord)
{
    Open({});
    for (int r = 0; r < ParamIds::kRowCount; ++r)
        EXPECT_FALSE(C(Row(r).name).visible);
    fHost.UserClick(ParamIds::kAddButtonID);
    ASSERT_EQ(1u, fList.size());
    EXPECT_EQ(Row(0).name, fHost.focused);
    fHost.UserClick(Row(0).remove);
    EXPECT_TRUE(fList.empty());
    ScriptedDialogs dialogs;
    EXPECT_TRUE(fHost.PressOK());
    EXPECT_TRUE(dialogs.Shown().empty());
}

TEST_F(ParametersDialog, TheSymbolButtonOfARowPopsItsOwnMenuIntoItsUnits)
{
    Open({UserParam(L"a"), UserParam(L"b"), UserParam(L"c")});
    for (int r = 0; r < 3; ++r)
    {
        fHost.UserClick(Row(r).symbol);
        // The step 99 and the units IDs from 1981 are written as numbers, so a change to the
        // constants fails here instead of passing unnoticed.
        EXPECT_EQ(ParamIds::kSymbolMenuBase + 99 * r, fHost.GetFloatingMenu().first) << r;
        EXPECT_EQ(1981 + r, fHost.GetFloatingMenu().targetID) << r;
        // Chosen before the next row's button is pressed, since the host reports one floating menu
        // at a time.
        fHost.ChooseFloatingMenuItem(2);
    }
    // Item 2 counts from zero, so it is the string two past the first symbol, and all three rows
    // must have received it.
    const cppstring symbol = GetStringByIndex(uint32_t(GetStringIndexByKey(L"IDSX_INSERT_SYMBOL01") + 2));
    for (int r = 0; r < 3; ++r)
        EXPECT_EQ(symbol, fList[size_t(r)].Units) << r;
}
}   // namespace
