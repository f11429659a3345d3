// The application-error dialog met as a person meets it, after File › Open
// of a damaged file and after a failed internal check, worked through its
// report button and OK; and the progress window of a long File › Save As
// and File › Open, which has no button and whose close box leaves the work
// going to its end.
#include "tests/gui_dialogs/DialogGuiSupport.h"

#include <filesystem>
#include <string>
#include <vector>

#include "core/app/GApplicationBrain.h"
#include "core/app/GDocument.h"
#include "core/data/GColumn.h"
#include "core/data/GDataSet.h"
#include "core/data/GDataWorld.h"
#include "core/dialogs/GAppErrorDlg.h"
#include "core/foundation/GAssert.h"
#include "core/foundation/GHooks.h"
#include "core/foundation/GTextUtils.h"
#include "core/pageobjects/GUIObject.h"
#include "core/pages/GPage.h"
#include "gui/dialogs/LXAppErrorDlg.h"
#include "gui/dialogs/LXProgressDlg.h"
#include "gui/menus/LXMenuManager.h"
#include "gui/shell/LXMainWindow.h"
#include "tests/support/KelmoraTestSupport.h"

namespace error_and_progress_windows
{
class ErrorAndProgressWindows : public testing::Test
{
protected:
    ErrorAndProgressWindows() : fCache(fFiles.Path() + "cache") {}
    ~ErrorAndProgressWindows() override
    {
        SetNextDialogViewScript(nullptr);
        SetOpenURLHook(nullptr);
        SetChosenPathHook(nullptr);
        SetDialogAnswerHook(nullptr);
    }
    // File › Open or Save As through the menu, its file chooser answered
    // with the path; any other dialog but a scripted view fails the test.
    void ChooseFileThroughTheMenu(const std::string& item, const std::string& path)
    {
        SetChosenPathHook([path](const GShownDialog&) { return ConvertUTF8ToWide(path); });
        SetDialogAnswerHook([](const GShownDialog& shown) {
            EXPECT_EQ(L"FileChooser", shown.kind) << ConvertWideToUTF8(shown.title + L": " + shown.text);
            return shown.kind == L"FileChooser" ? -5 : -6;
        });
        ChooseMenuItem(fMenus, "FILE", item);
        SetDialogAnswerHook(nullptr);
        SetChosenPathHook(nullptr);
        DrainEvents();
    }
    // The document's pages with their objects and its data sets with their
    // columns and cells, by kind and name.
    std::vector<std::string> DocumentOutline() const
    {
        std::vector<std::string> outline;
        GDocument* document = fBrain.Get()->GetDocument();
        for (uint32_t i = 0; i < document->GetPageCount(); ++i)
        {
            outline.push_back("page");
            for (GUIObject* object : document->GetPageAt(i)->GetDisplayList())
                outline.push_back("  object " + std::to_string(object->GetStdType()));
        }
        for (GStdObject* child : fBrain.Get()->GetDataWorld()->GetChildren())
            if (auto* set = dynamic_cast<GDataSet*>(child))
            {
                outline.push_back("data set " + ConvertWideToUTF8(set->GetName()));
                for (uint32_t id : set->GetColumnIDs(true))
                    if (GColumn* column = set->GetColumn(id))
                        outline.push_back("  column " + ConvertWideToUTF8(column->GetDisplayName()) + " of " +
                                          std::to_string(column->GetCellCount()));
            }
        return outline;
    }
    // What the person saw of the error dialog and did with it.
    struct SeenError
    {
        bool shown = false;
        std::string title, message;
        std::vector<cppstring> opened;   // by the report button
        bool openAfterReport = false;
    };
    // The next modal view, when it is the error dialog: its report button
    // clicked, then OK.
    void AnswerErrorWithReportThenOK(SeenError* seen)
    {
        SetOpenURLHook([seen](const cppstring& url) {
            seen->opened.push_back(url);
            return 1;
        });
        SetNextDialogViewScript([seen](LXDialog& view) {
            seen->shown = dynamic_cast<LXAppErrorDlg*>(&view) != nullptr;
            seen->title = view.get_title();
            seen->message = ReadText(view, GAppErrorDlg::kMessageLabelID);
            Click(view, LXAppErrorDlg::kReportButtonID);
            seen->openAfterReport = view.get_visible();
            EndWithOK(view);
        });
    }

    ScopedAppBrain fBrain;
    LXMenuManager fMenus;
    TempFolder fFiles;
    // The reports go into the test's own folder.
    ScopedCacheHome fCache;
    // The document's dates stand still.
    ScopedClock fClock{1767225600};
};

TEST_F(ErrorAndProgressWindows, ADamagedFileShowsTheErrorWhoseReportButtonOpensTheReportAndOKLeavesANewDocument)
{
    // What File › New gives, to compare with what the damaged file leaves.
    ChooseMenuItem(fMenus, "FILE", "FNew");
    const std::vector<std::string> fresh = DocumentOutline();
    const std::string damaged = "<Document><Page><PageHelperPointsTangent><>";
    const std::string path = fFiles.WriteFile("Damaged.cmbl", damaged);
    SeenError seen;
    AnswerErrorWithReportThenOK(&seen);
    ChooseFileThroughTheMenu("FOpN", path);
    ASSERT_TRUE(seen.shown) << DescribeDialogsMet();
    EXPECT_EQ("Error", seen.title);
    EXPECT_NE(std::string::npos, seen.message.find("Damaged.cmbl")) << seen.message;
    EXPECT_TRUE(seen.openAfterReport) << "the report opens beside the dialog";
    ASSERT_EQ(1u, seen.opened.size());
    const std::string report = ReadFileBytes(ConvertWideToUTF8(seen.opened[0]));
    EXPECT_NE(std::string::npos, report.find("Damaged.cmbl")) << "the report names the file";
    EXPECT_EQ(0, GetMainWindow()->GetOpenDialogCount());
    // The program goes on with a new document; the file is left alone.
    EXPECT_FALSE(fBrain.Get()->GetDocument()->LoadedFromFile);
    EXPECT_FALSE(fBrain.Get()->GetDocument()->IsModified());
    EXPECT_EQ(fresh, DocumentOutline());
    EXPECT_EQ(damaged, ReadFileBytes(path));
}

TEST_F(ErrorAndProgressWindows, AFailedInternalCheckShowsTheErrorWhoseReportButtonOpensTheReportAndOKEndsTheProgram)
{
    SeenError seen;
    AnswerErrorWithReportThenOK(&seen);
    int status = -1;
    {
        ThrowingProcessExit exit;
        try
        {
            OSAssert(false, "GCheckedPart", "CheckedStep", 12, L"the checked step failed");
        }
        catch (const ProcessExit& ended)
        {
            status = ended.status;
        }
        ResetAssertStateForTesting();
    }
    EXPECT_EQ(kAssertExitStatus, status) << "OK ends the program";
    ASSERT_TRUE(seen.shown) << DescribeDialogsMet();
    EXPECT_NE(std::string::npos, seen.message.find("the checked step failed")) << seen.message;
    EXPECT_TRUE(seen.openAfterReport);
    ASSERT_EQ(1u, seen.opened.size());
    const std::string report = ReadFileBytes(ConvertWideToUTF8(seen.opened[0]));
    EXPECT_NE(std::string::npos, report.find("CheckedStep")) << "the report names the function";
    EXPECT_NE(std::string::npos, report.find("the checked step failed"));
}

// The progress window of a save or an open of many cells: found as it
// shows, it offers no button, and its close box is pressed; the work goes
// on and the file written, then read, holds every cell.
TEST_F(ErrorAndProgressWindows, TheCloseBoxOfTheProgressWindowOfALongSaveOrOpenLeavesTheWorkGoing)
{
    GDataSet* run = fBrain.Get()->GetDataWorld()->NewDataSet(L"Run 1");
    std::vector<double> values;
    for (int i = 0; i < 5000; ++i)
        values.push_back(0.25 * i);
    AddNamedColumn(run, L"Distance", values);
    const std::string path = fFiles.Path() + "Long.cmbl";

    struct Seen
    {
        int windows = 0;
        bool buttons = false;
        bool visibleAfterClose = false;
    };
    // Each progress window, as it shows, gets the window manager's close
    // once the work next runs the pending events.
    auto watch = [](Seen* seen) {
        static Seen* current = nullptr;
        current = seen;
        const guint signal = g_signal_lookup("show", GTK_TYPE_WIDGET);
        return g_signal_add_emission_hook(
            signal, 0,
            [](GSignalInvocationHint*, guint, const GValue* values, gpointer) -> gboolean {
                auto* widget = Glib::wrap(GTK_WIDGET(g_value_get_object(&values[0])));
                auto* view = dynamic_cast<LXDialog*>(widget);
                if (view == nullptr || view->GetControl(LXProgressDlg::kBarControl) == nullptr || current == nullptr)
                    return TRUE;
                ++current->windows;
                current->buttons = current->buttons || view->get_action_area()->get_visible();
                g_idle_add(
                    [](gpointer data) -> gboolean {
                        auto* shown = static_cast<LXDialog*>(data);
                        CloseByWindowManager(*shown);
                        current->visibleAfterClose = shown->get_visible();
                        return FALSE;
                    },
                    view);
                return TRUE;
            },
            nullptr, nullptr);
    };
    const guint showSignal = g_signal_lookup("show", GTK_TYPE_WIDGET);

    Seen saving;
    gulong hook = watch(&saving);
    ChooseFileThroughTheMenu("FSas", path);
    g_signal_remove_emission_hook(showSignal, hook);
    EXPECT_EQ(1, saving.windows) << "File › Save As shows its progress";
    EXPECT_FALSE(saving.buttons);
    EXPECT_TRUE(saving.visibleAfterClose) << "the close box does not end the save";
    ASSERT_TRUE(std::filesystem::exists(path));

    ChooseMenuItem(fMenus, "FILE", "FNew");
    ASSERT_EQ(nullptr, fBrain.Get()->GetDataWorld()->GetDataSet(L"Run 1"));
    Seen opening;
    hook = watch(&opening);
    ChooseFileThroughTheMenu("FOpN", path);
    g_signal_remove_emission_hook(showSignal, hook);
    EXPECT_EQ(1, opening.windows) << "File › Open shows its progress";
    EXPECT_FALSE(opening.buttons);
    EXPECT_TRUE(opening.visibleAfterClose) << "the close box does not end the open";
    GDataSet* reopened = fBrain.Get()->GetDataWorld()->GetDataSet(L"Run 1");
    ASSERT_NE(nullptr, reopened);
    ASSERT_NE(nullptr, reopened->FindColumnByName(L"Distance"));
    EXPECT_EQ(values, CellValues(reopened->FindColumnByName(L"Distance")));
}
}   // namespace error_and_progress_windows
