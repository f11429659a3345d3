#include "gui/dialogs/LXCalcColumnOptsLiteDlg.h"

#include "core/data/GCalcColumnOptions.h"
#include "core/foundation/GTextUtils.h"

namespace
{
void PlaceLabel(Gtk::Fixed& fixed, Gtk::Label& label, int x, int y, int width, int height, bool right)
{
    label.set_line_wrap(true);
    label.set_justify(right ? Gtk::JUSTIFY_RIGHT : Gtk::JUSTIFY_LEFT);
    label.set_alignment(right ? 1.0f : 0.0f, 0.5f);
    label.set_size_request(width, height);
    fixed.put(label, x, y);
}

void Place(Gtk::Fixed& fixed, Gtk::Widget& widget, int x, int y, int width, int height)
{
    widget.set_size_request(width, height);
    fixed.put(widget, x, y);
}
}

LXCalcColumnOptsLiteDlg::LXCalcColumnOptsLiteDlg(const cppstring& title, GCalcColumnOptions* options)
    : fDefinition(GetPlatformWindow(), options), fPage1Tab("Column Definition"), fLabelsFrame("Labels and Units:"),
      fNameLabel("Name:"), fShortNameLabel("Short Name:"), fUnitsLabel("Units:"), fEquationFrame("Equation:"),
      fPage2Tab("Options"), fProtectorFrame("Point Protectors:"), fStyleLabel("Style:"),
      fIntervalLabel("Display every"), fIntervalUnit("points."), fPrecisionFrame("Decimal Places"),
      fColorFrame("Color:")
{
    set_title(ConvertWideToUTF8(title));
    get_vbox()->pack_start(fNotebook);
    AddStandardButtons(true, true, true, [this] { return fShell.OnOKPressed(); }, [this] { fShell.OnHelp(); });
    BuildDefinitionPage();
    BuildOptionsPage();
    show_all_children();

    fShell.Initialize(GetPlatformWindow(), options, &fDefinition, &fOptionsPanel);
    fDefinition.SetControls();
    const bool editing = options != nullptr && options->editExisting;
    fOptionsPanel.Initialize(GetPlatformWindow(), options != nullptr ? &options->display : nullptr, editing, true);
    fOptionsPanel.SetControls();
    if (editing)
        SetCurrentPage(GCalcColumnOptsDlg::GetRememberedPage());
}

LXCalcColumnOptsLiteDlg::~LXCalcColumnOptsLiteDlg() = default;

void LXCalcColumnOptsLiteDlg::BuildDefinitionPage()
{
    fPage1.set_size_request(482, 258);
    Place(fPage1, fLabelsFrame, 14, 16, 456, 126);
    PlaceLabel(fPage1, fNameLabel, 32, 56, 82, 16, false);
    fName.set_activates_default(true);
    Place(fPage1, fName, 124, 50, 304, 28);
    RegisterControl(GCalcColumnDefPanel::kNameID, fName);
    Place(fPage1, fNameSymbols, 432, 52, 24, 28);
    RegisterControl(kNameSymbolsID, fNameSymbols);
    PlaceLabel(fPage1, fShortNameLabel, 24, 102, 90, 16, false);
    fShortName.set_activates_default(true);
    Place(fPage1, fShortName, 124, 96, 96, 28);
    RegisterControl(GCalcColumnDefPanel::kShortNameID, fShortName);
    Place(fPage1, fShortNameSymbols, 222, 96, 24, 28);
    RegisterControl(kShortNameSymbolsID, fShortNameSymbols);
    PlaceLabel(fPage1, fUnitsLabel, 268, 100, 48, 16, false);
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

    auto forward = [this](void (GCalcColumnDefPanel::*handler)()) {
        return [this, handler] {
            if (!IsSuppressed())
                (fDefinition.*handler)();
        };
    };
    fName.signal_changed().connect(forward(&GCalcColumnDefPanel::OnNameChanged));
    fShortName.signal_changed().connect(forward(&GCalcColumnDefPanel::OnShortNameChanged));
    fUnits.signal_changed().connect(forward(&GCalcColumnDefPanel::OnUnitsChanged));
    fEquation.signal_changed().connect(forward(&GCalcColumnDefPanel::OnEquationChanged));
    auto symbols = [this](int base, int target) {
        return [this, base, target] {
            if (!IsSuppressed())
                fDefinition.PopupInsertSymbolMenu(base, 0, 0, target);
        };
    };
    fNameSymbols.signal_clicked().connect(symbols(kNameSymbolsBase, GCalcColumnDefPanel::kNameID));
    fShortNameSymbols.signal_clicked().connect(symbols(kShortNameSymbolsBase, GCalcColumnDefPanel::kShortNameID));
    fUnitsSymbols.signal_clicked().connect(symbols(kUnitsSymbolsBase, GCalcColumnDefPanel::kUnitsID));
}

void LXCalcColumnOptsLiteDlg::BuildOptionsPage()
{
    fPage2.set_size_request(486, 256);
    Place(fPage2, fProtectorFrame, 12, 10, 458, 124);
    PlaceLabel(fPage2, fStyleLabel, 76, 46, 66, 16, true);
    Place(fPage2, fStyle, 170, 40, 220, 28);
    RegisterControl(GColumnOptionsPanel::kStyleID, fStyle);
    PlaceLabel(fPage2, fIntervalLabel, 54, 86, 110, 16, true);
    Place(fPage2, fInterval, 174, 80, 76, 28);
    RegisterControl(GColumnOptionsPanel::kIntervalID, fInterval);
    PlaceLabel(fPage2, fIntervalUnit, 262, 86, 78, 16, false);
    RegisterControl(GColumnOptionsPanel::kIntervalLabelID, fIntervalUnit);
    Place(fPage2, fPrecisionFrame, 12, 150, 154, 90);
    Place(fPage2, fPrecision, 36, 182, 112, 28);
    RegisterControl(GColumnOptionsPanel::kPrecisionID, fPrecision);
    Place(fPage2, fColorFrame, 182, 150, 286, 90);
    Place(fPage2, fColorButton, 224, 182, 26, 24);
    RegisterControl(GColumnOptionsPanel::kColorButtonID, fColorButton);
    Place(fPage2, fColorCombo, 260, 182, 184, 28);
    RegisterControl(GColumnOptionsPanel::kColorComboID, fColorCombo);
    fNotebook.append_page(fPage2, fPage2Tab);
    fNotebook.set_tab_label_text(fPage2, fPage2Tab);

    fColorButton.signal_clicked().connect([this] {
        if (!IsSuppressed())
            fOptionsPanel.OnColorButton();
    });
    fColorCombo.signal_changed().connect([this] {
        if (!IsSuppressed())
            fOptionsPanel.OnColorCombo();
    });
    fPrecision.signal_changed().connect([this] {
        if (!IsSuppressed())
            fOptionsPanel.OnPrecisionCombo();
    });
}

void LXCalcColumnOptsLiteDlg::HandleFloatingMenuChoice(int controlID, int item)
{
    if (IsSuppressed())
        return;
    switch (controlID)
    {
    case GCalcColumnDefPanel::kFunctionMenuID: fDefinition.HandleFunctionMenuChoice(item); break;
    case GCalcColumnDefPanel::kConstantsMenuID: fDefinition.HandleConstantsMenuChoice(item); break;
    case GCalcColumnDefPanel::kColumnNamesMenuID: fDefinition.HandleColumnNameChoice(item); break;
    default: return;
    }
    fDefinition.OnEquationChanged();
}
