// The fixture of the collection set-up and keep-value suites: the
// collection-control fixture with the collection dialog and the entry dialog
// answered through their editors, as the person would fill them in.
#pragma once

#include "tests/coordinator/CollectionControlSupport.h"

#include <functional>

#include "core/app/GProgressMonitor.h"
#include "core/graphs/GUIGraphCartesian.h"
#include "core/menus/GCommandDispatch.h"
#include "core/pages/GPage.h"

namespace collection_setup
{
class CollectionSetup : public CollectionControl
{
protected:
    CollectionSetup()
    {
        SetDataCollectionDialogEditor(nullptr);
        SetEventsWithEntryDialogEditor(nullptr);
    }
    ~CollectionSetup() override
    {
        SetDataCollectionDialogEditor(nullptr);
        SetEventsWithEntryDialogEditor(nullptr);
    }

    // Experiment > Data Collection Setup with the dialog edited as given and
    // ended with OK (-5) or Cancel (-6); the dialogs shown meanwhile, the
    // question boxes answered in turn by the answers.
    std::vector<GShownDialog> SetUpCollection(const std::function<void(GCollectionRecord*)>& edit, int answer = -5,
                                              std::vector<int> answers = {})
    {
        SetDataCollectionDialogEditor(edit);
        answers.insert(answers.begin(), answer);
        ScriptedDialogs dialogs(answers);
        EXPECT_TRUE(DispatchMenuCommand(L"xCfg", false));
        SetDataCollectionDialogEditor(nullptr);
        return dialogs.Shown();
    }
    // The Keep command of the Experiment menu and the toolbar.
    void Keep() { EXPECT_TRUE(DispatchMenuCommand(L"Keep", false)); }
    static size_t CountKind(const std::vector<GShownDialog>& shown, const wchar_t* kind)
    {
        size_t count = 0;
        for (const GShownDialog& dialog : shown)
            count += dialog.kind == kind ? 1 : 0;
        return count;
    }

    // A Cartesian graph of the latest run's time column on the first page,
    // its X axis from 0 to xMax.
    GUIGraphCartesian* TimeGraph(double xMax)
    {
        fDocument->CreateFirstPage();
        GPage* page = fBrain.Get()->GetActivePage();
        EXPECT_NE(page, nullptr);
        if (page == nullptr)
            return nullptr;
        auto* graph = dynamic_cast<GUIGraphCartesian*>(CreateUIObjectByType(kStdTypePageGraphCartesian, page));
        EXPECT_NE(graph, nullptr);
        if (graph == nullptr)
            return nullptr;
        page->AppendChild(graph);
        graph->SetBaseColumnID(Latest()->GetTimeColumnID(), true);
        graph->SetXMax(xMax, false);
        return graph;
    }
    GColumn* LatestTimeColumn() { return Latest()->GetColumn(Latest()->GetTimeColumnID()); }
    // The latest run's column of the match tag.
    static GColumn* Tagged(const wchar_t* tag)
    {
        GDataSet* latest = GMBLBrain::GetLatestDataSetPtr();
        if (latest == nullptr)
            return nullptr;
        for (uint32_t id : latest->GetColumnIDs(true))
            if (GColumn* column = latest->GetColumn(id))
                if (column->matchTag == tag)
                    return column;
        return nullptr;
    }
};
}   // namespace collection_setup

using collection_setup::CollectionSetup;
