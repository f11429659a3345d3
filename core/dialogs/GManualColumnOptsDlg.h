// The manual column dialog's shell: reads every page into the record on OK,
// checks the pages in order (definition, options, then the data sets of a
// new column), remembers the page an edit last ended on and sends Help to
// the page that shows.
#pragma once

#include <cstdint>

#include "core/data/GColumnOptions.h"
#include "core/dialogs/GXPlatformDlg.h"

class GColumnOptionsPanel;
class GDataSetsPanel;
class GManualColumnDefPanel;

class GManualColumnOptsDlg : public GXPlatformDlg
{
public:
    enum
    {
        kDefinitionPage = 0,
        kOptionsPage = 1,
        kDataSetsPage = 2
    };

    GManualColumnOptsDlg();
    ~GManualColumnOptsDlg() override;

    // Keeps the pointers (none owned) and takes the record's data-set
    // choice into the data-sets page's record; when editing, shows the
    // remembered page.
    void Initialize(void* view, GColumnOptions* options, GManualColumnDefPanel* definition,
                    GColumnOptionsPanel* columnOptions, GDataSetsPanel* dataSets);
    // The data-sets page's record (the new column's data sets).
    GNewColumnDataSets* GetTargets() { return &fTargets; }
    // The OK button: every page into the record, then OnOK.
    bool OnOKPressed();
    bool OnOK() override;
    void OnHelp() override;

    // The page an edit last closed with OK on (process-wide, from 0).
    static int32_t GetRememberedPage();
    static void SetRememberedPage(int32_t page);

private:
    GColumnOptions* fOptions = nullptr;
    GManualColumnDefPanel* fDefinition = nullptr;
    GColumnOptionsPanel* fColumnOptions = nullptr;
    GDataSetsPanel* fDataSets = nullptr;
    GNewColumnDataSets fTargets;
};
