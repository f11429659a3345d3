/*
 * Joins two logic panels and their notebook pages under one shell that answers OK and Help. The
 * constructor builds the pages first, then gives the shell both panels and initializes them from
 * the same options record. Edits on the definition page go straight to its panel, while picks from
 * its floating menus come back through HandleFloatingMenuChoice. Handlers written out here do
 * nothing while the dialog is suppressed.
 */
#include "gui/dialogs/LXCalcColumnOptsLiteDlg.h"

#include "core/data/GCalcColumnOptions.h"
#include "core/foundation/GTextUtils.h"

LXCalcColumnOptsLiteDlg::LXCalcColumnOptsLiteDlg(const cppstring& title, GCalcColumnOptions* options)
    : fDefinition(GetPlatformWindow(), options), fPage1Tab("Column Definition"), fLabelsFrame("Labels and Units:"),
      fNameLabel("Name:"), fShortNameLabel("Short Name:"), fUnitsLabel("Units:"), fEquationFrame("Equation:")
{
    set_title(ConvertWideToUTF8(title));
    get_vbox()->pack_start(fNotebook);
    AddStandardButtons(true, true, true, [this] { return fShell.OnOKPressed(); }, [this] { fShell.OnHelp(); });
    BuildDefinitionPage();
    fOptionsPage.Build(*this, fOptionsPanel);
    show_all_children();

    // The shell gets the addresses of both panels, which are members and so stay valid as long as
    // it does.
    fShell.Initialize(GetPlatformWindow(), options, &fDefinition, &fOptionsPanel);
    fDefinition.SetControls();
    const bool editing = options != nullptr && options->editExisting;
    // A null record is allowed: the options panel then gets a null display record and counts as
    // not editing.
    fOptionsPanel.Initialize(GetPlatformWindow(), options != nullptr ? &options->display : nullptr, editing, true);
    fOptionsPanel.SetControls();
    // The remembered page is used just for an existing column; a new one stays on the page the
    // notebook opens with.
    if (editing)
        SetCurrentPage(GCalcColumnOptsDlg::GetRememberedPage());
}

LXCalcColumnOptsLiteDlg::~LXCalcColumnOptsLiteDlg() = default;

void LXCalcColumnOptsLiteDlg::BuildDefinitionPage()
{
    fPage1.set_size_request(482, 258);
    Place(fPage1, fLabelsFrame, 14, 16, 456, 126);
    PlaceCaption(fPage1, fNameLabel, 32, 56, 82, 16, false);
    fName.set_activates_default(true);
    Place(fPage1, fName, 124, 50, 304, 28);
    RegisterControl(GCalcColumnDefPanel::kNameID, fName);
    Place(fPage1, fNameSymbols, 432, 52, 24, 28);
    RegisterControl(kNameSymbolsID, fNameSymbols);
    PlaceCaption(fPage1, fShortNameLabel, 24, 102, 90, 16, false);
    fShortName.set_activates_default(true);
    Place(fPage1, fShortName, 124, 96, 96, 28);
    RegisterControl(GCalcColumnDefPanel::kShortNameID, fShortName);
    Place(fPage1, fShortNameSymbols, 222, 96, 24, 28);
    RegisterControl(kShortNameSymbolsID, fShortNameSymbols);
    PlaceCaption(fPage1, fUnitsLabel, 268, 100, 48, 16, false);
    fUnits.set_activates_default(true);
    Place(fPage1, fUnits, 322, 94, 106, 30);
    RegisterControl(GCalcColumnDefPanel::kUnitsID, fUnits);
    Place(fPage1, fUnitsSymbols, 432, 94, 24, 28);
    RegisterControl(kUnitsSymbolsID, fUnitsSymbols);
    Place(fPage1, fEquationFrame, 14, 152, 458, 100);
    fEquation.set_activates_default(true);
    Place(fPage1, fEquation, 30, 190, 432, 28);
    RegisterControl(GCalcColumnDefPanel::kEquationID, fEquation);
    fNotebook.append_page(fPage1, fPage1Tab);
    fNotebook.set_tab_label_text(fPage1, fPage1Tab);

    fName.signal_changed().connect(Forward(fDefinition, &GCalcColumnDefPanel::OnNameChanged));
    fShortName.signal_changed().connect(Forward(fDefinition, &GCalcColumnDefPanel::OnShortNameChanged));
    fUnits.signal_changed().connect(Forward(fDefinition, &GCalcColumnDefPanel::OnUnitsChanged));
    fEquation.signal_changed().connect(Forward(fDefinition, &GCalcColumnDefPanel::OnEquationChanged));
    // Makes one click handler per symbol button. Base and target are copied into it, because it
    // runs long after this method has returned.
    auto symbols = [this](int base, int target) {
        return [this, base, target] {
            if (!IsSuppressed())
                fDefinition.PopupInsertSymbolMenu(base, 0, 0, target);
        };
    };
    // The three bases, 4200, 4299 and 4398, lie 99 apart, so menus of up to 99 numbers each do not
    // overlap.
    fNameSymbols.signal_clicked().connect(symbols(kNameSymbolsBase, GCalcColumnDefPanel::kNameID));
    fShortNameSymbols.signal_clicked().connect(symbols(kShortNameSymbolsBase, GCalcColumnDefPanel::kShortNameID));
    fUnitsSymbols.signal_clicked().connect(symbols(kUnitsSymbolsBase, GCalcColumnDefPanel::kUnitsID));
}

// The control ID tells which menu was used and the item which entry of it was picked.
void LXCalcColumnOptsLiteDlg::HandleFloatingMenuChoice(int controlID, int item)
{
    if (IsSuppressed())
        return;
    switch (controlID)
    {
    case GCalcColumnDefPanel::kFunctionMenuID: fDefinition.HandleFunctionMenuChoice(item); break;
    case GCalcColumnDefPanel::kConstantsMenuID: fDefinition.HandleConstantsMenuChoice(item); break;
    case GCalcColumnDefPanel::kColumnNamesMenuID: fDefinition.HandleColumnNameChoice(item); break;
    // An unknown menu leaves at once, so the equation update below is skipped.
    default: return;
    }
    // Called directly after each handled choice, so the update does not depend on the entry's own
    // change signal.
    fDefinition.OnEquationChanged();
}
