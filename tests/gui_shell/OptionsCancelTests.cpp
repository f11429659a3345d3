// Cancelling an options dialog or the curve-fit dialog, as a person does it:
// the object clicked on the canvas, the command chosen through the menu
// commands, the dialog left with Cancel.  Nothing changes, no undo step is
// recorded and the document stays unmodified.
#include "tests/gui_shell/CanvasTestSupport.h"

#include <string>
#include <vector>

#include "core/analysis/GUIHelperDataCurveFit.h"
#include "core/app/GDocument.h"
#include "core/dialogs/GCurveFitDlg.h"
#include "core/data/GColumn.h"
#include "core/data/GDataSet.h"
#include "core/data/GDataWorld.h"
#include "core/graphs/GUIGraphCartesian.h"
#include "core/menus/GCommandDispatch.h"
#include "core/objects/GFileRef.h"
#include "core/objects/GMessenger.h"
#include "core/pageobjects/GUIText.h"
#include "core/pages/GOptionEditing.h"
#include "core/platform/linux/GXEditWidgets.h"

namespace
{
// Cancels dialogs opened by menu commands and compares the document before and after. A round
// makes an object, selects it with a click, saves a baseline, clears the undo history, runs the
// command with a scripted Cancel, and then checks the undo count, the modified flag and the bytes
// of a second save. The order matters: saving resets the modified flag, so the flag is checked
// before the second save. One test runs this over a table of dialogs, the other covers the
// curve-fit command, which could also leave a box or a model behind.
class OptionsCancel : public CanvasTest
{
protected:
    GDocument* Document() const { return fBrain.Get()->GetDocument(); }
    GApplicationBrain* Brain() const { return fBrain.Get(); }

    // Makes an object of the given type on the page. A type that gives no object is recorded as a
    // failure and returned as nullptr, since a function with a return value cannot use ASSERT.
    GUIObject* AddKind(int type, const GRealRect& bounds)
    {
        auto* object = dynamic_cast<GUIObject*>(CreateUIObjectByType(type, Page()));
        EXPECT_NE(object, nullptr) << type;
        if (object == nullptr)
            return nullptr;
        Page()->AppendChild(object);
        object->SetXBounds(bounds);
        Page()->XInvalidateAllObjects();
        return object;
    }
    // A click on a text box opens its in-place editor; Escape there leaves
    // it with the box still selected.
    void LeaveTextEditor(GUIObject* object)
    {
        // Any object may be passed, nullptr included: the cast then gives nullptr and nothing is
        // done. The same holds for a text box that is not being edited.
        auto* text = dynamic_cast<GUIText*>(object);
        if (text == nullptr || !text->IsLocalEditActive())
            return;
        GdkEvent* event = gdk_event_new(GDK_KEY_PRESS);
        // The event owns a reference to its window and gdk_event_free releases it, so one is taken
        // here. Without it the dialog's window would lose a reference it still needs.
        event->key.window = GDK_WINDOW(g_object_ref(text->GetEdit().GetWidgets()->dialog->get_window()->gobj()));
        event->key.send_event = TRUE;
        event->key.keyval = GDK_Escape;
        // The string is freed with the event, so it must be allocated by GLib and not be a
        // literal.
        event->key.string = g_strdup("");
        // Handles the key at once instead of queueing it, so the event can be freed on the next
        // line.
        gtk_main_do_event(event);
        gdk_event_free(event);
        DrainEvents();
        UntilRedrawn();
        EXPECT_FALSE(text->IsLocalEditActive());
    }
    // A graph of position against time filling most of the page.
    GUIGraphCartesian* AddGraphOfData()
    {
        GDataSet* run = Brain()->GetDataWorld()->NewDataSet(L"Run 1");
        GColumn* time = AddNamedColumn(run, L"Time", {0, 1, 2, 3, 4});
        GColumn* position = AddNamedColumn(run, L"Position", {0.5, 1.5, 2.5, 3.5, 4.5});
        auto* graph = dynamic_cast<GUIGraphCartesian*>(AddKind(kStdTypePageGraphCartesian, GRealRect(0.5, 0.5, 8, 6)));
        EXPECT_NE(graph, nullptr);
        // The EXPECT above does not stop the function, so the pointer is tested again. The trace
        // takes the y column first and the x column second.
        if (graph != nullptr)
            graph->AddTrace(position->GetID(), time->GetID());
        return graph;
    }
    // The document as it would be saved; saving leaves it unmodified.
    std::string SavedBytes(const std::string& name)
    {
        const std::string path = fFiles.Path() + name;
        GFileRef target(ConvertUTF8ToWide(path), 0);
        cppstring displayName;
        ScriptedDialogs dialogs;
        EXPECT_TRUE(Document()->DoSaveCurrentFile(0, false, &target, displayName, true, true));
        // The save's own minute is no change of the document's.
        std::string bytes = ReadFileBytes(path);
        // Only the text between the tags is cut out. With the 18-character tag at 100 and the
        // closing tag at 130, 12 characters are erased from 118 on. If either tag is missing, end
        // is npos and the bytes stay as they are.
        const std::string tag = "<ModifiedDateTime>";
        const size_t start = bytes.find(tag);
        const size_t end = start == std::string::npos ? start : bytes.find("</ModifiedDateTime>", start);
        if (end != std::string::npos)
            bytes.erase(start + tag.size(), end - start - tag.size());
        return bytes;
    }

    TempFolder fFiles;
};

// One dialog to cancel and the way to get there. With no makers, an object of the type is put on
// the page directly, or none at all if the type is 0.
struct CancelCase
{
    const char* name;
    int type;              // 0: the page itself
    const wchar_t* command;
    const wchar_t* dialog;   // the kind of dialog the command opens
    // An analysis box: the commands that make it on a graph of data.
    std::vector<const wchar_t*> makers = {};
};

TEST_F(OptionsCancel, EveryOptionsDialogCancelledChangesNothingAndRecordsNoUndoStep)
{
    // A row's makers run in the order listed: the interpolation calculator is asked for after a
    // linear fit has been made. The rectangle and the oval expect the same dialog class.
    const std::vector<CancelCase> cases = {
        {"Cartesian graph", kStdTypePageGraphCartesian, L"GrOp", L"GGraphCartesianOptionsDlg"},
        {"histogram", kStdTypePageGraphHistogram, L"HsOp", L"GGraphHistogramOptionsDlg"},
        {"FFT graph", kStdTypePageGraphFFT, L"FFOp", L"GGraphFFTOptionsDlg"},
        {"table", kStdTypePageTable, L"TbOp", L"GTableOptionsDlg"},
        {"digital meter", kStdTypePageDigitalMeter, L"DgOp", L"GDigitalMeterOptionsDlg"},
        {"thermometer", kStdTypePageThermometer, L"TmOp", L"GThermometerOptionsDlg"},
        {"gauge", kStdTypePageGauge, L"GaOp", L"GGaugeOptionsDlg"},
        {"animated meter", kStdTypePageAnimatedMeter, L"AAOp", L"GAnimatedMeterOptionsDlg"},
        {"text", kStdTypePageText, L"TxOp", L"GTextOptionsDlg"},
        {"text annotation", kStdTypePageTextAnnotation, L"AnOp", L"GTextAnnotationOptionsDlg"},
        {"rectangle", kStdTypePageRectangle, L"RcOp", L"GOvalAndRectOptionsDlg"},
        {"oval", kStdTypePageOval, L"OvOp", L"GOvalAndRectOptionsDlg"},
        {"parameter control", kStdTypePageConstant, L"CoOp", L"GConstantOptionsDlg"},
        {"integral", kStdTypePageHelperDataIntegral, L"HIOp", L"GHelperIntegralOptionsDlg", {L"Intg"}},
        {"interpolation calculator", kStdTypePageHelperDataInterpCalc, L"HTOp", L"GUIHelperDataInterpCalcDlg",
         {L"LnFt", L"Intc"}},
        {"linear fit", kStdTypePageHelperDataCurveFit, L"HFOp", L"GHelperCurveFitOptionsDlg", {L"LnFt"}},
        {"page", 0, L"PgOp", L"GPageOptionsDlg"},
    };
    const GRealRect bounds(1.0, 1.0, 4.0, 3.0);
    for (const CancelCase& c : cases)
    {
        // Names the row in any failure below, since all of them share the same lines.
        SCOPED_TRACE(c.name);
        GUIObject* object = nullptr;
        if (!c.makers.empty())
        {
            // The person makes the box with its commands on a graph of data.
            AddGraphOfData();
            // Answers dialogs the makers may open. It ends with this block, before the command
            // under test installs its own Cancel.
            ScriptedDialogs made({}, -5);
            for (const wchar_t* maker : c.makers)
            {
                ASSERT_TRUE(DispatchMenuCommand(maker, false));
                DeliverAllPendingMessages();
            }
            const std::vector<uint32_t> ids = Page()->GetDescendantIDsOfType(c.type);
            // The commands do not return the box they make, so it is found by type. Exactly one is
            // expected, because the page is emptied after each round.
            ASSERT_EQ(ids.size(), 1u);
            object = dynamic_cast<GUIObject*>(FindObjectByID(ids[0]));
        }
        else if (c.type != 0)
            object = AddKind(c.type, bounds);
        UntilRedrawn();
        // The person clicks the object where it shows (or the paper, for the page).
        const GRealRect shown = object != nullptr ? object->GetXBounds() : GRealRect(4.0, 5.0, 5.0, 6.0);
        ClickAt(GRealPoint((shown.left + shown.right) / 2, (shown.top + shown.bottom) / 2));
        UntilClickDelivered();
        // The click may have opened the text box's editor. It is closed before the baseline is
        // saved, so that the comparison starts from a box at rest.
        LeaveTextEditor(object);
        if (object != nullptr)
        {
            ASSERT_TRUE(object->IsSelected()) << "the click selects it";
        }

        // This save serves as the baseline and also clears the modified flag that making the
        // object had set.
        const std::string before = SavedBytes("before.cmbl");
        ASSERT_FALSE(Document()->Modified);
        // The steps recorded while the object was made are dropped, so the count after Cancel must
        // be exactly 0.
        Brain()->ClearUndoHistory();
        {
            ScriptedDialogs dialogs({kCancel});
            ASSERT_TRUE(DispatchMenuCommand(c.command, false));
            DeliverAllPendingMessages();
            // An ASSERT, because the next line reads the first entry. It also fails if the command
            // opens a second dialog.
            ASSERT_EQ(dialogs.Shown().size(), 1u);
            EXPECT_EQ(dialogs.Shown()[0].kind, c.dialog);
        }
        EXPECT_EQ(Brain()->GetUndoCount(), 0u) << "no undo step";
        // Checked before the next line, whose save would reset the flag and hide a change.
        EXPECT_FALSE(Document()->Modified) << "the document is unmodified";
        EXPECT_EQ(SavedBytes("after.cmbl"), before) << "nothing changed";
        // The next round needs an empty page, both for its count of one box and so that its click
        // meets no old object. Emptying it is a change, so the flag is reset as well.
        Page()->DeleteAllChildren();
        Document()->SetModified(false);
    }
}

TEST_F(OptionsCancel, TheCurveFitCommandCancelledAddsNoBoxNoModelAndNoUndoStep)
{
    GDataSet* run = Brain()->GetDataWorld()->NewDataSet(L"Run 1");
    GColumn* time = AddNamedColumn(run, L"Time", {0, 1, 2, 3, 4});
    GColumn* position = AddNamedColumn(run, L"Position", {0.5, 1.5, 2.5, 3.5, 4.5});
    auto* graph = dynamic_cast<GUIGraphCartesian*>(AddKind(kStdTypePageGraphCartesian, GRealRect(1, 1, 6, 4.5)));
    ASSERT_NE(graph, nullptr);
    graph->AddTrace(position->GetID(), time->GetID());
    // A custom model already in the document lets the test see whether Cancel adds to the list or
    // loses an entry.
    Document()->CustomCurveFit = {L"A*x^3"};
    Document()->CustomCurveFitDescription = {L"Cube"};
    UntilRedrawn();
    // The centre of the graph's bounds: (1 + 6) / 2 = 3.5 and (1 + 4.5) / 2 = 2.75.
    ClickAt(GRealPoint(3.5, 2.75));
    UntilClickDelivered();
    ASSERT_TRUE(graph->IsSelected());

    const std::string before = SavedBytes("before.cmbl");
    // Counted after the graph and its columns are made, so that a model or column added by the
    // cancelled command would raise the number.
    const size_t models = Brain()->GetDataWorld()->GetAllColumnObjectIDs().size();
    Brain()->ClearUndoHistory();
    {
        ScriptedDialogs dialogs({kCancel});
        ASSERT_TRUE(DispatchMenuCommand(L"CvFt", false));
        DeliverAllPendingMessages();
        ASSERT_EQ(dialogs.Shown().size(), 1u);
        EXPECT_EQ(dialogs.Shown()[0].kind, L"GCurveFitDlg");
    }
    // A fit box would belong to the graph, so it is looked for among the graph's own objects.
    EXPECT_TRUE(graph->GetSubordinateObjects(kStdTypePageHelperDataCurveFit).empty()) << "no box";
    EXPECT_EQ(Brain()->GetDataWorld()->GetAllColumnObjectIDs().size(), models) << "no model or column";
    EXPECT_EQ(Brain()->GetUndoCount(), 0u);
    EXPECT_FALSE(Document()->Modified);
    EXPECT_EQ(Document()->CustomCurveFit, std::vector<cppstring>{L"A*x^3"});
    EXPECT_EQ(SavedBytes("after.cmbl"), before);
}
}   // namespace
