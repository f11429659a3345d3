// One refresh of the toolbar, as the main window's 500 ms timer runs it, over
// a document of 10 pages of 20 objects and 10 data sets, the toolbar shown in
// the main window and the toolkit's events handled after each refresh (the
// redraws it queues counted); reported as a share of the timer's interval,
// and by turns with the plain toolkit doing the same (the goal).  Needs a
// display (the toolkit builds the toolbar).
#include <benchmark/benchmark.h>

#include "bench/BenchSupport.h"

#include "core/platform/linux/GGLib.h"
#include <gtkmm.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "core/app/GApplicationBrain.h"
#include "core/data/GColumn.h"
#include "core/data/GDataSet.h"
#include "core/data/GDataWorld.h"
#include "core/app/GDocument.h"
#include "core/pages/GPage.h"
#include "core/menus/GMenuCommandIDs.h"
#include "core/objects/GStdTypes.h"
#include "core/pageobjects/GUIObject.h"
#include "gui/menus/LXMenuManager.h"
#include "gui/shell/LXMainWindow.h"

namespace
{
constexpr double kRefreshIntervalSeconds = 0.5;

class BenchMenuObject : public GUIObject
{
public:
    BenchMenuObject(GStdObject* page, const GRealRect& bounds) : GUIObject(kStdTypePageRectangle, page)
    {
        SetXBounds(bounds);
    }
};

void Drain()
{
    while (gtk_events_pending())
        gtk_main_iteration();
}

// Fills the document; ends by taking out what it added.
class MenuDocument
{
public:
    MenuDocument()
    {
        EnsureBenchAppBrain();
        GDocument* document = GetBenchDocument();
        fPagesBefore = document->GetPageCount();
        while (document->GetPageCount() < 10)
            document->AppendChild(CreateDocumentPage(document));
        for (uint32_t index = 0; index < document->GetPageCount(); ++index)
        {
            GPage* page = document->GetPageAt(index);
            page->DeleteGUIObjects(page->GetObjectIDsOfType(0));
            for (int i = 0; i < 20; ++i)
                new BenchMenuObject(page, GRealRect(0.2 * i, 0.1 * i, 0.2 * i + 1.0, 0.1 * i + 1.0));
        }
        GDataWorld* world = GetAppBrain()->GetDataWorld();
        while (world->GetExposedDataSetNames().size() < 10)
        {
            GDataSet* set = world->NewDataSet(L"Run " + std::to_wstring(world->GetExposedDataSetNames().size() + 1));
            for (const wchar_t* name : {L"Time", L"Position"})
                set->NewColumn(name);
        }
    }
    ~MenuDocument()
    {
        GDocument* document = GetBenchDocument();
        std::vector<uint32_t> added;
        for (uint32_t index = std::max<uint32_t>(fPagesBefore, 1); index < document->GetPageCount(); ++index)
            added.push_back(document->GetPageAt(index)->GetID());
        for (uint32_t id : added)
            document->DeleteChildByID(id);
        if (document->GetCurrentPageIndex() >= int32_t(document->GetPageCount()))
            document->SetCurrentPageIndex(0, false);
        for (uint32_t index = 0; index < document->GetPageCount(); ++index)
        {
            GPage* page = document->GetPageAt(index);
            page->DeleteGUIObjects(page->GetObjectIDsOfType(0));
        }
        GetAppBrain()->GetDataWorld()->DeleteAllChildren();
    }

private:
    uint32_t fPagesBefore = 0;
};

// The plain toolkit's side of a refresh, the reference: a toolbar of the
// same actions and a page list of the same texts in a UI manager of their
// own, shown in a window of their own; a refresh sets each tool item's
// action sensitive as the program's is (its rules left out), rebuilds the
// page list (the old merge taken out, a toggle action and its items made
// for every page) and handles the toolkit's events.
class PlainToolbar
{
public:
    // From the program's toolbar and page list, after a refresh of its own.
    explicit PlainToolbar(LXMenuManager& menus)
    {
        fActions = Gtk::ActionGroup::create("PlainActions");
        auto* toolBar = dynamic_cast<Gtk::Toolbar*>(menus.GetUIManager()->get_widget("/ToolBar"));
        std::string ui = "<ui>\n";
        // The page list is in the menu bar too once the menus are built: the
        // plain one's lies as deep, in menus of its own.
        const std::string program = menus.GetUIManager()->get_ui();
        const std::string firstPage = "action=\"" + MakeDynamicMenuItemNameUTF8(L"PAP", 0) + "\"";
        const std::string path = menus.GetPlaceholderPath("Goto");
        if (CountOf(program, firstPage) > 1 && path.compare(0, 9, "/MenuBar/") == 0)
        {
            std::vector<std::string> parts;
            for (size_t at = 9; at <= path.size();)
            {
                const size_t end = std::min(path.find('/', at), path.size());
                parts.push_back(path.substr(at, end - at));
                at = end + 1;
            }
            ui += "<menubar name='MenuBar'>";
            fMenuPath = "/MenuBar";
            for (size_t k = 0; k + 1 < parts.size(); ++k)
            {
                const std::string name = "Plain" + parts[k];
                Glib::RefPtr<Gtk::Action> menu = Gtk::Action::create(name, parts[k]);
                // Shown while the page list is rebuilt, as the program's.
                menu->property_hide_if_empty() = false;
                fActions->add(menu);
                ui += "<menu action='" + name + "'>";
                fMenuPath += "/" + name;
            }
            ui += "<placeholder name='Goto_place'/>";
            fMenuPath += "/Goto_place";
            for (size_t k = 0; k + 1 < parts.size(); ++k)
                ui += "</menu>";
            ui += "</menubar>\n";
        }
        ui += "<toolbar name='ToolBar'>\n";
        std::vector<Gtk::Widget*> children;
        if (toolBar != nullptr)
            children = toolBar->get_children();
        for (Gtk::Widget* child : children)
        {
            const Glib::RefPtr<Gtk::Action> action = Proxied(*child);
            if (!action)
                continue;
            const std::string name = action->get_name();
            fActions->add(Gtk::Action::create(name, action->get_label()));
            names.push_back(name);
            ui += "<toolitem action='" + name + "'/>\n";
        }
        ui += "</toolbar>\n<popup name='PagesPopup'><placeholder name='PagesPopup_place'/></popup>\n</ui>\n";
        fUI = Gtk::UIManager::create();
        fUI->insert_action_group(fActions, 0);
        fUI->add_ui_from_string(ui);
        if (!fMenuPath.empty())
            fBox.pack_start(*fUI->get_widget("/MenuBar"), Gtk::PACK_SHRINK);
        if (auto* plain = dynamic_cast<Gtk::Toolbar*>(fUI->get_widget("/ToolBar")))
        {
            plain->set_toolbar_style(Gtk::TOOLBAR_ICONS);
            fBox.pack_start(*plain, Gtk::PACK_SHRINK);
            fToolBar = plain;
        }
        fWindow.add(fBox);
        fWindow.show_all();
        Take(menus);
    }
    // The program's sensitivities and page texts, what a refresh sets.
    void Take(LXMenuManager& menus)
    {
        sensitive.clear();
        for (const std::string& name : names)
            sensitive.push_back(menus.GetAction(name) && menus.GetAction(name)->get_sensitive());
        pages = PopupLabels(menus.GetUIManager());
        GDocument* document = GetBenchDocument();
        current = document->GetCurrentPageIndex();
    }
    void Refresh()
    {
        for (Gtk::Widget* child : fToolBar->get_children())
        {
            const Glib::RefPtr<Gtk::Action> action = Proxied(*child);
            if (!action)
                continue;
            const auto at = std::find(names.begin(), names.end(), action->get_name());
            if (at != names.end())
                action->set_sensitive(sensitive[size_t(at - names.begin())]);
        }
        if (fMerge != 0)
            fUI->remove_ui(fMerge);
        fUI->ensure_update();
        fMerge = fUI->new_merge_id();
        for (size_t index = 0; index < pages.size(); ++index)
        {
            const std::string name = kPageName + std::to_string(index);
            if (Glib::RefPtr<Gtk::Action> old = fActions->get_action(name))
                fActions->remove(old);
            Glib::RefPtr<Gtk::ToggleAction> action =
                Gtk::ToggleAction::create(name, pages[index], "", int32_t(index) == current);
            fActions->add(action, sigc::bind(sigc::ptr_fun(&PlainPageChoice), int(index)));
            action->set_sensitive(true);
            if (!fMenuPath.empty())
                fUI->add_ui(fMerge, fMenuPath, name, name, Gtk::UI_MANAGER_AUTO, false);
            fUI->add_ui(fMerge, "/PagesPopup/PagesPopup_place", name, name, Gtk::UI_MANAGER_AUTO, false);
        }
        Drain();
    }
    // Where the plain side's toolbar and page list differ from the
    // program's (empty: nowhere).
    std::string Difference(LXMenuManager& menus) const
    {
        for (size_t k = 0; k < names.size(); ++k)
        {
            const Glib::RefPtr<Gtk::Action> program = menus.GetAction(names[k]);
            const Glib::RefPtr<Gtk::Action> plain = fActions->get_action(names[k]);
            if (!program || !plain || program->get_sensitive() != plain->get_sensitive() ||
                plain->get_sensitive() != sensitive[k])
                return "the tool item " + names[k] + " is not as sensitive on both sides";
        }
        const std::vector<std::string> programPages = PopupLabels(menus.GetUIManager());
        const size_t count = GetBenchDocument()->GetPageCount();
        if (programPages.size() != count || PopupLabels(fUI) != programPages)
            return "the page lists differ (" + std::to_string(programPages.size()) + " items in the program's, " +
                   std::to_string(PopupLabels(fUI).size()) + " in the plain one's, " + std::to_string(count) +
                   " pages)";
        return std::string();
    }

    std::vector<std::string> names;
    std::vector<bool> sensitive;
    std::vector<std::string> pages;
    int32_t current = 0;

private:
    static constexpr const char* kPageName = "PlainPage";
    static void PlainPageChoice(int) {}
    static size_t CountOf(const std::string& text, const std::string& what)
    {
        size_t count = 0;
        for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
            ++count;
        return count;
    }
    static Glib::RefPtr<Gtk::Action> Proxied(Gtk::Widget& widget)
    {
        GtkWidget* raw = widget.gobj();
        if (!GTK_IS_ACTIVATABLE(raw))
            return Glib::RefPtr<Gtk::Action>();
        return Glib::wrap(gtk_activatable_get_related_action(GTK_ACTIVATABLE(raw)), true);
    }
    static std::vector<std::string> PopupLabels(const Glib::RefPtr<Gtk::UIManager>& ui)
    {
        std::vector<std::string> labels;
        if (auto* menu = dynamic_cast<Gtk::Menu*>(ui->get_widget("/PagesPopup")))
            for (Gtk::Widget* child : menu->get_children())
                if (auto* item = dynamic_cast<Gtk::MenuItem*>(child))
                    if (dynamic_cast<Gtk::SeparatorMenuItem*>(child) == nullptr)
                        labels.push_back(item->get_label());
        return labels;
    }

    Glib::RefPtr<Gtk::ActionGroup> fActions;
    Glib::RefPtr<Gtk::UIManager> fUI;
    Gtk::Window fWindow;
    Gtk::VBox fBox;
    Gtk::Toolbar* fToolBar = nullptr;
    guint fMerge = 0;
    // The page list's place in the menu bar (empty: none).
    std::string fMenuPath;
};

// Refreshes of each side a turn, taken by turns.
constexpr int kToolbarTurn = 20;
// The refresh's processor time over the plain toolkit's, the median of the
// turns' ratios: 1.15-1.16 measured, so a refresh twice as slow misses it.
constexpr double kToolbarGoalRatio = 1.6;

void BM_ToolbarRefreshShareOfItsInterval(benchmark::State& state)
{
    if (!StartBenchToolkitWithMainWindow())
    {
        state.SkipWithError("no display: run under tests/support/run-with-display.sh");
        return;
    }
    MenuDocument document;
    LXMainWindow* window = GetMainWindow();
    // Showing the window sizes the pages to it: their bounds are put back.
    GDocument* pages = GetBenchDocument();
    std::vector<GRealRect> bounds;
    for (uint32_t index = 0; index < pages->GetPageCount(); ++index)
        bounds.push_back(pages->GetPageAt(index)->GetXBounds());
    double seconds = 0.0;
    uint32_t refreshes = 0;
    std::vector<double> program;
    std::vector<double> plain;
    std::string difference;
    {
        // The menu bar and the toolbar go into the shown main window.
        LXMenuManager menus;
        window->show();
        menus.UpdateToolBarState();
        Drain();
        PlainToolbar reference(menus);
        reference.Refresh();
        const uint32_t before = menus.GetToolBarUpdateCount();
        for (auto _ : state)
        {
            const auto start = std::chrono::steady_clock::now();
            const double cpuStart = BenchThreadCpuSeconds();
            menus.UpdateToolBarState();
            Drain();
            program.push_back(BenchThreadCpuSeconds() - cpuStart);
            seconds += BenchSecondsSince(start);
            const double plainStart = BenchThreadCpuSeconds();
            reference.Refresh();
            plain.push_back(BenchThreadCpuSeconds() - plainStart);
        }
        refreshes = menus.GetToolBarUpdateCount() - before;
        difference = reference.Difference(menus);
        window->hide();
    }
    Drain();
    for (uint32_t index = 0; index < pages->GetPageCount() && index < bounds.size(); ++index)
        pages->GetPageAt(index)->ChangePageBounds(bounds[index]);
    if (refreshes != uint32_t(state.iterations()))
    {
        state.SkipWithError("the refreshes were not all made");
        return;
    }
    if (!difference.empty())
    {
        state.SkipWithError(difference.c_str());
        return;
    }
    seconds /= double(state.iterations());
    const double share = 100.0 * seconds / kRefreshIntervalSeconds;
    const double ratio = BenchMedianTurnRatio(program, plain, kToolbarTurn);
    state.counters["percent_of_500ms"] = share;
    state.counters["cpu_us"] = 1e6 * BenchMedian(program);
    state.counters["plain_cpu_us"] = 1e6 * BenchMedian(plain);
    state.counters["ratio"] = ratio;
    std::printf("toolbar refresh with its redraws: %.1f us, %.4f%% of its 500 ms interval; processor %.1f us against "
                "the plain toolkit's %.1f us, %.2f x, the median of %zu turns' ratios (goal <= %.2f)\n",
                seconds * 1e6, share, 1e6 * BenchMedian(program), 1e6 * BenchMedian(plain), ratio,
                program.size() / size_t(kToolbarTurn), kToolbarGoalRatio);
    CheckBenchGoal(state, "BM_ToolbarRefreshShareOfItsInterval processor time over the plain toolkit's", ratio,
                   kToolbarGoalRatio);
}
BENCHMARK(BM_ToolbarRefreshShareOfItsInterval)->Unit(benchmark::kMicrosecond)->Iterations(2000);

// The page list alone, which the refresh rebuilds at its end.
void BM_PageListRebuild(benchmark::State& state)
{
    if (!StartBenchToolkit())
    {
        state.SkipWithError("no display: run under tests/support/run-with-display.sh");
        return;
    }
    MenuDocument document;
    {
        LXMenuManager menus;
        for (auto _ : state)
            menus.BuildPagesMenu();
    }
    Drain();
}
BENCHMARK(BM_PageListRebuild)->Unit(benchmark::kMicrosecond);
}   // namespace
