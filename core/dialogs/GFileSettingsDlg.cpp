/*
 * Carries the settings of one document between the caller's record and the dialog's controls.
 * Initialize stores the view and the record, then fills the controls from it; OnOK reads them back
 * into the same record and ends with the graph-match check, whose answer decides whether the
 * dialog may close. The section list and the build-date line are built by static helpers from the
 * string table. A flag set by OnSectionsChanged tells OnOK whether the section count may be
 * replaced.
 */
#include "core/dialogs/GFileSettingsDlg.h"

#include <cmath>

#include "core/app/GApplicationBrain.h"
#include "core/app/GDocument.h"
#include "core/dialogs/GDialogs.h"
#include "core/dialogs/GMessageBox.h"
#include "core/foundation/GStringTable.h"
#include "core/foundation/GTextUtils.h"
#include "core/foundation/GUtils.h"
#include "core/resources/GHelpPages.h"

GFileSettingsDlg::~GFileSettingsDlg() = default;

// The entries are the run of string-table indices from the automatic key up to, but not including,
// the LAST key, so LAST is an end marker and its text is never offered. Both Initialize and OnOK
// call this, so a list row and an index into the result mean the same entry.
std::vector<cppstring> GFileSettingsDlg::GetSectionEntries()
{
    std::vector<cppstring> entries;
    const int32_t first = GetStringIndexByKey(L"IDSX_GRAPH_MATCH_SECTIONS_AUTOMATIC");
    const int32_t end = GetStringIndexByKey(L"IDSX_GRAPH_MATCH_SECTIONS_LAST");
    for (int32_t index = first; index < end; ++index)
        entries.push_back(GetStringByIndex(uint32_t(index)));
    return entries;
}

// Fills three placeholders of one template string; the placeholders' own spellings come from the
// string table too. The last one becomes either the warning or a single space, so it never stays
// visible in the line.
cppstring GFileSettingsDlg::MakeBuildDateLine(const cppstring& fileBuildDateTime)
{
    const cppstring fileDate = ConvertDateToHMBLDateText(fileBuildDateTime);
    const cppstring appDate = GetBuildDateTime();
    cppstring text = GetStringByKey(L"IDSX_NEW_FILE_WARNING");
    text = ReplaceAll(text, GetStringByKey(L"IDSX_NEW_FILE_WARNING_FILE_SUB"), fileDate);
    text = ReplaceAll(text, GetStringByKey(L"IDSX_NEW_FILE_WARNING_APP_SUB"), appDate);
    // The raw date-time of the file is compared here; fileDate is only the form for display.
    const bool older = CompareBuildDateTimes(appDate, fileBuildDateTime) < 0;
    return ReplaceAll(text, GetStringByKey(L"IDSX_NEW_FILE_WARNING_WARNING_SUB"),
                      older ? GetStringByKey(L"IDSX_NEW_FILE_BUILD_DATE") : cppstring(L" "));
}

// The row is found by comparing texts made by the same conversion. A count that is not in
// kNumPointsChoices matches no row, so no selection is made for it.
void GFileSettingsDlg::FillPointsList(int listID, int32_t count)
{
    std::vector<cppstring> texts;
    for (int32_t choice : kNumPointsChoices)
        texts.push_back(ConvertLongToString(choice));
    OSSetListItems(fPlatformWindow, listID, texts, cppstring(), -1);
    const cppstring wanted = ConvertLongToString(count);
    for (size_t row = 0; row < texts.size(); ++row)
        if (texts[row] == wanted)
            OSSetListSelection(fPlatformWindow, listID, int(row));
}

// The row indexes kNumPointsChoices directly, which works because FillPointsList adds the texts in
// that order. With no row chosen the count keeps its old value.
void GFileSettingsDlg::ReadPointsList(int listID, int32_t* count)
{
    int row = -1;
    OSGetListSelection(fPlatformWindow, listID, &row);
    if (row >= 0 && size_t(row) < kNumPointsChoiceCount)
        *count = kNumPointsChoices[row];
}

void GFileSettingsDlg::Initialize(void* view, SFileSettingsDlgOptions* options)
{
    fPlatformWindow = view;
    fOptions = options;
    // The radio IDs are stored before the null check, so GetRadioGroup has them even without a
    // record.
    fRadioGroup.push_back(kDegreesRadioID);
    fRadioGroup.push_back(kRadiansRadioID);
    if (fOptions == nullptr)
        return;

    cppstring title;
    OSGetDialogTitle(fPlatformWindow, &title);
    if (GDocument* document = GetAppDocument())
        title = ReplaceAll(title, L"%s", document->GetFileNameForDisplay());
    OSSetDialogTitle(fPlatformWindow, title);

    OSSetCheck(fPlatformWindow, kDegreesRadioID, !fOptions->Radians);
    OSSetCheck(fPlatformWindow, kRadiansRadioID, fOptions->Radians);

    FillPointsList(kDerivativePointsListID, fOptions->NumDerivativePoints);
    FillPointsList(kSmoothingPointsListID, fOptions->NumSmoothingPoints);

    OSSetCheck(fPlatformWindow, kShowZeroCheckID, fOptions->ShowZeroOnToolbar);
    OSSetCheck(fPlatformWindow, kSensorConflictCheckID, fOptions->SensorConflictEnabled);
    OSSetCheck(fPlatformWindow, kShowGraphMatchCheckID, fOptions->ShowGraphMatchOnToolbar);
    // Reads the graph-match check back from the view, so it has to follow the line that sets it.
    UpdateGraphMatchControls();
    OSSetCheck(fPlatformWindow, kGraphMatchConstantCheckID, fOptions->GraphMatchUseConstant);
    OSSetCheck(fPlatformWindow, kGraphMatchLinearCheckID, fOptions->GraphMatchUseLinear);
    OSSetCheck(fPlatformWindow, kGraphMatchQuadraticCheckID, fOptions->GraphMatchUseQuadratic);

    const std::vector<cppstring> entries = GetSectionEntries();
    // The automatic entry is the fallback. Entries are compared as numbers: a stored count of 5
    // selects the entry that reads as 5, and a text that gives no finite number can't match.
    cppstring select = entries.empty() ? cppstring() : entries.front();
    for (const cppstring& entry : entries)
    {
        const double value = ConvertStringToReal(entry);
        if (std::isfinite(value) && value == double(fOptions->GraphMatchNumSections))
            select = entry;
    }
    OSSetListItems(fPlatformWindow, kGraphMatchSectionsListID, entries, select, -1);

    // With no document the running build's own date stands in for the file's.
    GDocument* document = GetAppDocument();
    OSSetControlText(fPlatformWindow, kBuildDateLabelID,
                     MakeBuildDateLine(document != nullptr ? document->ApplicationBuildDateTime : GetBuildDateTime()));
}

bool GFileSettingsDlg::OnOK()
{
    if (fOptions == nullptr)
        return true;
    // One radio is enough to read, since Initialize sets the two as opposites.
    OSGetCheck(fPlatformWindow, kRadiansRadioID, &fOptions->Radians);
    ReadPointsList(kDerivativePointsListID, &fOptions->NumDerivativePoints);
    ReadPointsList(kSmoothingPointsListID, &fOptions->NumSmoothingPoints);
    OSGetCheck(fPlatformWindow, kShowZeroCheckID, &fOptions->ShowZeroOnToolbar);
    OSGetCheck(fPlatformWindow, kSensorConflictCheckID, &fOptions->SensorConflictEnabled);
    OSGetCheck(fPlatformWindow, kShowGraphMatchCheckID, &fOptions->ShowGraphMatchOnToolbar);
    OSGetCheck(fPlatformWindow, kGraphMatchConstantCheckID, &fOptions->GraphMatchUseConstant);
    OSGetCheck(fPlatformWindow, kGraphMatchLinearCheckID, &fOptions->GraphMatchUseLinear);
    OSGetCheck(fPlatformWindow, kGraphMatchQuadraticCheckID, &fOptions->GraphMatchUseQuadratic);

    // A count that no entry offers opens as the automatic entry and is
    // kept; only an entry the user picked replaces it.
    int row = -1;
    OSGetListSelection(fPlatformWindow, kGraphMatchSectionsListID, &row);
    const std::vector<cppstring> entries = GetSectionEntries();
    if (fSectionsPicked && row >= 0 && size_t(row) < entries.size())
    {
        // An entry that reads as 5 stores 5; one that gives no finite number above zero stores 0.
        const double value = ConvertStringToReal(entries[size_t(row)]);
        fOptions->GraphMatchNumSections = std::isfinite(value) && value > 0.0 ? uint32_t(value) : 0u;
    }
    // The record already holds the new values at this point, also when the answer is false and the
    // dialog stays open.
    return ValidateGraphMatchTypes();
}

void GFileSettingsDlg::OnSectionsChanged() { fSectionsPicked = true; }

void GFileSettingsDlg::OnHelp() { OSDisplayHTMLHelpPage(kHelpPage); }

void GFileSettingsDlg::UpdateGraphMatchControls()
{
    bool on = false;
    OSGetCheck(fPlatformWindow, kShowGraphMatchCheckID, &on);
    for (int id : {kGraphMatchConstantCheckID, kGraphMatchLinearCheckID, kGraphMatchQuadraticCheckID,
                   kGraphMatchSectionsListID})
        OSEnableControl(fPlatformWindow, id, on);
}

// Looks at the record and not at the controls, so OnOK must copy the checks first. With graph
// match off the kinds don't matter.
bool GFileSettingsDlg::ValidateGraphMatchTypes()
{
    if (fOptions == nullptr || !fOptions->ShowGraphMatchOnToolbar)
        return true;
    if (fOptions->GraphMatchUseConstant || fOptions->GraphMatchUseLinear || fOptions->GraphMatchUseQuadratic)
        return true;
    MessageBox(GetStringByKey(L"IDSX_MUST_CHECK_A_GRAPH_MATCH_GRAPH_TYPE"));
    return false;
}
