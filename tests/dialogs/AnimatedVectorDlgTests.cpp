// The "Define a Vector" logic on a headless host laid out as its view: the
// vector slots of an animated display's record, their components, name,
// scale factor, colour and hiding.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "core/app/GApplicationBrain.h"
#include "core/data/GColumn.h"
#include "core/data/GDataSet.h"
#include "core/data/GDataWorld.h"
#include "core/dialogs/GAnimatedVectorDlg.h"
#include "core/dialogs/GDialogs.h"
#include "core/foundation/GStringTable.h"
#include "core/pageobjects/GUIAnimatedMeter.h"
#include "core/resources/GXColor.h"
#include "core/resources/GXColorChooser.h"
#include "tests/support/DialogTestSupport.h"
#include "tests/support/KelmoraTestSupport.h"

namespace
{
using Kind = HeadlessDialog::Kind;
using AmVector = GAnimatedVectorDlg;

// Each test prepares the record through Options(), calls Open() with a slot number, plays the user
// on fHost and reads the record again after OnOK(). The record outlives a single opening, so a
// second Open() shows what the first one stored. The host and the logic are replaced at each
// opening.
class AnimatedVectorHost : public testing::Test
{
protected:
    // A new view with its controls, as the factory makes for each opening.
    void Build()
    {
        fHost.reset(new HeadlessDialog());
        const std::pair<int, void (AmVector::*)()> combos[] = {{AmVector::kXComponentID, &AmVector::OnXComponentChanged},
                                                        {AmVector::kYComponentID, &AmVector::OnYComponentChanged}};
        for (const auto& combo : combos)
        {
            fHost->Add(combo.first, Kind::kCombo);
            auto handler = combo.second;
            // The handler reads fLogic when it runs, not when it is wired, so the controls can be
            // built before Open() creates the logic. The member pointer is captured by value
            // because the local variable ends with the loop pass.
            fHost->OnChange(combo.first, [this, handler] { (fLogic.get()->*handler)(); });
        }
        const std::pair<int, void (AmVector::*)()> entries[] = {{AmVector::kFixedXID, &AmVector::OnFixedXChanged},
                                                         {AmVector::kFixedYID, &AmVector::OnFixedYChanged},
                                                         {AmVector::kNameID, &AmVector::OnNameChanged},
                                                         {AmVector::kScaleFactorID, &AmVector::OnScaleFactorChanged}};
        for (const auto& entry : entries)
        {
            fHost->Add(entry.first, Kind::kEntry);
            auto handler = entry.second;
            fHost->OnChange(entry.first, [this, handler] { (fLogic.get()->*handler)(); });
        }
        for (int id : {int(AmVector::kFixedXLabelID), int(AmVector::kFixedYLabelID), int(AmVector::kColorLabelID)})
            fHost->Add(id, Kind::kLabel);
        fHost->Add(AmVector::kColorButtonID, Kind::kColorButton);
        fHost->OnChange(AmVector::kColorButtonID, [this] { fLogic->OnCustomColor(); });
        fHost->Add(AmVector::kColorComboID, Kind::kColorCombo);
        fHost->OnChange(AmVector::kColorComboID, [this] { fLogic->OnColorChanged(); });
        fHost->Add(AmVector::kHideID, Kind::kTriState);
        fHost->OnChange(AmVector::kHideID, [this] { fLogic->OnHideClicked(); });
        for (int id : {int(kDialogOKControl), int(kDialogCancelControl)})
            fHost->Add(id, Kind::kButton);
    }
    // The chooser hook is set through a free function and outlives a test body, while the lambda a
    // test installs refers to that test's locals. Clearing it here keeps a later test from calling
    // into a finished one.
    ~AnimatedVectorHost() override { SetChosenColorHook(nullptr); }

    GDataWorld* World() { return fBrain.Get()->GetDataWorld(); }
    // Creates the record on first use and then returns the same one, so fields set before Open()
    // are the ones the dialog shows. Resetting fOptions is how a test asks for a new default
    // record.
    SGUIAnimatedMeterDlgOptions& Options()
    {
        if (!fOptions)
            fOptions.reset(new SGUIAnimatedMeterDlgOptions());
        return *fOptions;
    }
    void Open(int number)
    {
        // Called only for its effect: fOptions must hold a record before its raw pointer goes to
        // Initialize().
        Options();
        Build();
        fLogic.reset(new AmVector());
        fLogic->Initialize(fHost->GetPlatformWindow(), fOptions.get(), number);
    }
    HeadlessDialog::Control& C(int id) { return fHost->Get(id); }
    cppstring Active(int id) { return C(id).ActiveItem(); }
    int Row(int id, const cppstring& text) { return C(id).RowOf(text); }

    // Members are destroyed in reverse order, so the logic goes before the host whose window it
    // was given, and the application brain and the folder outlast both.
    ScopedTopLevelFolder fTop{TestTopLevelFolder()};
    ScopedAppBrain fBrain;
    std::unique_ptr<HeadlessDialog> fHost;
    std::unique_ptr<AmVector> fLogic;
    std::unique_ptr<SGUIAnimatedMeterDlgOptions> fOptions;
};

TEST_F(AnimatedVectorHost, AnUnusedSlotShowsItsDefaultVectorAndOKPutsItInUse)
{
    Open(2);
    EXPECT_EQ(L"B", C(AmVector::kNameID).text);
    EXPECT_EQ(L"1", C(AmVector::kScaleFactorID).text);
    EXPECT_EQ(S(L"IDSX_FIXED_COMPONENT"), Active(AmVector::kXComponentID));
    EXPECT_EQ(S(L"IDSX_FIXED_COMPONENT"), Active(AmVector::kYComponentID));
    EXPECT_EQ(L"0", C(AmVector::kFixedXID).text);
    EXPECT_EQ(L"0", C(AmVector::kFixedYID).text);
    EXPECT_TRUE(C(AmVector::kFixedXID).enabled);
    // Row 0 of the colour list is the custom row, so standard colour n is at row n + 1, and colour
    // 2 is at row 3.
    EXPECT_EQ(1 + 2, C(AmVector::kColorComboID).activeRow) << "standard colour 2";
    EXPECT_FALSE(C(AmVector::kHideID).active);
    // Opening the dialog on an unused slot does not define the vector; the flag changes with
    // OnOK().
    EXPECT_FALSE(Options().vector2.vectorDefined);
    EXPECT_TRUE(fLogic->OnOK());
    EXPECT_TRUE(Options().vector2.vectorDefined);
    EXPECT_FALSE(Options().vector1.vectorDefined) << "only its own slot";
    EXPECT_EQ(L"B", Options().vector2.name);
}

TEST_F(AnimatedVectorHost, UntouchedNumbersKeepTheStoredValueAndEditedOnesAreRead)
{
    struct Case
    {
        int id;
        // GMob's x and y fit this type because a pointer to a base class member converts to a
        // pointer to a member of the derived GArrow.
        double GArrow::*field;
    };
    const Case cases[] = {{AmVector::kFixedXID, &GMob::x}, {AmVector::kFixedYID, &GMob::y}, {AmVector::kScaleFactorID, &GArrow::scaleFactor}};
    for (const Case& c : cases)
    {
        // A new record for each case, so nothing stored by the previous case's OK carries over.
        fOptions.reset();
        // These values have no short decimal form: 0.1 + 0.2 is not the double 0.3, and 1.0 / 3.0
        // never ends in decimals. The exact comparisons below would therefore catch a value that
        // was rounded for display and then read back from the entry.
        Options().vector1.x = 0.1 + 0.2;
        Options().vector1.y = 1.0 / 3.0;
        Options().vector1.scaleFactor = 1.0 / 3.0;
        Open(1);
        EXPECT_TRUE(fLogic->OnOK());
        EXPECT_EQ(0.1 + 0.2, Options().vector1.x);
        EXPECT_EQ(1.0 / 3.0, Options().vector1.y);
        EXPECT_EQ(1.0 / 3.0, Options().vector1.scaleFactor);
        Open(1);
        // 0.25 is exact in binary, so the typed text must give precisely this double.
        fHost->UserType(c.id, L"0.25");
        EXPECT_TRUE(fLogic->OnOK());
        EXPECT_EQ(0.25, Options().vector1.*c.field) << c.id;
    }
}

TEST_F(AnimatedVectorHost, ColumnsAndFixedValuesAreChosenInThePopups)
{
    GDataSet* run = World()->NewDataSet(L"Run 1");
    GColumn* velocity = AddNamedColumn(run, L"Velocity", {1, 2});
    Open(1);
    // Cleared so that the focus check below proves the selection moved the focus, not something
    // done while opening.
    fHost->focused = 0;
    fHost->UserSelectRow(AmVector::kXComponentID, Row(AmVector::kXComponentID, L"Velocity"));
    EXPECT_FALSE(C(AmVector::kFixedXID).enabled);
    EXPECT_FALSE(C(AmVector::kFixedXLabelID).enabled);
    EXPECT_EQ(int(AmVector::kNameID), fHost->focused);
    EXPECT_TRUE(fLogic->OnOK());
    EXPECT_FALSE(Options().vector1.fixedX);
    EXPECT_EQ(velocity->GetID(), Options().vector1.xColumnID);

    // A plain OK keeps the column, looked up again by its popup text.
    Open(1);
    EXPECT_EQ(L"Velocity", Active(AmVector::kXComponentID));
    EXPECT_TRUE(fLogic->OnOK());
    EXPECT_EQ(velocity->GetID(), Options().vector1.xColumnID);

    // Fixed again: the entry that was a column's is empty, and so NaN.
    Open(1);
    EXPECT_EQ(L"", C(AmVector::kFixedXID).text);
    fHost->UserSelectRow(AmVector::kXComponentID, Row(AmVector::kXComponentID, S(L"IDSX_FIXED_COMPONENT")));
    EXPECT_TRUE(C(AmVector::kFixedXID).enabled);
    EXPECT_TRUE(fLogic->OnOK());
    EXPECT_TRUE(Options().vector1.fixedX);
    // NaN is unequal even to itself, so an equality check could not pass here.
    EXPECT_TRUE(std::isnan(Options().vector1.x));
    // Going back to a fixed value also drops the link to the column; ID 0 means no column.
    EXPECT_EQ(0u, Options().vector1.xColumnID);
}

TEST_F(AnimatedVectorHost, AComponentWhoseColumnIsGoneBecomesNotANumberWithNoColumn)
{
    Options().vector3.fixedY = false;
    // No data set was added in this test, so this ID finds no column. The popup falls back to the
    // fixed row while the value entry stays empty and disabled, and OK then turns the component
    // into a fixed NaN.
    Options().vector3.yColumnID = 424242;
    Open(3);
    EXPECT_EQ(S(L"IDSX_FIXED_COMPONENT"), Active(AmVector::kYComponentID));
    EXPECT_EQ(L"", C(AmVector::kFixedYID).text);
    EXPECT_FALSE(C(AmVector::kFixedYID).enabled);
    EXPECT_TRUE(fLogic->OnOK());
    EXPECT_TRUE(Options().vector3.fixedY);
    EXPECT_TRUE(std::isnan(Options().vector3.y));
    EXPECT_EQ(0u, Options().vector3.yColumnID);
}

TEST_F(AnimatedVectorHost, TheNameIsStoredAsTypedEmptyIncluded)
{
    // The spaces around the first name must survive, and the empty name must not be replaced by
    // the slot's default one.
    for (const cppstring& name : {cppstring(L"  Force 1 "), cppstring()})
    {
        Open(1);
        fHost->UserType(AmVector::kNameID, name);
        EXPECT_TRUE(fLogic->OnOK());
        EXPECT_EQ(name, Options().vector1.name);
    }
}

TEST_F(AnimatedVectorHost, CancelLeavesTheSlotAndItsFlagsAsTheyWere)
{
    GDataSet* run = World()->NewDataSet(L"Run 1");
    AddNamedColumn(run, L"Velocity", {1, 2});
    Options().vector1Apply[AmVector::kFlagX] = false;
    Options().vector1Apply[AmVector::kFlagName] = false;
    Open(1);
    EXPECT_EQ(L"<none>", Active(AmVector::kXComponentID));
    EXPECT_EQ(L"", C(AmVector::kNameID).text);
    // A copy, not a reference, so it still holds the old values when the record is compared below.
    const GArrow before = Options().vector1;
    fHost->UserSelectRow(AmVector::kXComponentID, Row(AmVector::kXComponentID, L"Velocity"));
    fHost->UserType(AmVector::kNameID, L"gone");
    fHost->UserClick(AmVector::kHideID);
    // OnOK() has not run, so none of the three edits may be in the record. From here until the
    // next Open() no control may be operated, because the handlers would go through an empty
    // fLogic.
    fLogic.reset();   // the view ends with Cancel
    EXPECT_FALSE(Options().vector1Apply[AmVector::kFlagX]);
    EXPECT_FALSE(Options().vector1Apply[AmVector::kFlagName]);
    EXPECT_EQ(before.name, Options().vector1.name);
    EXPECT_EQ(before.xColumnID, Options().vector1.xColumnID);
    EXPECT_FALSE(Options().vector1.vectorDefined);
    EXPECT_FALSE(Options().vector1.hidden);

    // Undecided parts left alone stay undecided through OK.
    Open(1);
    EXPECT_TRUE(fLogic->OnOK());
    EXPECT_FALSE(Options().vector1Apply[AmVector::kFlagX]);
    EXPECT_FALSE(Options().vector1Apply[AmVector::kFlagName]);
    // The entry was blank, yet the stored name is not overwritten with an empty one, because its
    // flag is still clear.
    EXPECT_EQ(before.name, Options().vector1.name);
}

TEST_F(AnimatedVectorHost, ColoursComeFromTheListOrTheChooserAndACancelledChooserChangesNothing)
{
    bool answer = false;
    // Each channel has a different value, so channels swapped on the way would show up in the
    // comparison.
    const GColor custom(0x0102, 0x0304, 0x0506, 0xFFFF, 0);
    // The hook writes its colour even when it answers false, which shows that the dialog ignores
    // the result of a cancelled chooser. It reads answer by reference, so setting that variable
    // later turns the same hook into a confirmed choice.
    SetChosenColorHook([&](GColor* color) {
        *color = custom;
        return answer;
    });
    Options().vector1Apply[AmVector::kFlagColor] = false;
    Open(1);
    EXPECT_EQ(-1, C(AmVector::kColorComboID).activeRow);
    // Picking the custom row opens the chooser. As it is cancelled, the list must return to no
    // active row instead of staying at row 0.
    fHost->UserSelectRow(AmVector::kColorComboID, 0);
    EXPECT_EQ(-1, C(AmVector::kColorComboID).activeRow);
    fHost->UserClick(AmVector::kColorButtonID);
    EXPECT_TRUE(fLogic->OnOK());
    EXPECT_FALSE(Options().vector1Apply[AmVector::kFlagColor]);

    Open(1);
    // Row 8 is standard colour 7; deciding a colour this way also sets the apply flag that was
    // clear.
    fHost->UserSelectRow(AmVector::kColorComboID, 1 + 7);
    EXPECT_TRUE(fLogic->OnOK());
    EXPECT_TRUE(Options().vector1Apply[AmVector::kFlagColor]);
    EXPECT_TRUE(ColorsEqual(GetStandardColor(7), Options().vector1.color));

    answer = true;
    Open(1);
    fHost->UserSelectRow(AmVector::kColorComboID, 0);
    EXPECT_EQ(0, C(AmVector::kColorComboID).activeRow);
    EXPECT_TRUE(fLogic->OnOK());
    EXPECT_TRUE(ColorsEqual(custom, Options().vector1.color));
    Open(1);
    EXPECT_EQ(0, C(AmVector::kColorComboID).activeRow) << "a colour of no standard one: the custom row";
    EXPECT_TRUE(ColorsEqual(custom, C(AmVector::kColorButtonID).color));
}
}   // namespace
