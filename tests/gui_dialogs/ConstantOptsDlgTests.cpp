// The parameter control options dialog's logic on a headless host laid out
// as its view, over the document's user parameters; its "User
// Parameters..." button runs the real parameters view.
#include "tests/gui_dialogs/DialogGuiSupport.h"

#include <vector>

#include "core/app/GApplicationBrain.h"
#include "core/app/GDocument.h"
#include "core/dialogs/GConstantOptsDlg.h"
#include "core/dialogs/GDialogs.h"
#include "core/dialogs/GEditMathConstantsDlg.h"
#include "core/foundation/GStringTable.h"
#include "core/pageobjects/GUIConstant.h"
#include "core/resources/GXColor.h"
#include "core/resources/GXColorChooser.h"
#include "tests/support/DialogTestSupport.h"
#include "tests/support/KelmoraTestSupport.h"

namespace
{
using Kind = HeadlessDialog::Kind;
using ControlIds = GConstantOptsDlg;

// The value and its number of places are independent: 1.0 / 3.0 with one place still holds the
// full double, which the tests on exact numbers rely on.
GUserParameter NamedParameter(const cppstring& name, double value, int places, double increment, bool editable = true)
{
    GUserParameter p;
    p.Name = name;
    p.Value = value;
    p.NumPlaces = places;
    p.Increment = increment;
    p.Editable = editable;
    return p;
}

// Stands in for the real view: it offers the same control IDs and passes each change on to the
// logic's handler. The logic works on the controls through the platform window, so a test must
// call Initialize with that window before it uses any control.
class ControlOptionsHost : public HeadlessDialog
{
public:
    ControlOptionsHost()
    {
        Add(ControlIds::kParameterComboID, Kind::kCombo);
        Add(ControlIds::kEditParametersButtonID, Kind::kButton, L"_User Parameters...");
        Add(ControlIds::kValueEntryID, Kind::kEntry);
        Add(ControlIds::kPlacesComboID, Kind::kCombo);
        Add(ControlIds::kIncrementEntryID, Kind::kEntry);
        Add(ControlIds::kFontButtonID, Kind::kFontButton);
        Add(ControlIds::kTextColorButtonID, Kind::kColorButton);
        Add(ControlIds::kTextColorComboID, Kind::kColorCombo);
        Add(ControlIds::kBackgroundButtonID, Kind::kColorButton);
        Add(ControlIds::kBackgroundComboID, Kind::kColorCombo);
        for (int id : {kDialogOKControl, kDialogCancelControl, kDialogHelpControl})
            Add(id, Kind::kButton);
        // The handlers capture this, so a host must stay where it was built: handlers in a copy
        // would still call the first object's logic.
        OnChange(ControlIds::kParameterComboID, [this] { logic.OnConstantCombo(); });
        OnChange(ControlIds::kEditParametersButtonID, [this] { logic.OnEditConstants(); });
        OnChange(ControlIds::kValueEntryID, [this] { logic.OnValueEdit(); });
        OnChange(ControlIds::kPlacesComboID, [this] { logic.OnPlacesCombo(); });
        OnChange(ControlIds::kIncrementEntryID, [this] { logic.OnIncrementEdit(); });
        OnChange(ControlIds::kTextColorButtonID, [this] { logic.OnTextColorButton(); });
        OnChange(ControlIds::kTextColorComboID, [this] { logic.OnTextColorCombo(); });
        OnChange(ControlIds::kBackgroundButtonID, [this] { logic.OnBackgroundColorButton(); });
        OnChange(ControlIds::kBackgroundComboID, [this] { logic.OnBackgroundColorCombo(); });
        // The dialog ends only when the logic accepts the input. After a refusal it stays open,
        // and the test can look at the focus and the messages.
        OnChange(kDialogOKControl, [this] {
            if (logic.OnOK())
                EndDialog(true);
        });
    }
    // True when the click ended the dialog with -5, GTK's OK response; a refused OK gives false.
    // Use a fresh host for each attempt, as the tests with several cases do.
    bool PressOK()
    {
        UserClick(kDialogOKControl);
        return GetEndResponse() == -5;
    }
    GConstantOptsDlg logic;
};

// The document holds three parameters whose order the tests count on: row 0 is "a", row 1 is
// "third" and row 2 is "fixed", which is not editable. Unless a test changes the options, the
// dialog is bound to "third".
class ControlOptionsDialog : public testing::Test
{
protected:
    ControlOptionsDialog() : fDocument(fBrain.Get()->GetDocument())
    {
        fDocument->UserParameters = {NamedParameter(L"a", 2.5, 1, 0.5), NamedParameter(L"third", 1.0 / 3.0, 1, 0.01),
                                     NamedParameter(L"fixed", 4, 2, 1, false)};
        // Starts the count at zero, so that a test can compare the number of undo steps directly
        // with what its dialog did.
        fBrain.Get()->ClearUndoHistory();
        fOptions.name = L"third";
    }
    // Both hooks are set through free functions and are not tied to the fixture. A script left
    // behind could run in a later test, with references to locals that are gone.
    ~ControlOptionsDialog() override
    {
        SetChosenColorHook(nullptr);
        SetNextDialogViewScript(nullptr);
    }
    // Kept out of the constructor so that a test can change fOptions or the document first. The
    // logic receives the address of fOptions, and the tests read the results of OK from there.
    void Open() { fHost.logic.Initialize(fHost.GetPlatformWindow(), &fOptions); }
    HeadlessDialog::Control& C(int id) { return fHost.Get(id); }
    // Keeps the order in which the boxes were shown, so comparing with the expected list checks
    // the order as well as the wording.
    std::vector<cppstring> Messages(const ScriptedDialogs& dialogs)
    {
        std::vector<cppstring> texts;
        for (const GShownDialog& shown : dialogs.Shown())
            texts.push_back(shown.text);
        return texts;
    }

    ScopedAppBrain fBrain;
    GDocument* fDocument;
    ControlOptionsHost fHost;
    SGUIConstantDlgOptions fOptions;
};

TEST_F(ControlOptionsDialog, AnUntouchedOKKeepsTheExactNumbersAndRecordsNoStep)
{
    for (const wchar_t* name : {L"a", L"third"})
    {
        SCOPED_TRACE(cppstring(name));
        // Each name gets its own host, so the second pass starts with fresh controls and no
        // earlier response.
        ControlOptionsHost host;
        fOptions.name = name;
        host.logic.Initialize(host.GetPlatformWindow(), &fOptions);
        const HeadlessDialog::Control& combo = host.Get(ControlIds::kParameterComboID);
        ASSERT_EQ(3u, combo.items.size());
        // The rows follow the document's order, so the expected row is the parameter's index
        // there.
        EXPECT_EQ(cppstring(name) == L"a" ? 0 : 1, combo.activeRow);
        if (cppstring(name) == L"third")
        {
            // The entry shows twelve digits, fewer than the double holds. Reading this text back
            // at OK would change the stored value slightly, so an untouched entry must not be
            // written back.
            EXPECT_EQ(L"0.333333333333", host.Get(ControlIds::kValueEntryID).text);
            // The general form: 0.01 at one place is not cut to "0.0".
            EXPECT_EQ(L"0.01", host.Get(ControlIds::kIncrementEntryID).text);
        }
        // The row number is the number of places itself: one place is row 1.
        EXPECT_EQ(1, host.Get(ControlIds::kPlacesComboID).activeRow);
        ScriptedDialogs dialogs;
        EXPECT_TRUE(host.PressOK());
        EXPECT_TRUE(dialogs.Shown().empty());
        EXPECT_EQ(0u, fBrain.Get()->GetUndoCount()) << "no parameter step";
        // Exact comparison on purpose: a tolerance would hide the small loss that comes from a
        // trip through the entry's text.
        EXPECT_EQ(1.0 / 3.0, fDocument->UserParameters[1].Value);
        EXPECT_EQ(0.01, fDocument->UserParameters[1].Increment);
        EXPECT_EQ(cppstring(name), fOptions.name);
        EXPECT_TRUE(fOptions.applyName);
    }
}

TEST_F(ControlOptionsDialog, AnEditedValueIsOneStepInTheDocument)
{
    Open();
    // The value and the places are changed separately, but OK must record them as a single undo
    // step. With 0.75 typed and row 3 chosen, the list's text for the parameter contains "0.750".
    fHost.UserType(ControlIds::kValueEntryID, L"0.75");
    fHost.UserSelectRow(ControlIds::kPlacesComboID, 3);
    // The parameter's row shows the value being edited.
    EXPECT_NE(cppstring::npos, C(ControlIds::kParameterComboID).items[1].find(L"0.750"));
    EXPECT_TRUE(fHost.PressOK());
    EXPECT_EQ(1u, fBrain.Get()->GetUndoCount());
    EXPECT_NE(cppstring::npos, fBrain.Get()->GetUndoMenuText().find(S(L"IDSX_MATH_CONSTANTS_CHANGED")));
    EXPECT_EQ(0.75, fDocument->UserParameters[1].Value);
    EXPECT_EQ(3, fDocument->UserParameters[1].NumPlaces);
    // The increment was not touched, so it must come through the step unchanged even though it
    // belongs to the same parameter.
    EXPECT_EQ(0.01, fDocument->UserParameters[1].Increment);
}

TEST_F(ControlOptionsDialog, TextThatIsNoNumberIsRefusedAtOK)
{
    struct Case
    {
        // Null leaves the entry as it was loaded, while an empty string is really typed and must
        // be refused. The same holds for the increment.
        const wchar_t* value;
        const wchar_t* increment;
        std::vector<const wchar_t*> keys;
        int focus;
    };
    // An increment has to be a number above zero: 0, -1 and empty text are all refused. In the
    // last case both entries are bad, so both messages appear, value first, and the focus ends in
    // the increment, the later of the two.
    const Case cases[] = {
        {L"abc", nullptr, {L"IDSX_CONSTANT_CONTROL_VALUE_BAD"}, ControlIds::kValueEntryID},
        {nullptr, L"0", {L"IDSX_CONSTANT_CONTROL_INCREMENT_BAD"}, ControlIds::kIncrementEntryID},
        {nullptr, L"", {L"IDSX_CONSTANT_CONTROL_INCREMENT_BAD"}, ControlIds::kIncrementEntryID},
        {L"", L"-1",
         {L"IDSX_CONSTANT_CONTROL_VALUE_BAD", L"IDSX_CONSTANT_CONTROL_INCREMENT_BAD"},
         ControlIds::kIncrementEntryID},
    };
    for (const Case& c : cases)
    {
        ControlOptionsHost host;
        host.logic.Initialize(host.GetPlatformWindow(), &fOptions);
        if (c.value != nullptr)
            host.UserType(ControlIds::kValueEntryID, c.value);
        if (c.increment != nullptr)
            host.UserType(ControlIds::kIncrementEntryID, c.increment);
        ScriptedDialogs dialogs;
        EXPECT_FALSE(host.PressOK());
        EXPECT_EQ(ShippedTexts(c.keys), Messages(dialogs));
        EXPECT_EQ(c.focus, host.focused);
        // A refused OK must leave no undo step behind, even where just one of the two entries was
        // bad.
        EXPECT_EQ(0u, fBrain.Get()->GetUndoCount());
    }
}

TEST_F(ControlOptionsDialog, ANotEditableParameterChangesOnlyItsPlaces)
{
    fOptions.name = L"fixed";
    Open();
    EXPECT_FALSE(C(ControlIds::kValueEntryID).enabled);
    EXPECT_FALSE(C(ControlIds::kIncrementEntryID).enabled);
    EXPECT_TRUE(C(ControlIds::kPlacesComboID).enabled);
    // Row 0 stands for no decimal places, so the parameter goes from 2 places to 0. Even a
    // parameter that is locked for editing records this as an undo step.
    fHost.UserSelectRow(ControlIds::kPlacesComboID, 0);
    EXPECT_TRUE(fHost.PressOK());
    EXPECT_EQ(0, fDocument->UserParameters[2].NumPlaces);
    EXPECT_EQ(1u, fBrain.Get()->GetUndoCount());
}

TEST_F(ControlOptionsDialog, ChoosingAnotherParameterLoadsItAndBindsTheControls)
{
    // With the flag off and no name, the dialog has no parameter to show: no row is chosen, the
    // value is empty, and both the value and the places are disabled.
    fOptions.applyName = false;
    fOptions.name.clear();
    Open();
    EXPECT_EQ(-1, C(ControlIds::kParameterComboID).activeRow);
    EXPECT_EQ(L"", C(ControlIds::kValueEntryID).text);
    EXPECT_FALSE(C(ControlIds::kValueEntryID).enabled || C(ControlIds::kPlacesComboID).enabled);
    // Choosing a row loads that parameter and enables its entry. OK then turns the name flag on
    // and stores the chosen name, which binds the options to "a".
    fHost.UserSelectRow(ControlIds::kParameterComboID, 0);
    EXPECT_EQ(L"2.5", C(ControlIds::kValueEntryID).text);
    EXPECT_TRUE(C(ControlIds::kValueEntryID).enabled);
    EXPECT_TRUE(fHost.PressOK());
    EXPECT_TRUE(fOptions.applyName);
    EXPECT_EQ(L"a", fOptions.name);
}

TEST_F(ControlOptionsDialog, AParameterThatIsGoneOrAnEmptyListLeavesTheControlsTheirOwn)
{
    fOptions.name = L"gone";
    Open();
    EXPECT_EQ(-1, C(ControlIds::kParameterComboID).activeRow);
    // A name that matches no parameter gives "0" here, unlike the empty text shown when no name
    // applies at all.
    EXPECT_EQ(L"0", C(ControlIds::kValueEntryID).text);
    EXPECT_TRUE(fHost.PressOK());
    // OK is accepted, but the flag goes off while the old name stays in the options. Code that
    // reads the result must look at the flag before the name.
    EXPECT_FALSE(fOptions.applyName);
    EXPECT_EQ(L"gone", fOptions.name);
    EXPECT_EQ(0u, fBrain.Get()->GetUndoCount());

    fDocument->UserParameters.clear();
    // The first OK turned the flag off, so it is set again to show that an empty list turns it off
    // too. A new host is needed because the other one was filled while the document still had
    // parameters.
    fOptions.applyName = true;
    ControlOptionsHost empty;
    empty.logic.Initialize(empty.GetPlatformWindow(), &fOptions);
    EXPECT_TRUE(empty.Get(ControlIds::kParameterComboID).items.empty());
    EXPECT_TRUE(empty.PressOK());
    EXPECT_FALSE(fOptions.applyName);
    EXPECT_TRUE(fDocument->UserParameters.empty());
}

TEST_F(ControlOptionsDialog, TheTransparentRowAndACancelledChooser)
{
    // With both flags off the combos open without a row, so a flag found on after OK must come
    // from a choice made in this test.
    fOptions.applyBackground = false;
    fOptions.applyTextColor = false;
    Open();
    EXPECT_EQ(-1, C(ControlIds::kBackgroundComboID).activeRow);
    // The first row means transparent. It also gives the button a colour, the standard one at
    // index 44, and OK stores that colour together with the transparent flag.
    fHost.UserSelectRow(ControlIds::kBackgroundComboID, 0);
    GColor shown;
    fHost.GetColorButtonColor(ControlIds::kBackgroundButtonID, &shown);
    const GColor grey = GetStandardColor(44);
    EXPECT_EQ(grey.red, shown.red);
    EXPECT_EQ(grey.green, shown.green);
    EXPECT_EQ(grey.blue, shown.blue);
    // A cancelled chooser sets no flag.
    SetChosenColorHook([](GColor*) { return false; });
    fHost.UserClick(ControlIds::kTextColorButtonID);
    EXPECT_FALSE(fOptions.applyTextColor);
    EXPECT_TRUE(fHost.PressOK());
    EXPECT_TRUE(fOptions.applyBackground);
    EXPECT_TRUE(fOptions.transparent);
    EXPECT_EQ(grey.red, fOptions.backgroundColor.red);
    EXPECT_FALSE(fOptions.applyTextColor);
}

// The host is headless, but its button opens the real parameters view, which the script below
// operates. The script has to be set before the click, because the click returns only after that
// view has closed.
TEST_F(ControlOptionsDialog, UserParametersStartsFromTheShownValuesAndStoresAtOnce)
{
    Open();
    fHost.UserType(ControlIds::kValueEntryID, L"0.5");
    std::string seen;
    // The person renames "third" to "k" with the value 3 and presses OK.
    SetNextDialogViewScript([&](LXDialog& view) {
        // Rows count from zero, so row 1 is "third". Its value is read before anything is typed,
        // to catch what was handed over from this dialog's entry.
        const auto row1 = GEditMathConstantsDlg::RowIDs(1);
        seen = ReadText(view, row1.value);
        auto type = [&](int id, const char* text) {
            FindControl(view, id)->grab_focus();
            Type(view, id, text);
        };
        type(row1.name, "k");
        type(row1.value, "3");
        EndWithOK(view);
    });
    fHost.UserClick(ControlIds::kEditParametersButtonID);
    EXPECT_EQ("0.5", seen) << "the parameters dialog shows the value typed here";
    // The step exists before this dialog's own OK is pressed: the parameters dialog stores its
    // result when it closes with OK.
    EXPECT_EQ(1u, fBrain.Get()->GetUndoCount());
    ASSERT_EQ(3u, fDocument->UserParameters.size());
    // The renamed parameter is gone by its old name: the first one is shown.
    EXPECT_EQ(L"k", fDocument->UserParameters[1].Name);
    EXPECT_EQ(L"a", fHost.logic.GetCurrentParameter().Name);
    EXPECT_EQ(0, C(ControlIds::kParameterComboID).activeRow);
    // Cancel afterwards keeps what the parameters dialog stored.
    fHost.UserClick(kDialogCancelControl);
    // The 3 typed in the parameters dialog is still in the document, so Cancel here takes back
    // nothing that was stored there.
    EXPECT_EQ(3.0, fDocument->UserParameters[1].Value);
}
}   // namespace
