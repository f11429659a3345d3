// The merge rules that differ from "a differing value is undecided": groups
// under one flag, lists emptied when mixed, vector components compared by
// their kind, case-sensitive names.
#include "tests/options/OptionsTestSupport.h"

#include <functional>
#include <string>

#include "core/pageobjects/GUIAnimatedMeter.h"
#include "core/pageobjects/GUIDigitalMeter.h"
#include "core/table/GUITable.h"
#include "core/pageobjects/GUIText.h"

namespace
{
class SpecialRulesTest : public OptionsTest
{
};

// One row of the table below: a setter for the first vector of each of the two meters, and whether
// the dialog should then open with the X group decided.
struct VectorCase
{
    const char* name;
    std::function<void(GArrow&)> first;
    std::function<void(GArrow&)> second;
    bool xDecided;
};

TEST_F(SpecialRulesTest, AVectorsXComparesTheValueOfFixedOnesAndTheColumnOfBoundOnes)
{
    GDataSet* run = AddDataSet(L"Run 1");
    const uint32_t vx = AddColumn(run, L"Vx", {1, 2})->GetID();
    const uint32_t vy = AddColumn(run, L"Vy", {1, 2})->GetID();
    // Returns a setter that holds its own copy of the value, because the setter is called long
    // after this lambda has returned.
    auto fixed = [](double value) {
        return [value](GArrow& a) {
            a.fixedX = true;
            a.x = value;
        };
    };
    // A bound vector gets a fixed value as well, so the cases can show that the value is ignored
    // while the component follows a column.
    auto bound = [](uint32_t column, double value) {
        return [column, value](GArrow& a) {
            a.fixedX = false;
            a.xColumnID = column;
            a.x = value;
        };
    };
    // The kind is compared first, then what counts for that kind. Bound to Vx with 1 and 5 is
    // still decided, since the column is the same; fixed at 2 against bound with 2 is not,
    // although the values agree.
    const VectorCase cases[] = {
        {"both fixed, equal", fixed(2.0), fixed(2.0), true},
        {"both fixed, different", fixed(2.0), fixed(3.0), false},
        {"fixed and bound", fixed(2.0), bound(vx, 2.0), false},
        {"bound to one column, different values", bound(vx, 1.0), bound(vx, 5.0), true},
        {"bound to different columns", bound(vx, 1.0), bound(vy, 1.0), false},
    };
    // Two new meters are made for each case, so no setting carries over from the case before.
    // Those of earlier cases stay on the page but are not passed to the editor.
    for (const VectorCase& c : cases)
    {
        GUIAnimatedMeter* a = AddObject<GUIAnimatedMeter>(kStdTypePageAnimatedMeter);
        GUIAnimatedMeter* b = AddObject<GUIAnimatedMeter>(kStdTypePageAnimatedMeter);
        for (auto pair : {std::make_pair(a, c.first), std::make_pair(b, c.second)})
        {
            // The record is read, changed and written back whole, so the two meters differ in
            // nothing but what the case sets.
            SGUIAnimatedMeterDlgOptions record = pair.first->GetSGUIAnimatedMeterDlgOptions();
            record.vector1.vectorDefined = true;
            pair.second(record.vector1);
            pair.first->SetSGUIAnimatedMeterDlgOptions(record);
        }
        SGUIAnimatedMeterDlgOptions seen;
        // The editor stands where the user would see the dialog, and copies the merged record as
        // it is at that moment.
        SetOptionsDialogEditor<SGUIAnimatedMeterDlgOptions>([&](SGUIAnimatedMeterDlgOptions* r) { seen = *r; });
        ScriptedDialogs dialogs({-6});
        EditAnimatedMeterOptions(Page(), {a, b});
        // Entry 0 is the X group. The other five entries must stay decided in every case, because
        // a difference in X may not spill over into them.
        EXPECT_EQ(seen.vector1Apply[0], c.xDecided) << c.name;
        for (int i = 1; i < 6; ++i)
            EXPECT_TRUE(seen.vector1Apply[i]) << c.name << ": group " << i;
        EXPECT_TRUE(seen.applyPointX && seen.applyPointY) << c.name;
    }
    // The last editor refers to a record that was local to the loop body, so it is taken away
    // before another dialog of this kind can open.
    SetOptionsDialogEditor<SGUIAnimatedMeterDlgOptions>(nullptr);
}

TEST_F(SpecialRulesTest, GroupsUnderOneFlagListsAndNames)
{
    {
        SCOPED_TRACE("a meter's background colour and transparency share a flag");
        GUIDigitalMeter* a = AddObject<GUIDigitalMeter>(kStdTypePageDigitalMeter);
        GUIDigitalMeter* b = AddObject<GUIDigitalMeter>(kStdTypePageDigitalMeter);
        SGUIDigitalMeterDlgOptions record = b->GetSGUIDigitalMeterDlgOptions();
        // Only the transparency is flipped. The background colour stays equal in both meters, yet
        // the flag they share must come out undecided.
        record.transparent = !record.transparent;
        b->SetSGUIDigitalMeterDlgOptions(record);
        SGUIDigitalMeterDlgOptions seen;
        SetOptionsDialogEditor<SGUIDigitalMeterDlgOptions>([&](SGUIDigitalMeterDlgOptions* r) { seen = *r; });
        ScriptedDialogs dialogs({-6});
        EditDigitalMeterOptions(Page(), {a, b});
        SetOptionsDialogEditor<SGUIDigitalMeterDlgOptions>(nullptr);
        EXPECT_FALSE(seen.applyBackground);
        // Groups that have nothing to do with the background stay decided.
        EXPECT_TRUE(seen.applyColumn && seen.applyFontName && seen.applyAlarmValue);
    }
    {
        SCOPED_TRACE("tables showing different columns open with none chosen");
        GDataSet* run = AddDataSet(L"Run 2");
        const uint32_t t = AddColumn(run, L"Time", {0, 1})->GetID();
        const uint32_t x = AddColumn(run, L"X", {0, 1})->GetID();
        GUITable* a = AddObject<GUITable>(kStdTypePageTable);
        GUITable* b = AddObject<GUITable>(kStdTypePageTable);
        SGUITableDlgOptions record = a->GetSGUITableDlgOptions();
        // Both tables show the same two columns and differ only in their order, so a comparison
        // that ignored order would wrongly find them equal.
        record.columnIDs = {t, x};
        a->SetSGUITableDlgOptions(record);
        record.columnIDs = {x, t};
        b->SetSGUITableDlgOptions(record);
        // Makes sure that the table stores the order as given. If it sorted the list, the two
        // tables would be equal and the checks below would prove nothing.
        ASSERT_EQ(b->GetSGUITableDlgOptions().columnIDs, (std::vector<uint32_t>{x, t}));
        SGUITableDlgOptions seen;
        SetOptionsDialogEditor<SGUITableDlgOptions>([&](SGUITableDlgOptions* r) { seen = *r; });
        {
            // The inner block ends this script before the next one is made, so the two scripts are
            // never active together.
            ScriptedDialogs dialogs({-6});
            EditTableOptions(Page(), {a, b});
        }
        EXPECT_FALSE(seen.applyColumns) << "the order counts";
        EXPECT_TRUE(seen.columnIDs.empty());
        // The dialog is answered with -5 this time. The empty list it was opened with must not be
        // written to the tables, because the column group is still undecided.
        ScriptedDialogs dialogs({-5});
        EditTableOptions(Page(), {a, b});
        SetOptionsDialogEditor<SGUITableDlgOptions>(nullptr);
        EXPECT_EQ(a->GetSGUITableDlgOptions().columnIDs, (std::vector<uint32_t>{t, x})) << "kept by each table";
        EXPECT_EQ(b->GetSGUITableDlgOptions().columnIDs, (std::vector<uint32_t>{x, t}));
    }
    {
        SCOPED_TRACE("font names compare whole and case-sensitively");
        GUIText* a = AddObject<GUIText>(kStdTypePageText);
        GUIText* b = AddObject<GUIText>(kStdTypePageText);
        GUIText* c = AddObject<GUIText>(kStdTypePageText);
        // Two spellings that differ only in the first letter: a and b agree, c does not.
        for (auto pair : {std::make_pair(a, L"Serif"), std::make_pair(b, L"Serif"), std::make_pair(c, L"serif")})
        {
            SGUITextDlgOptions record = pair.first->GetSGUITextDlgOptions();
            record.fontName = pair.second;
            pair.first->SetSGUITextDlgOptions(record);
        }
        // Two dialogs open in this block, so the records are collected in a list: index 0 is the
        // pair a and b, index 1 all three texts.
        std::vector<SGUITextDlgOptions> seen;
        SetOptionsDialogEditor<SGUITextDlgOptions>([&](SGUITextDlgOptions* r) { seen.push_back(*r); });
        // One answer for each of the two calls that follow.
        ScriptedDialogs dialogs({-6, -6});
        EditTextOptions(Page(), {a, b});
        EditTextOptions(Page(), {a, b, c});
        SetOptionsDialogEditor<SGUITextDlgOptions>(nullptr);
        ASSERT_EQ(seen.size(), 2u);
        EXPECT_TRUE(seen[0].setFontName);
        EXPECT_FALSE(seen[1].setFontName) << "the third differs in case";
        // The texts differ in the font name alone, so the other groups must remain decided.
        EXPECT_TRUE(seen[1].setJustification && seen[1].setBackground && seen[1].setMakeAllTextVisible);
    }
}
}   // namespace
