/*
 * Shows the application's preferences in one dialog and writes them back on OK. Initialize fills
 * the controls from the GPreferences object, then marks the ones whose value is not the user's
 * own. Files picked with the browse buttons wait in members with a chosen flag, and the other
 * edits wait in the controls, until OnOK stores them all. Most values are simply assigned, but a
 * changed toolbar size, live readout setting or undo count also triggers further work, so those
 * are compared with the old value first.
 */
#include "core/dialogs/GPrefsDialog.h"

#include "core/app/GApplicationBrain.h"
#include "core/collection/GMBLBrain.h"
#include "core/data/GColumn.h"
#include "core/data/GDataSet.h"
#include "core/dialogs/GDialogs.h"
#include "core/foundation/GAssert.h"
#include "core/foundation/GStringTable.h"
#include "core/foundation/GTextUtils.h"
#include "core/objects/GFileChooser.h"
#include "core/objects/GMessages.h"
#include "core/objects/GStdObject.h"
#include "core/resources/GHelpPages.h"
#include "core/resources/GPreferences.h"
#include "core/sensors/GMBLSensor.h"

namespace
{
// A preference of the dialog: its key (the user-value flag's name) and the
// controls marked while a global setting overrides it, in marking order.
struct MarkedPreference
{
    const wchar_t* key;
    std::vector<int> marked;
};

const std::vector<MarkedPreference>& MarkedPreferences()
{
    using D = GPrefsDialog;
    // Built once, on the first call. The mark is added to a control's text, so the undo and
    // precision lists are marked on their labels, and a pair of radio buttons is marked on both.
    static const std::vector<MarkedPreference> preferences = {
        {L"AllowAutomaticCurveFit", {D::kAutoCurveFitCheckID}},
        {L"AutomaticNewFileEnabled", {D::kAutoNewFileCheckID}},
        {L"AutomaticOpenedFileEnabled", {D::kAutoOpenedFileCheckID}},
        {L"AutoSaveEnabled", {D::kAutoSaveCheckID}},
        {L"DefaultFitPrecisionDecimal", {D::kDecimalPlacesRadioID, D::kSignificantFiguresRadioID}},
        {L"LargeText", {D::kLargeTextCheckID}},
        {L"LargeToolbars", {D::kLargeToolbarsCheckID}},
        {L"ColorFamilySame", {D::kColorFamilySameRadioID, D::kColorFamilyOtherRadioID}},
        {L"EnableMDLiveReadouts", {D::kMDLiveReadoutsCheckID}},
        {L"MoveTableSelectionDown", {D::kTableSelectionDownRadioID, D::kTableSelectionRightRadioID}},
        {L"NewDataSetTemplate", {D::kNewDataSetTemplateCheckID}},
        {L"AutomaticallyStoreRuns", {D::kAutoStoreRunsCheckID}},
        {L"ShowMostRecentFiles", {D::kRecentFilesCheckID}},
        {L"StartupFile", {D::kStartupFileCheckID}},
        {L"StartupFileForFileNew", {D::kStartupForFileNewCheckID}},
        {L"StartupFileReadOnly", {D::kStartupReadOnlyCheckID}},
        {L"ThickGraphLines", {D::kThickLinesCheckID}},
        {L"UndoLevels", {D::kUndoLevelsLabelID}},
        {L"DefaultFitPrecision", {D::kFitPrecisionLabelID}},
        {L"StartupFileRef", {D::kStartupFileBrowseID}},
        {L"DefaultFolderRef", {D::kDefaultFolderMarkID}},
    };
    return preferences;
}

// The string table's texts from one key through another, both included.
std::vector<cppstring> StringsFromTo(const wchar_t* firstKey, const wchar_t* lastKey)
{
    std::vector<cppstring> texts;
    const int32_t first = GetStringIndexByKey(firstKey);
    const int32_t last = GetStringIndexByKey(lastKey);
    // A negative first index yields an empty result, as does a last index below the first.
    for (int32_t i = first; i >= 0 && i <= last; ++i)
        texts.push_back(GetStringByIndex(uint32_t(i)));
    return texts;
}
}

GPrefsDialog::GPrefsDialog() = default;
GPrefsDialog::~GPrefsDialog() = default;

bool GPrefsDialog::ReadCheck(int controlID, bool current) const
{
    // Starts from the caller's value, so that value is returned if the control gives no state.
    bool value = current;
    OSGetCheck(fPlatformWindow, controlID, &value);
    return value;
}

void GPrefsDialog::Initialize(void* view, GPreferences* preferences)
{
    fPlatformWindow = view;
    fPreferences = preferences;
    // Choices left from an earlier use of the same object must not be stored by the next OnOK.
    fStartupFileChosen = false;
    fDefaultFolderChosen = false;
    // The groups must be filled before SelectDecimalPlaces or SelectSignificantFigures runs below,
    // since both pass fPrecisionGroup on.
    fPrecisionGroup = {kDecimalPlacesRadioID, kSignificantFiguresRadioID};
    fTableSelectionGroup = {kTableSelectionDownRadioID, kTableSelectionRightRadioID};
    fColorFamilyGroup = {kColorFamilySameRadioID, kColorFamilyOtherRadioID};
    GPreferences& p = *fPreferences;

    OSSetCheck(view, kStartupFileCheckID, p.StartupFile);
    OSSetControlText(view, kStartupFileTextID, p.StartupFileRef.GetPath());
    OSSetCheck(view, kStartupReadOnlyCheckID, p.StartupFileReadOnly);
    OSSetCheck(view, kStartupForFileNewCheckID, p.StartupFileForFileNew);
    // Has to come after the start-up check box is set, because it reads that box.
    EnableStartupFileControls();
    OSSetControlText(view, kDefaultFolderTextID, p.DefaultFolderRef.GetPath());
    OSSetCheck(view, kAutoCurveFitCheckID, p.AllowAutomaticCurveFit);
    OSSetCheck(view, kDecimalPlacesRadioID, p.DefaultFitPrecisionDecimal);
    OSSetCheck(view, kSignificantFiguresRadioID, !p.DefaultFitPrecisionDecimal);
    // Besides setting the radio buttons, the chosen call fills the precision list, whose rows mean
    // different numbers in the two modes.
    if (p.DefaultFitPrecisionDecimal)
        SelectDecimalPlaces();
    else
        SelectSignificantFigures();
    EnableFitPrecisionControls();
    OSSetCheck(view, kAutoNewFileCheckID, p.AutomaticNewFileEnabled);
    OSSetCheck(view, kAutoOpenedFileCheckID, p.AutomaticOpenedFileEnabled);
    OSSetCheck(view, kTableSelectionDownRadioID, p.MoveTableSelectionDown);
    OSSetCheck(view, kTableSelectionRightRadioID, !p.MoveTableSelectionDown);
    OSSetCheck(view, kLargeTextCheckID, p.LargeText);
    OSSetCheck(view, kThickLinesCheckID, p.ThickGraphLines);
    OSSetCheck(view, kLargeToolbarsCheckID, p.LargeToolbars);
    OSSetCheck(view, kColorFamilySameRadioID, p.ColorFamilySame);
    OSSetCheck(view, kColorFamilyOtherRadioID, !p.ColorFamilySame);
    OSSetCheck(view, kMDLiveReadoutsCheckID, p.EnableMDLiveReadouts);
    OSSetCheck(view, kRecentFilesCheckID, p.ShowMostRecentFiles);
    OSSetCheck(view, kAutoSaveCheckID, p.AutoSaveEnabled);
    OSSetCheck(view, kNewDataSetTemplateCheckID, p.NewDataSetTemplate);
    OSSetCheck(view, kAutoStoreRunsCheckID, p.AutomaticallyStoreRuns);

    // Row 0 is the "none" text and row n stands for n undo levels, so a row and a count are the
    // same number.
    std::vector<cppstring> undoTexts = {GetStringByKey(L"IDSX_NONE")};
    for (unsigned long n = 1; n <= kMaxUndoLevels; ++n)
        undoTexts.push_back(ConvertUnsignedLongToString(n));
    // A count outside 1 to kMaxUndoLevels is shown as row 0.
    const int undoRow = p.UndoLevels >= 1 && p.UndoLevels <= int32_t(kMaxUndoLevels) ? p.UndoLevels : 0;
    OSSetListItems(view, kUndoLevelsListID, undoTexts, cppstring(), undoRow);

    // Comes last because it appends to the texts already in the controls.
    MarkGlobalOverrides();
}

void GPrefsDialog::SelectDecimalPlaces()
{
    SetRadioButtonGroup(fPlatformWindow, fPrecisionGroup, kDecimalPlacesRadioID);
    // This mode has one more row than significant figures, for zero places, so the row equals the
    // number of decimal places.
    std::vector<cppstring> texts = {GetStringByKey(L"IDSX_0")};
    for (const cppstring& text : StringsFromTo(L"IDSX_1", L"IDSX_MAX_PRECISION"))
        texts.push_back(text);
    // The row is taken from the stored precision, so changing mode discards a row that was picked
    // but not yet stored.
    const int32_t row = fPreferences->DefaultFitPrecision;
    OSSetListItems(fPlatformWindow, kFitPrecisionListID, texts, cppstring(), row < 0 ? 0 : row);
}

void GPrefsDialog::SelectSignificantFigures()
{
    SetRadioButtonGroup(fPlatformWindow, fPrecisionGroup, kSignificantFiguresRadioID);
    // The list starts at one figure, so three figures are row 2. A stored 0 gives -1, which is
    // raised to row 0.
    const int32_t row = fPreferences->DefaultFitPrecision - 1;
    OSSetListItems(fPlatformWindow, kFitPrecisionListID, StringsFromTo(L"IDSX_1", L"IDSX_MAX_PRECISION"), cppstring(),
                   row < 0 ? 0 : row);
}

void GPrefsDialog::EnableFitPrecisionControls()
{
    // The precision choices are usable only while automatic curve fitting is checked. The box is
    // read, not the preference, because the preference does not change before OK.
    const bool enable = ReadCheck(kAutoCurveFitCheckID, false);
    for (int id : {kFitPrecisionListID, kDecimalPlacesRadioID, kSignificantFiguresRadioID})
        OSEnableControl(fPlatformWindow, id, enable);
}

void GPrefsDialog::EnableStartupFileControls()
{
    // The check box controls its whole group, including the browse button and the two options
    // below it.
    const bool enable = ReadCheck(kStartupFileCheckID, false);
    for (int id : {kStartupFileTextID, kStartupReadOnlyCheckID, kStartupForFileNewCheckID, kStartupFileLabelID,
                   kStartupFileBrowseID})
        OSEnableControl(fPlatformWindow, id, enable);
}

void GPrefsDialog::MarkGlobalOverrides()
{
    bool marked = false;
    for (const MarkedPreference& preference : MarkedPreferences())
    {
        // A preference with the user's own value gets no mark.
        if (fPreferences->IsUserValue(preference.key))
            continue;
        marked = true;
        for (int id : preference.marked)
        {
            // The asterisk is added to the present text, so a second call on the same controls
            // would add another one.
            cppstring text;
            OSGetControlText(fPlatformWindow, id, &text);
            OSSetControlText(fPlatformWindow, id, text + L" *");
        }
    }
    // The note is shown if at least one preference was marked and hidden otherwise.
    OSShowControl(fPlatformWindow, kOverrideNoteID, marked);
}

bool GPrefsDialog::OnBrowseDefaultFolder()
{
    GFileRef chosen;
    // Cancelling keeps an earlier choice and the text on show.
    if (!OSUserSelectDirectory(&chosen))
        return false;
    // Held here and not in the preferences, so closing without OK leaves the stored folder alone.
    fNewDefaultFolder = chosen;
    fDefaultFolderChosen = true;
    OSSetControlText(fPlatformWindow, kDefaultFolderTextID, fNewDefaultFolder.GetPath());
    return true;
}

bool GPrefsDialog::OnBrowseStartupFile()
{
    GFileRef chosen;
    if (!OSUserSelectFile(&chosen, 0))
        return false;
    // As with the folder, the choice is only shown now and stored by OnOK.
    fNewStartupFile = chosen;
    fStartupFileChosen = true;
    OSSetControlText(fPlatformWindow, kStartupFileTextID, fNewStartupFile.GetPath());
    return true;
}

bool GPrefsDialog::OnOK()
{
    GPreferences& p = *fPreferences;
    p.AutoSaveEnabled = ReadCheck(kAutoSaveCheckID, p.AutoSaveEnabled);
    p.LargeText = ReadCheck(kLargeTextCheckID, p.LargeText);
    p.ThickGraphLines = ReadCheck(kThickLinesCheckID, p.ThickGraphLines);
    // The reference is replaced only after a browse. The path text is never read back, as it is
    // for display.
    if (fDefaultFolderChosen)
        p.DefaultFolderRef = fNewDefaultFolder;
    p.StartupFile = ReadCheck(kStartupFileCheckID, p.StartupFile);
    if (fStartupFileChosen)
        p.StartupFileRef = fNewStartupFile;
    p.StartupFileReadOnly = ReadCheck(kStartupReadOnlyCheckID, p.StartupFileReadOnly);
    p.StartupFileForFileNew = ReadCheck(kStartupForFileNewCheckID, p.StartupFileForFileNew);
    p.AllowAutomaticCurveFit = ReadCheck(kAutoCurveFitCheckID, p.AllowAutomaticCurveFit);
    // Must be read before the precision row, because the new mode decides how that row is
    // converted.
    p.DefaultFitPrecisionDecimal = ReadCheck(kDecimalPlacesRadioID, p.DefaultFitPrecisionDecimal);
    // A row is that many decimal places, or one significant figure more.
    const int32_t offset = p.DefaultFitPrecisionDecimal ? 0 : 1;
    // Three significant figures give offset 1 and row 2, and storing adds the 1 back. In decimal
    // mode row 3 is stored as 3.
    int precisionRow = p.DefaultFitPrecision - offset;
    OSGetListSelection(fPlatformWindow, kFitPrecisionListID, &precisionRow);
    // A list without a selection keeps the old precision.
    if (precisionRow >= 0)
        p.DefaultFitPrecision = precisionRow + offset;
    p.AutomaticNewFileEnabled = ReadCheck(kAutoNewFileCheckID, p.AutomaticNewFileEnabled);
    p.AutomaticOpenedFileEnabled = ReadCheck(kAutoOpenedFileCheckID, p.AutomaticOpenedFileEnabled);
    p.MoveTableSelectionDown = ReadCheck(kTableSelectionDownRadioID, p.MoveTableSelectionDown);
    const bool largeToolbars = ReadCheck(kLargeToolbarsCheckID, p.LargeToolbars);
    // The new value is stored before the message goes out, so whoever handles it already finds the
    // changed preference.
    if (largeToolbars != p.LargeToolbars)
    {
        p.LargeToolbars = largeToolbars;
        MessageToAppBrain(kMsgLargeToolbarsChanged, nullptr);
    }
    p.ColorFamilySame = ReadCheck(kColorFamilySameRadioID, p.ColorFamilySame);
    const bool liveReadouts = ReadCheck(kMDLiveReadoutsCheckID, p.EnableMDLiveReadouts);
    // The columns are touched only when the setting really changes.
    if (liveReadouts != p.EnableMDLiveReadouts)
    {
        p.EnableMDLiveReadouts = liveReadouts;
        ApplyMDLiveReadouts(liveReadouts);
    }
    p.ShowMostRecentFiles = ReadCheck(kRecentFilesCheckID, p.ShowMostRecentFiles);
    p.NewDataSetTemplate = ReadCheck(kNewDataSetTemplateCheckID, p.NewDataSetTemplate);
    p.AutomaticallyStoreRuns = ReadCheck(kAutoStoreRunsCheckID, p.AutomaticallyStoreRuns);
    // Only a changed count clears the undo history.
    int undoRow = p.UndoLevels;
    OSGetListSelection(fPlatformWindow, kUndoLevelsListID, &undoRow);
    // Row 0 is a valid choice meaning no undo, whereas a negative row leaves the count as it was.
    if (undoRow >= 0 && undoRow != p.UndoLevels)
        p.SetUndoLevels(uint32_t(undoRow));
    return true;
}

void GPrefsDialog::OnHelp() { OSDisplayHTMLHelpPage(kHelpPage); }

// Passes the live readout setting to the columns fed by motion detectors. Both sensor kinds, "MD"
// and "USB_MD", are gathered into one list. For each sensor the flag goes to its first column and
// then to columns of the latest data set that depend on it.
void GPrefsDialog::ApplyMDLiveReadouts(bool enabled)
{
    GMBLBrain* coordinator = GetMBLBrain(true);
    std::vector<GMBLSensor*> sensors = coordinator->GetSensorPtrVector(L"MD", 0);
    const std::vector<GMBLSensor*> usb = coordinator->GetSensorPtrVector(L"USB_MD", 0);
    sensors.insert(sensors.end(), usb.begin(), usb.end());
    for (GMBLSensor* sensor : sensors)
    {
        const std::vector<uint32_t> ids = sensor->GetColumnIDs();
        // FindObjectByID returns a general object, and the cast gives null if it is not a column.
        GColumn* primary = ids.empty() ? nullptr : dynamic_cast<GColumn*>(FindObjectByID(ids.front()));
        OSAssert(primary != nullptr, "GPrefsDialog", "OnOK", __LINE__);
        primary->SetSensorPreferenceFlag(enabled);
        GDataSet* latest = coordinator->GetLatestDataSetPtr();
        OSAssert(latest != nullptr, "GPrefsDialog", "OnOK", __LINE__);
        for (uint32_t id : latest->GetColumnIDs(true))
        {
            GColumn* column = latest->GetColumn(id);
            // Columns not derived from this sensor's first column keep their flag.
            if (column == nullptr || !column->DependsOn(primary->GetID()))
                continue;
            // Switching off reaches all dependent columns, but switching on only those with
            // exactly one dependent point. A column that reports 7 points is therefore cleared
            // when the setting goes off and is left alone when it comes on.
            if (!enabled || column->GetNumDependentPoints() == 1)
                column->SetSensorPreferenceFlag(enabled);
        }
    }
}
