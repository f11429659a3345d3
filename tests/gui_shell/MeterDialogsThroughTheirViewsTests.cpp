// The meters' and the animated display's options reached as a person
// reaches them, in a document opened from its file: a double click on the
// meter and the Options menu's items, each worked through the real view's
// controls and closed by its own buttons (the point and vector dialogs by
// their buttons in the display's dialog).
#include "tests/gui_shell/CanvasTestSupport.h"

#include <string>
#include <vector>

#include "core/data/GColumn.h"
#include "core/data/GDataSet.h"
#include "core/data/GDataWorld.h"
#include "core/dialogs/GAnimatedMeterOptionsDlg.h"
#include "core/dialogs/GAnimatedPointDlg.h"
#include "core/dialogs/GAnimatedVectorDlg.h"
#include "core/dialogs/GDialogs.h"
#include "core/dialogs/GDigitalMeterOptionsDlg.h"
#include "core/dialogs/GThermometerOptionsDlg.h"
#include "core/objects/GMessenger.h"
#include "core/pageobjects/GUIAnimatedMeter.h"
#include "core/pageobjects/GUIDigitalMeter.h"
#include "core/pageobjects/GUIMeter.h"
#include "core/pageobjects/GUIThermometer.h"

namespace
{
// Builds a document holding a digital meter, a thermometer and an animated display, saves and
// reopens it, then works their options dialogs through real clicks and menu choices. Each test
// installs a script for the next dialog, triggers that dialog, and checks the meter, the undo
// count and the log of dialogs shown. The first half of a test presses OK and expects one undo
// step; the second half reopens the dialog from the menu, presses Cancel and expects a
// byte-identical saved document. The scripts must be installed before the action that opens their
// dialog.
class MeterDialogViews : public CanvasTest
{
protected:
    MeterDialogViews()
    {
        UseMenuManager();
        GDataSet* run = fBrain.Get()->GetDataWorld()->NewDataSet(L"Run 1");
        AddNamedColumn(run, L"Time", {0, 1, 2});
        GColumn* temperature = AddNamedColumn(run, L"Temperature", {20, 21, 22.5});
        AddNamedColumn(run, L"Pressure", {101, 102, 103});
        AddNamedColumn(run, L"X", {1, 2, 3});
        AddNamedColumn(run, L"Y", {2, 4, 6});
        // The three rectangles do not overlap (0.5 to 2.5, 3.0 to 4.0 and 5.0 to 8.0 across), so a
        // click on the middle of one meter cannot land on another.
        const struct
        {
            int type;
            GRealRect bounds;
        } meters[] = {{kStdTypePageDigitalMeter, GRealRect(0.5, 0.5, 2.5, 1.5)},
                      {kStdTypePageThermometer, GRealRect(3.0, 0.5, 4.0, 3.5)},
                      {kStdTypePageAnimatedMeter, GRealRect(5.0, 0.5, 8.0, 3.5)}};
        for (const auto& m : meters)
        {
            auto* object = dynamic_cast<GUIObject*>(CreateUIObjectByType(m.type, Page()));
            // A constructor cannot use the fatal ASSERT macros, which return from the function, so
            // a failed creation is reported here and the loop moves on.
            EXPECT_NE(nullptr, object) << m.type;
            if (object == nullptr)
                continue;
            Page()->AppendChild(object);
            object->SetXBounds(m.bounds);
            if (auto* meter = dynamic_cast<GUIMeter*>(object))
                meter->SetColumnID(temperature->GetID());
            if (auto* animated = dynamic_cast<GUIAnimatedMeter*>(object))
            {
                // The field is written directly, so the scaling is recomputed by hand. The -10 is
                // a start value that the test's typed -20 must visibly replace.
                animated->m_hMin = -10.0;
                animated->ComputeScaling();
            }
        }
        Page()->XInvalidateAllObjects();
        UntilRedrawn();
        // The tests look their meters up again by type after this reopening, so they work on what
        // the file gave back and not on the objects built above.
        EXPECT_TRUE(ReopenFromFile(fFiles.Path() + "meters.cmbl"));
        // History and dialog log both start empty, which lets the tests state exact counts: one
        // undo step means one accepted dialog.
        fBrain.Get()->ClearUndoHistory();
        ClearShownDialogLog();
    }
    // Gives null when the active page holds none or several of the type, or when the object is of
    // another class, so one null check in the test covers all three.
    template <class T> T* Only(int type) const
    {
        const std::vector<uint32_t> ids = fBrain.Get()->GetActivePage()->GetDescendantIDsOfType(type);
        return ids.size() == 1 ? dynamic_cast<T*>(FindObjectByID(ids[0])) : nullptr;
    }
    // Run 1 must exist, as its lookup is used unchecked; a missing column gives 0.
    uint32_t ColumnID(const wchar_t* name) const
    {
        GColumn* column = fBrain.Get()->GetDataWorld()->GetDataSet(L"Run 1")->FindColumnByName(name);
        return column != nullptr ? column->GetID() : 0;
    }
    // A meter without a column gives an empty name, so a comparison fails with a message where a
    // null column would crash.
    static cppstring ColumnName(GUIMeter* meter)
    {
        GColumn* column = meter->GetColumn();
        return column != nullptr ? column->GetName() : cppstring();
    }
    // A click on the object, the double-click time let pass.
    void Select(GUIObject* object)
    {
        ClickAt(Middle(object));
        UntilClickDelivered();
        // A fatal failure here leaves only this helper; the calling test runs on.
        ASSERT_TRUE(object->IsSelected());
    }
    static void Pick(LXDialog& view, int id, const char* text)
    {
        auto* combo = ControlOf<Gtk::ComboBoxText>(view, id);
        // Returns before the null combo is used, but the rest of the dialog script still runs, so
        // its closing button is still clicked.
        ASSERT_NE(nullptr, combo);
        combo->set_active_text(text);
    }
    // Kinds come in log order, so a comparison checks which dialogs were shown, how many and in
    // what sequence.
    static std::vector<std::string> KindsMet()
    {
        std::vector<std::string> kinds;
        for (const GShownDialog& shown : GetShownDialogLog())
            kinds.push_back(ConvertWideToUTF8(shown.kind));
        return kinds;
    }
    uint32_t Undos() const { return fBrain.Get()->GetUndoCount(); }

    TempFolder fFiles;
};

TEST_F(MeterDialogViews, ADoubleClickOnADigitalMeterChangesItsColumnAndTextColour)
{
    auto* meter = Only<GUIDigitalMeter>(kStdTypePageDigitalMeter);
    ASSERT_NE(nullptr, meter);
    // The click on the box toggles it, so the later expectation of true holds only if it starts
    // false.
    ASSERT_FALSE(meter->GetSGUIDigitalMeterDlgOptions().blackText);
    std::string title;
    // The script captures the title by reference; an empty title afterwards would show that no
    // dialog ran it.
    SetNextDialogViewScript([&](LXDialog& view) {
        title = view.get_title();
        Pick(view, GDigitalMeterOptionsDlg::kColumnID, "Pressure");
        Click(view, GDigitalMeterOptionsDlg::kBlackTextID);
        Click(view, kDialogOKControl);
    });
    DoubleClickAt(Middle(meter));
    DeliverAllPendingMessages();
    EXPECT_EQ("Digital Meter Options", title);
    EXPECT_EQ(L"Pressure", ColumnName(meter));
    EXPECT_TRUE(meter->GetSGUIDigitalMeterDlgOptions().blackText);
    // Column and text colour were both changed, yet one OK makes a single undo step.
    EXPECT_EQ(1u, Undos());
    EXPECT_EQ(std::vector<std::string>{"GDigitalMeterOptionsDlg"}, KindsMet()) << DescribeDialogsMet();

    // The Options menu's item, cancelled after the same changes.
    Select(meter);
    // Taken after the selecting click, so that click cannot account for a difference between the
    // two files.
    const std::string before = SavedDocumentBytes(fFiles.Path() + "before.cmbl");
    SetNextDialogViewScript([&](LXDialog& view) {
        Pick(view, GDigitalMeterOptionsDlg::kColumnID, "Time");
        Click(view, GDigitalMeterOptionsDlg::kBlackTextID);
        Click(view, kDialogCancelControl);
    });
    ChooseFromMenu("OPTS", "DgOp");
    // The log is not cleared between the halves: one dialog from the double click and one from the
    // menu make 2.
    EXPECT_EQ(2u, GetShownDialogLog().size()) << DescribeDialogsMet();
    EXPECT_EQ(1u, Undos());
    // Comparing whole files also catches a leaked change in a property the test does not name.
    EXPECT_EQ(before, SavedDocumentBytes(fFiles.Path() + "after.cmbl"));
}

TEST_F(MeterDialogViews, ADoubleClickOnAThermometerSetsItsRangeAndSecondScale)
{
    auto* thermometer = Only<GUIThermometer>(kStdTypePageThermometer);
    ASSERT_NE(nullptr, thermometer);
    std::string title;
    SetNextDialogViewScript([&](LXDialog& view) {
        title = view.get_title();
        Click(view, GThermometerOptionsDlg::kFahrenheitID);
        Type(view, GThermometerOptionsDlg::kTopID, "60");
        Type(view, GThermometerOptionsDlg::kBottomID, "-5");
        Click(view, GThermometerOptionsDlg::kHideColumnNameID);
        Click(view, kDialogOKControl);
    });
    DoubleClickAt(Middle(thermometer));
    DeliverAllPendingMessages();
    EXPECT_EQ("Thermometer Options", title);
    const SGUIThermometerDlgOptions options = thermometer->GetSGUIThermometerDlgOptions();
    // The Fahrenheit button is stored as second axis 2.
    EXPECT_EQ(2, options.secondAxis);
    EXPECT_EQ(60.0, options.max);
    EXPECT_EQ(-5.0, options.min);
    EXPECT_TRUE(options.hideColumnName);
    // The script left the column choice alone, so OK must keep the one set at construction.
    EXPECT_EQ(L"Temperature", ColumnName(thermometer));
    EXPECT_EQ(1u, Undos());

    Select(thermometer);
    const std::string before = SavedDocumentBytes(fFiles.Path() + "before.cmbl");
    SetNextDialogViewScript([&](LXDialog& view) {
        Click(view, GThermometerOptionsDlg::kNoneID);
        Type(view, GThermometerOptionsDlg::kTopID, "80");
        Click(view, kDialogCancelControl);
    });
    ChooseFromMenu("OPTS", "TmOp");
    EXPECT_EQ((std::vector<std::string>{"GThermometerOptionsDlg", "GThermometerOptionsDlg"}), KindsMet())
        << DescribeDialogsMet();
    EXPECT_EQ(1u, Undos());
    EXPECT_EQ(before, SavedDocumentBytes(fFiles.Path() + "after.cmbl"));
}

TEST_F(MeterDialogViews, ADoubleClickOnTheAnimatedDisplayDefinesItsPointAndAVectorThroughTheirButtons)
{
    auto* meter = Only<GUIAnimatedMeter>(kStdTypePageAnimatedMeter);
    ASSERT_NE(nullptr, meter);
    ASSERT_TRUE(meter->m_vectors.empty());
    std::string title, pointTitle, vectorTitle;
    SetNextDialogViewScript([&](LXDialog& view) {
        title = view.get_title();
        Type(view, GAnimatedMeterOptionsDlg::kHMinID, "-20");
        Click(view, GAnimatedMeterOptionsDlg::kShowAxesID);
        // Installed from inside the running outer script, just before the click that opens the
        // point dialog. Set any earlier, it would take the place of the outer dialog's own script.
        SetNextDialogViewScript([&](LXDialog& point) {
            pointTitle = point.get_title();
            Pick(point, GAnimatedPointDlg::kXComponentID, "X");
            Pick(point, GAnimatedPointDlg::kYComponentID, "Y");
            Click(point, kDialogOKControl);
        });
        Click(view, GAnimatedMeterOptionsDlg::kAnimatePointID);
        // The point dialog has used up its script by now, so the vector dialog needs a new one
        // before its button is clicked.
        SetNextDialogViewScript([&](LXDialog& vector) {
            vectorTitle = vector.get_title();
            Type(vector, GAnimatedVectorDlg::kNameID, "v");
            Pick(vector, GAnimatedVectorDlg::kXComponentID, "X");
            Click(vector, kDialogOKControl);
        });
        Click(view, GAnimatedMeterOptionsDlg::kVector1ID);
        Click(view, kDialogOKControl);
    });
    DoubleClickAt(Middle(meter));
    DeliverAllPendingMessages();
    EXPECT_EQ("Animated Display Options", title);
    // The titles are filled only inside the nested scripts, so these two checks prove both inner
    // dialogs ran.
    EXPECT_FALSE(pointTitle.empty());
    EXPECT_FALSE(vectorTitle.empty());
    EXPECT_EQ(-20.0, meter->m_hMin);
    EXPECT_TRUE(meter->m_showAxes);
    EXPECT_EQ(ColumnID(L"X"), meter->m_point.xColumnID);
    EXPECT_EQ(ColumnID(L"Y"), meter->m_point.yColumnID);
    ASSERT_EQ(1u, meter->m_vectors.size());
    EXPECT_EQ(L"v", meter->m_vectors[0].name);
    EXPECT_EQ(ColumnID(L"X"), meter->m_vectors[0].xColumnID);
    EXPECT_FALSE(meter->m_vectors[0].fixedX);
    // Range, axes, point and vector came through three dialogs, but the outer OK records them as
    // one step.
    EXPECT_EQ(1u, Undos());
    EXPECT_EQ((std::vector<std::string>{"GAnimatedMeterOptionsDlg", "GAnimatedPointDlg", "GAnimatedVectorDlg"}),
              KindsMet())
        << DescribeDialogsMet();

    // The Options menu's item: a second vector and a new range, cancelled.
    Select(meter);
    const std::string before = SavedDocumentBytes(fFiles.Path() + "before.cmbl");
    SetNextDialogViewScript([&](LXDialog& view) {
        Type(view, GAnimatedMeterOptionsDlg::kHMinID, "-1");
        SetNextDialogViewScript([](LXDialog& vector) {
            Type(vector, GAnimatedVectorDlg::kNameID, "w");
            // The inner dialog is accepted on purpose: its vector must still be dropped when the
            // outer dialog is cancelled.
            Click(vector, kDialogOKControl);
        });
        Click(view, GAnimatedMeterOptionsDlg::kVector2ID);
        Click(view, kDialogCancelControl);
    });
    ChooseFromMenu("OPTS", "AAOp");
    EXPECT_EQ(1u, meter->m_vectors.size());
    EXPECT_EQ(1u, Undos());
    EXPECT_EQ(before, SavedDocumentBytes(fFiles.Path() + "after.cmbl"));
}
}   // namespace
