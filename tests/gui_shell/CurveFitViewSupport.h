// The curve-fit dialog's live view worked as a person works it: its
// buttons, entries, equation list and scroll bar; the next view of a
// command run by a script; and the fixture of a graph of one run.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "core/analysis/GUIHelperDataCurveFit.h"
#include "core/app/GDocument.h"
#include "core/data/GColumn.h"
#include "core/data/GDataSet.h"
#include "core/data/GDataWorld.h"
#include "core/dialogs/GCurveFitDlg.h"
#include "core/graphs/GUIGraphCartesian.h"
#include "gui/dialogs/LXCurveFitDlg.h"
#include "tests/support/DialogViewActions.h"
#include "tests/support/ScopedRandom.h"
#include "tests/gui_shell/CanvasTestSupport.h"

namespace curve_fit_views
{
inline Gtk::Widget* Control(LXDialog& view, int id) { return view.GetControl(id); }

// A click on the button, then what it queued handled.
inline void ClickAndSettle(LXDialog& view, int id)
{
    ::Click(view, id);
    DrainEvents();
}

// Typed into the entry as the person does, then what it queued handled.
inline void TypeInto(LXDialog& view, int id, const std::string& text)
{
    ::Type(view, id, text);
    DrainEvents();
}

inline std::string TextOf(LXDialog& view, int id)
{
    if (auto* entry = dynamic_cast<Gtk::Entry*>(Control(view, id)))
        return entry->get_text();
    if (auto* label = dynamic_cast<Gtk::Label*>(Control(view, id)))
        return label->get_text();
    if (auto* button = dynamic_cast<Gtk::Button*>(Control(view, id)))
        return button->get_label();
    return std::string();
}

// A change of the equation list's scroll bar as the toolkit signals it (a
// click on its arrow or trough, or a drag of its slider).
inline void Scroll(LXDialog& view, GtkScrollType type, double value)
{
    auto* bar = dynamic_cast<Gtk::VScrollbar*>(Control(view, GCurveFitDlg::kEquationScrollID));
    ASSERT_NE(bar, nullptr);
    gboolean handled = FALSE;
    g_signal_emit_by_name(bar->gobj(), "change-value", type, value, &handled);
    DrainEvents();
}

// Scrolls the equation into the list's rows and clicks its radio.
inline void ChooseEquation(LXCurveFitView& view, uint32_t index)
{
    GCurveFitDlg& logic = view.GetLogic();
    if (index < logic.GetFirstRow() || index >= logic.GetFirstRow() + GCurveFitDlg::kRows)
    {
        Scroll(view, GTK_SCROLL_JUMP, double(index >= GCurveFitDlg::kRows ? index - GCurveFitDlg::kRows + 1 : 0));
    }
    ClickAndSettle(view, GCurveFitDlg::kEquation0ID + int(index - logic.GetFirstRow()));
}

// Ends the view with Cancel unless the script ended it.
inline void CancelUnlessEnded(LXDialog& view, const std::function<void()>& script)
{
    bool ended = false;
    sigc::connection watch = view.signal_response().connect([&ended](int) { ended = true; });
    script();
    watch.disconnect();
    if (!ended)
        view.CancelDialog();
}

// Runs the live view of the next curve-fit dialog with the script.  Another
// view that comes first (the choice of the column) is cancelled, its title
// kept in *other.
inline void NextCurveFitView(std::function<void(LXCurveFitView&)> script, int* opened = nullptr,
                             std::string* other = nullptr)
{
    SetNextDialogViewScript([script, opened, other](LXDialog& view) {
        auto* fit = dynamic_cast<LXCurveFitView*>(&view);
        if (fit == nullptr)
        {
            if (other != nullptr)
                *other = view.get_title();
            view.CancelDialog();
            return;
        }
        if (opened != nullptr)
            ++*opened;
        CancelUnlessEnded(*fit, [&] { script(*fit); });
    });
}

// A run of Time and Position (nearly 2 t^2 + 1) on a graph of the page.
class CurveFitGraphTest : public CanvasTest
{
protected:
    CurveFitGraphTest()
    {
        GCurveFitDlg::selectedEquation = 0;
        GCurveFitDlg::lastPower = 2.0;
        run = Brain()->GetDataWorld()->NewDataSet(L"Run 1");
        time = AddNamedColumn(run, L"Time", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
        position = AddNamedColumn(run, L"Position", {1.2, 2.9, 9.1, 19.2, 33.0, 51.1, 72.8, 99.0, 129.1, 163.0, 201.2});
        graph = AddGraph(GRealRect(0.5, 0.5, 6.0, 5.0), position);
        Brain()->ClearUndoHistory();
        Document()->SetModified(false);
    }
    ~CurveFitGraphTest() override { SetNextDialogViewScript(GDialogViewScript()); }
    // The fits' trial vectors are this test's own draws, whatever ran before.
    ScopedRandom fRandom{11};
    GApplicationBrain* Brain() const { return fBrain.Get(); }
    GDocument* Document() const { return Brain()->GetDocument(); }
    GUIGraphCartesian* AddGraph(const GRealRect& bounds, GColumn* y, GColumn* x = nullptr)
    {
        auto* made = dynamic_cast<GUIGraphCartesian*>(CreateUIObjectByType(kStdTypePageGraphCartesian, Page()));
        Page()->AppendChild(made);
        made->SetXBounds(bounds);
        made->AddTrace(y->GetID(), (x != nullptr ? x : time)->GetID());
        made->xAxis.min = 0.0;
        made->xAxis.max = 10.0;
        made->yAxis.min = 0.0;
        made->yAxis.max = 210.0;
        Page()->XInvalidateAllObjects();
        return made;
    }
    std::vector<GUIHelperDataCurveFit*> Fits(GUIGraph2D* on) const
    {
        std::vector<GUIHelperDataCurveFit*> fits;
        for (GUIObject* object : on->GetSubordinateObjects(kStdTypePageHelperDataCurveFit))
            fits.push_back(dynamic_cast<GUIHelperDataCurveFit*>(object));
        return fits;
    }
    std::vector<uint32_t> FitModels() const
    {
        GDataSet* fits = Brain()->GetDataWorld()->GetDataSet(GetCurveFitDataSetName());
        return fits != nullptr ? Brain()->GetDataWorld()->GetDataSetFunctionModelIDs(fits->GetID())
                               : std::vector<uint32_t>();
    }
    std::string SavedBytes(const std::string& name) { return SavedDocumentBytes(fFiles.Path() + name); }

    TempFolder fFiles;
    GDataSet* run = nullptr;
    GColumn* time = nullptr;
    GColumn* position = nullptr;
    GUIGraphCartesian* graph = nullptr;
};
}   // namespace curve_fit_views
