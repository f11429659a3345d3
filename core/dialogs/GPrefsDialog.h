// The logic of the application preferences dialog.  It handles every
// preference a view of it may show; a view creates only some of the
// controls, and the preferences behind the others pass through unchanged.
#pragma once

#include <cstdint>
#include <vector>

#include "core/dialogs/GXPlatformDlg.h"
#include "core/foundation/cppstring.h"
#include "core/objects/GFileRef.h"

class GPreferences;

class GPrefsDialog : public GXPlatformDlg
{
public:
    // Control IDs.
    enum
    {
        kAutoCurveFitCheckID = 2358,
        kAutoStoreRunsCheckID = 2359,
        kAutoNewFileCheckID = 2360,
        kAutoOpenedFileCheckID = 2361,
        kAutoSaveCheckID = 2362,
        kStartupFileLabelID = 2363,
        kBrowseDefaultFolderID = 2364,
        kColorFamilySameRadioID = 2365,
        kNewDataSetTemplateCheckID = 2366,
        kDecimalPlacesRadioID = 2367,
        kDefaultFolderTextID = 2368,
        kDefaultFolderMarkID = 2369,
        kFitPrecisionListID = 2370,
        kMDLiveReadoutsCheckID = 2371,
        kTableSelectionDownRadioID = 2372,
        kTableSelectionRightRadioID = 2373,
        kLargeTextCheckID = 2375,
        kLargeToolbarsCheckID = 2376,
        kColorFamilyOtherRadioID = 2377,
        kOverrideNoteID = 2378,
        kRecentFilesCheckID = 2380,
        kSignificantFiguresRadioID = 2381,
        kStartupFileCheckID = 2382,
        kStartupForFileNewCheckID = 2383,
        kStartupFileTextID = 2384,
        kStartupFileBrowseID = 2385,
        kStartupReadOnlyCheckID = 2386,
        kThickLinesCheckID = 2387,
        kUndoLevelsListID = 2388,
        kFitPrecisionLabelID = 2389,
        kUndoLevelsLabelID = 2735,
        kHelpPage = 20
    };

    GPrefsDialog();
    ~GPrefsDialog() override;

    // Binds the logic to the view and the record (the caller's) and sets
    // every control from the record.
    void Initialize(void* view, GPreferences* preferences);
    // Reads every control into the record; always true.
    bool OnOK() override;
    void OnHelp() override;
    // The person chooses the default folder; true when one was chosen.  The
    // record is not touched until OK.
    bool OnBrowseDefaultFolder();
    // The same for the start-up file.
    bool OnBrowseStartupFile();
    // The precision kind and its list, filled from the stored precision.
    void SelectDecimalPlaces();
    void SelectSignificantFigures();
    // Controls that follow check boxes 2358 and 2382.
    void EnableFitPrecisionControls();
    void EnableStartupFileControls();
    // " *" after the controls of overridden preferences, and the note.
    void MarkGlobalOverrides();

    GPreferences* GetPreferences() const { return fPreferences; }
    const std::vector<int>& GetPrecisionGroup() const { return fPrecisionGroup; }
    const std::vector<int>& GetTableSelectionGroup() const { return fTableSelectionGroup; }
    const std::vector<int>& GetColorFamilyGroup() const { return fColorFamilyGroup; }

    // Passes the motion detectors' live-readout preference on to their
    // primary columns and the latest run's columns that depend on them.
    static void ApplyMDLiveReadouts(bool enabled);

private:
    bool ReadCheck(int controlID, bool current) const;

    GPreferences* fPreferences = nullptr;
    GFileRef fNewStartupFile;
    bool fStartupFileChosen = false;
    GFileRef fNewDefaultFolder;
    bool fDefaultFolderChosen = false;
    std::vector<int> fPrecisionGroup;
    std::vector<int> fTableSelectionGroup;
    std::vector<int> fColorFamilyGroup;
};
