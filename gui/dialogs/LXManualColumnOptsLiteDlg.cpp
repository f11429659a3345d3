/*
 * Builds a notebook dialog for one column's options and connects it to four logic objects: a shell
 * for the whole dialog and a panel for each page. The constructor builds the pages first, then
 * initializes the shell, the definition panel and the options panel in that order; the data-sets
 * panel follows only for a new column. All of them work from the same record, the options and
 * data-sets panels from its display part alone. Whether an existing column is being edited is
 * settled before any page is built, since it decides which pages appear.
 */
#include "gui/dialogs/LXManualColumnOptsLiteDlg.h"

#include "core/data/GColumnOptions.h"
#include "core/foundation/GTextUtils.h"

// A null record counts as a new column: fEditing is false unless the record is there and says
// otherwise.
LXManualColumnOptsLiteDlg::LXManualColumnOptsLiteDlg(const cppstring& title, GColumnOptions* options)
    : fEditing(options != nullptr && options->editExisting), fPage1Tab("Column Definition"),
      fLabelsFrame("Labels and Units:"), fNameLabel("Name:"), fShortNameLabel("Short Name:"), fUnitsLabel("Units:"),
      fDataTypeLabel("Data Type:"), fFormatLabel("Format:"), fIdentify("Identify", true),
      fSensorText("runtime sensor ID text"), fPage3Tab("Data Sets"),
      fExistingLabel("Add to Existing Data Set:"), fInstructions("Load this text from a resource"), fNewFrame(""),
      fNewNameLabel("Name:")
{
    set_title(ConvertWideToUTF8(title));
    get_vbox()->pack_start(fNotebook);
    // OK and Help go to the shell, not to the panel of the page in front.
    AddStandardButtons(true, true, true, [this] { return fShell.OnOKPressed(); }, [this] { fShell.OnHelp(); });
    BuildDefinitionPage();
    fOptionsPage.Build(*this, fOptionsPanel);
    BuildDataSetsPage();
    // Shown before the pages fill, so that a control a page hides stays hidden.
    show_all_children();

    // The shell comes first: it is handed the panels, and its GetTargets() supplies the data-sets
    // panel below.
    fShell.Initialize(GetPlatformWindow(), options, &fDefinition, &fOptionsPanel, &fDataSetsPanel);
    fDefinition.Initialize(GetPlatformWindow(), options);
    fDefinition.SetControls();
    // This panel sees only the display part of the record. The null test is needed because the
    // address of a member cannot be taken through a null record.
    fOptionsPanel.Initialize(GetPlatformWindow(), options != nullptr ? &options->display : nullptr, fEditing, false);
    fOptionsPanel.SetControls();
    // In an edit the data-sets page is not in the notebook, so its panel is left uninitialized.
    if (options != nullptr && !fEditing)
    {
        fDataSetsPanel.Initialize(GetPlatformWindow(), fShell.GetTargets(), &options->display);
        fDataSetsPanel.SetControls();
    }
}

LXManualColumnOptsLiteDlg::~LXManualColumnOptsLiteDlg() = default;

void LXManualColumnOptsLiteDlg::BuildDefinitionPage()
{
    using P = GManualColumnDefPanel;
    // The right-justified captions keep their right edges and reach further
    // left than their table says, so that each shows its whole text.
    fPage1.set_size_request(484, 244);
    Place(fPage1, fLabelsFrame, 10, 22, 470, 112);
    RegisterControl(P::kLabelsFrameID, fLabelsFrame);
    // Ends at 26 + 52 = 78, 8 short of the entry at 86. A longer caption should start further left
    // and keep that right edge.
    PlaceCaption(fPage1, fNameLabel, 26, 46, 52, 16, true);
    // Enter in this field presses the dialog's default button.
    fName.set_activates_default(true);
    Place(fPage1, fName, 86, 42, 344, 26);
    RegisterControl(P::kNameID, fName);
    Place(fPage1, fNameSymbols, 438, 40, 24, 30);
    RegisterControl(P::kNameSymbolID, fNameSymbols);
    PlaceCaption(fPage1, fShortNameLabel, 16, 88, 94, 16, true);
    fShortName.set_activates_default(true);
    Place(fPage1, fShortName, 118, 82, 100, 28);
    RegisterControl(P::kShortNameID, fShortName);
    Place(fPage1, fShortNameSymbols, 222, 82, 22, 28);
    RegisterControl(P::kShortNameSymbolID, fShortNameSymbols);
    PlaceCaption(fPage1, fUnitsLabel, 258, 90, 46, 16, true);
    // Registered, unlike the two name captions, so that the logic can reach this label by ID as
    // well.
    RegisterControl(P::kUnitsLabelID, fUnitsLabel);
    fUnits.set_activates_default(true);
    Place(fPage1, fUnits, 314, 84, 116, 26);
    RegisterControl(P::kUnitsID, fUnits);
    // Lies on the same spot as the units entry (314, 84), so only one of the two can be of use at
    // a time. Each has its own ID.
    Place(fPage1, fUnitChoice, 314, 84, 110, 28);
    RegisterControl(P::kUnitChoiceID, fUnitChoice);
    Place(fPage1, fUnitsSymbols, 438, 82, 24, 28);
    RegisterControl(P::kUnitsSymbolID, fUnitsSymbols);
    PlaceCaption(fPage1, fDataTypeLabel, 16, 142, 84, 16, true);
    Place(fPage1, fDataType, 114, 136, 188, 28);
    RegisterControl(P::kDataTypeID, fDataType);
    PlaceCaption(fPage1, fFormatLabel, 50, 174, 52, 16, true);
    RegisterControl(P::kFormatLabelID, fFormatLabel);
    Place(fPage1, fFormat, 114, 168, 188, 28);
    RegisterControl(P::kFormatID, fFormat);
    Place(fPage1, fIdentify, 18, 204, 94, 28);
    RegisterControl(P::kIdentifyID, fIdentify);
    PlaceCaption(fPage1, fSensorText, 146, 208, 288, 16, false);
    RegisterControl(P::kSensorNameID, fSensorText);
    fNotebook.append_page(fPage1, fPage1Tab);
    fNotebook.set_tab_label_text(fPage1, fPage1Tab);

    fDataType.signal_changed().connect(Forward(fDefinition, &GManualColumnDefPanel::OnDataTypeChanged));
    fFormat.signal_changed().connect(Forward(fDefinition, &GManualColumnDefPanel::OnFormatChanged));
    fIdentify.signal_clicked().connect(Forward(fDefinition, &GManualColumnDefPanel::OnIdentify));
    // Makes a click handler for one symbol button. The base and the target field are captured by
    // value, because the handler runs long after this method has returned.
    auto symbols = [this](int base, int target) {
        return [this, base, target] {
            if (!IsSuppressed())
                fDefinition.PopupInsertSymbolMenu(base, 0, 0, target);
        };
    };
    fNameSymbols.signal_clicked().connect(symbols(kNameSymbolsBase, P::kNameID));
    fShortNameSymbols.signal_clicked().connect(symbols(kShortNameSymbolsBase, P::kShortNameID));
    fUnitsSymbols.signal_clicked().connect(symbols(kUnitsSymbolsBase, P::kUnitsID));
}


void LXManualColumnOptsLiteDlg::BuildDataSetsPage()
{
    using P = GDataSetsPanel;
    fPage3.set_size_request(716, 270);
    PlaceCaption(fPage3, fExistingLabel, 18, 14, 284, 20, false);
    Place(fPage3, fTree, 14, 38, 322, 218);
    RegisterControl(P::kTreeID, fTree);
    PlaceWrappedLabel(fPage3, fInstructions, 352, 14, 340, 154);
    RegisterControl(P::kInstructionsID, fInstructions);
    // The frame has an empty title: the check box placed at 182, across the frame's top edge at
    // 186, serves as its heading.
    Place(fPage3, fNewFrame, 348, 186, 354, 74);
    RegisterControl(P::kFrameID, fNewFrame);
    fAddToNew.set_label("_Add to New Data Set");
    fAddToNew.set_use_underline(true);
    // Wide enough for the whole caption beside its box.
    Place(fPage3, fAddToNew, 356, 182, 190, 20);
    RegisterControl(P::kNewDataSetID, fAddToNew);
    PlaceCaption(fPage3, fNewNameLabel, 358, 218, 80, 22, true);
    RegisterControl(P::kNewNameLabelID, fNewNameLabel);
    fNewName.set_activates_default(true);
    Place(fPage3, fNewName, 446, 214, 240, 28);
    RegisterControl(P::kNewNameID, fNewName);
    // An edit has no data-sets page: it is built, never shown.
    if (!fEditing)
    {
        // Without this call the page stays a plain member outside the notebook, and its controls
        // are still registered and destroyed with the dialog.
        fNotebook.append_page(fPage3, fPage3Tab);
        fNotebook.set_tab_label_text(fPage3, fPage3Tab);
    }
    fAddToNew.signal_clicked().connect(Forward(fDataSetsPanel, &GDataSetsPanel::EnableNewDataSetName));
}
