// The logic of the "Data Sets" page of the new manual column dialog: the
// existing data sets that get the column, and whether a new data set is
// made for it, with its name.
#pragma once

#include <cstdint>
#include <vector>

#include "core/dialogs/GXPlatformDlg.h"

struct GColumnDisplayOptions;
struct GNewColumnDataSets;

class GDataSetsPanel : public GXPlatformDlg
{
public:
    enum
    {
        kNewDataSetID = 1909,
        kFrameID = 1910,
        kNewNameID = 1911,
        kNewNameLabelID = 1912,
        kTreeID = 1929,
        kInstructionsID = 1930,
        kHelpPage = 10
    };

    GDataSetsPanel() = default;
    ~GDataSetsPanel() override;

    // Keeps the view and the records (the caller's) and copies the offered
    // data-set IDs: the tree shows those.
    void Initialize(void* view, GNewColumnDataSets* dataSets, GColumnDisplayOptions* display);
    void SetControls() override;
    // The ticked data-set rows (never a column row) into the record; with
    // two or more, the options page's colour and style are not applied.
    void GetControls() override;
    void OnHelp() override;
    // The name entry is enabled while "Add to New Data Set" is ticked.
    void EnableNewDataSetName();
    // 0, or the control to put right (1911 with its text selected, or 1929)
    // after the user has been told why.  With no data set offered, an
    // unticked "Add to New Data Set" is accepted: the caller makes one.
    int Validate();

    const std::vector<uint32_t>& GetShownIDs() const { return fShownIDs; }

private:
    GNewColumnDataSets* fDataSets = nullptr;
    GColumnDisplayOptions* fDisplay = nullptr;
    std::vector<uint32_t> fShownIDs;
};
