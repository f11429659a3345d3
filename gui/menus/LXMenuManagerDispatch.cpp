// The menu manager's side of command dispatch: an activated action's name
// goes to the core, except for the steps that need the toolkit; and the
// check marks of the text-style toggles.
#include "gui/menus/LXMenuManager.h"

#include "core/app/GApplicationBrain.h"
#include "core/app/GWorkUnderWay.h"
#include "core/menus/GCommandDispatch.h"
#include "core/menus/GMenuCommandIDs.h"
#include "core/pages/GPage.h"
#include "core/foundation/GTextUtils.h"
#include "core/pageobjects/GUIText.h"
#include "gui/dialogs/LXAboutDlg.h"
#include "gui/dialogs/LXAboutTalbrixDlg.h"
#include "gui/shell/LXMainWindow.h"

namespace
{
// 1 when every run of the text has the style (kind 3 bold, 4 italic,
// 5 underline, 1 the size given as value), 0 when none has, 2 when mixed;
// while the text is edited, 1 or 2 from the edit field's selection.
int TextStyleState(GUIText& text, int kind, int32_t value)
{
    // While editing, the formatting at the edit field's selection counts.
    if (text.IsLocalEditActive())
        return text.GetSelectionStyleState(kind, value);
    size_t with = 0;
    for (const GStyleRun& run : text.styledText.m_runs)
    {
        const GFontSpec& font = run.m_font;
        const bool has = kind == 1   ? font.Size == value
                         : kind == 3 ? font.IsBold()
                         : kind == 4 ? font.IsItalic()
                         : kind == 5 ? font.IsUnderline()
                                     : false;
        with += has ? 1 : 0;
    }
    if (with == 0)
        return 0;
    return with == text.styledText.m_runs.size() ? 1 : 2;
}

void SetToggle(const Glib::RefPtr<Gtk::Action>& action, bool active)
{
    Glib::RefPtr<Gtk::ToggleAction> toggle = Glib::RefPtr<Gtk::ToggleAction>::cast_dynamic(action);
    if (toggle)
        toggle->set_active(active);
}
}   // namespace

void LXMenuManager::ActivateHandler(std::string name)
{
    // Menu items, shortcuts and toolbar buttons alike: none starts while a
    // save or other long work runs the pending events.
    if (IsWorkUnderWay())
        return;
    const cppstring id = ConvertUTF8ToWide(name);
    if (DispatchMenuCommand(id, fRefreshing))
        return;
    if (id == L"Quit")
        OnQuit();
    else if (id == L"PgSe")
    {
        if (LXMainWindow* window = GetMainWindow())
            window->RunPageSetup();
    }
    else if (id == L"HAVX")
        OSAboutDialog();
    else if (id == L"HATL")
        OSAboutTalbrixDialog();
}

void LXMenuManager::RefreshTextStyleToggles()
{
    GApplicationBrain* brain = GetAppBrain();
    GPage* page = brain != nullptr ? brain->GetActivePage() : nullptr;
    auto* text = page != nullptr ? dynamic_cast<GUIText*>(page->GetFirstSelectedObject()) : nullptr;
    if (text == nullptr)
        return;
    // Setting a mark fires its action; the handler ignores it while this is set.
    const bool wasRefreshing = fRefreshing;
    fRefreshing = true;
    const std::pair<const char*, int> styles[] = {{"TxBd", 3}, {"TxIt", 4}, {"TxUn", 5}};
    for (const auto& style : styles)
        SetToggle(GetAction(style.first), TextStyleState(*text, style.second, 12) == 1);
    for (int size : GetTextSizes())
        SetToggle(GetAction(MakeDynamicMenuItemNameUTF8(L"Tsz", size)), TextStyleState(*text, 1, size) == 1);
    fRefreshing = wasRefreshing;
}
