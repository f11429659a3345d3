#include "core/dialogs/GDataSetsPanel.h"

#include <algorithm>

#include "core/data/GColumnDisplayOptions.h"
#include "core/data/GColumnOptions.h"
#include "core/dialogs/GDialogs.h"
#include "core/foundation/GStringTable.h"
#include "core/resources/GHelpPages.h"

GDataSetsPanel::~GDataSetsPanel() = default;

void GDataSetsPanel::Initialize(void* view, GNewColumnDataSets* dataSets, GColumnDisplayOptions* display)
{
    fPlatformWindow = view;
    fDataSets = dataSets;
    fDisplay = display;
    fShownIDs = dataSets != nullptr ? dataSets->dataSetIDs : std::vector<uint32_t>();
}

void GDataSetsPanel::SetControls()
{
    if (fDataSets == nullptr)
        return;
    OSSetCheck(fPlatformWindow, kNewDataSetID, fDataSets->checkName);
    OSSetControlText(fPlatformWindow, kNewNameID, fDataSets->name);
    EnableNewDataSetName();
    OSTreeFill(fPlatformWindow, kTreeID, fShownIDs, std::vector<uint32_t>(), fDataSets->dataSetIDs);
    OSSetControlText(fPlatformWindow, kInstructionsID, GetStringByKey(L"IDSX_DATASET_INSTRUCTIONS"));
}

void GDataSetsPanel::GetControls()
{
    if (fDataSets == nullptr)
        return;
    std::vector<uint32_t> checked;
    if (OSTreeGetCheckedIDs(fPlatformWindow, kTreeID, &checked))
    {
        // The tree reports ticked column rows too: only data-set rows count.
        fDataSets->dataSetIDs.clear();
        for (uint32_t id : checked)
            if (std::find(fShownIDs.begin(), fShownIDs.end(), id) != fShownIDs.end())
                fDataSets->dataSetIDs.push_back(id);
    }
    if (fDataSets->dataSetIDs.size() >= 2 && fDisplay != nullptr)
    {
        fDisplay->applyPPStyle = false;
        fDisplay->applyColor = false;
    }
    OSGetCheck(fPlatformWindow, kNewDataSetID, &fDataSets->checkName);
    OSGetControlText(fPlatformWindow, kNewNameID, &fDataSets->name);
}

void GDataSetsPanel::OnHelp() { OSDisplayHTMLHelpPage(kHelpPage); }

void GDataSetsPanel::EnableNewDataSetName()
{
    bool checked = false;
    OSGetCheck(fPlatformWindow, kNewDataSetID, &checked);
    OSEnableControl(fPlatformWindow, kNewNameID, checked);
}

int GDataSetsPanel::Validate()
{
    if (fDataSets == nullptr)
        return 0;
    // With no data set to offer there is nothing to tick: the column goes
    // into a new data set.
    if (fShownIDs.empty() && !fDataSets->checkName)
        return 0;
    switch (ValidateMultiDataSetColumnOptions(*fDataSets))
    {
    case 1:
    {
        cppstring text;
        OSGetControlText(fPlatformWindow, kNewNameID, &text);
        OSSetEditSelection(fPlatformWindow, kNewNameID, 0, int(text.size()));
        return kNewNameID;
    }
    case 2:
        return kTreeID;
    default:
        return 0;
    }
}
