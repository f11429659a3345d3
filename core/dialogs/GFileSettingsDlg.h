// The logic of the "Settings for This File" dialog: the angle unit, the
// derivative point count, the zero and graph-match toolbar buttons, the
// graph-match segment kinds and sections, and the build-date line.
#pragma once

#include <cstdint>
#include <vector>

#include "core/dialogs/GXPlatformDlg.h"
#include "core/foundation/cppstring.h"

struct SFileSettingsDlgOptions;

class GFileSettingsDlg : public GXPlatformDlg
{
public:
    // Control IDs of the view.
    enum
    {
        kDegreesRadioID = 1931,
        kRadiansRadioID = 2407,
        kDerivativePointsListID = 1932,
        kSmoothingPointsListID = 2567,
        kShowZeroCheckID = 2058,
        kSensorConflictCheckID = 2057,
        kShowGraphMatchCheckID = 2056,
        kGraphMatchConstantCheckID = 2052,
        kGraphMatchLinearCheckID = 2053,
        kGraphMatchQuadraticCheckID = 2054,
        kGraphMatchSectionsListID = 2178,
        kBuildDateLabelID = 2055,
        kHelpPage = 44
    };

    GFileSettingsDlg() = default;
    ~GFileSettingsDlg() override;

    // Keeps the view and the record (the caller's) and fills the controls.
    void Initialize(void* view, SFileSettingsDlgOptions* options);
    // Reads the controls into the record; false (the dialog stays open) when
    // graph match is on without a kind of segment.
    bool OnOK() override;
    void OnHelp() override;
    // The person picked an entry of the section list.
    void OnSectionsChanged();
    // Enables the kinds and the section list only while 2056 is on.
    void UpdateGraphMatchControls();
    // False, after telling the user, when graph match is on without a kind.
    bool ValidateGraphMatchTypes();

    const std::vector<int>& GetRadioGroup() const { return fRadioGroup; }

    // The texts of the section list, the automatic entry first.
    static std::vector<cppstring> GetSectionEntries();
    // The line that names the build of the file and the running build; the
    // warning part when the file's build is later or cannot be read.
    static cppstring MakeBuildDateLine(const cppstring& fileBuildDateTime);

private:
    void FillPointsList(int listID, int32_t count);
    void ReadPointsList(int listID, int32_t* count);

    SFileSettingsDlgOptions* fOptions = nullptr;
    std::vector<int> fRadioGroup;
    bool fSectionsPicked = false;
};
