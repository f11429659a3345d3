// A curve fit saved with its document: the model keeps the name it had
// in the session (its equation in the x column's name) through File › Open
// and a second save.
#include "tests/gui_docopen/ProgramFilesTest.h"

#include "core/data/GColumn.h"
#include "core/graphs/GUIGraph2D.h"
#include "core/pages/GPage.h"
#include "core/sources/GFunctionModel.h"

GStdObject* CreateUIObjectByType(int type, GStdObject* owner);

namespace
{
class SavedFit : public ProgramFilesTest
{
protected:
    // Pressure against temperature (short name T) in a graph, fitted with
    // Analyze › Linear Fit.
    void FitPressureAgainstTemperature()
    {
        GDataSet* run = Brain()->GetDataWorld()->NewDataSet(L"Run 1");
        GColumn* temperature = run->NewColumn(L"Temperature");
        temperature->SetShortName(L"T");
        temperature->SetUnits(L"K");
        GColumn* pressure = run->NewColumn(L"Pressure");
        pressure->SetUnits(L"kPa");
        for (int i = 0; i < 6; ++i)
        {
            temperature->AppendValue(273.0 + 10.0 * i);
            pressure->AppendValue(101.3 + 0.37 * 10.0 * i + (i % 2 == 0 ? 0.05 : -0.05));
        }
        GPage* page = Brain()->GetDocument()->GetCurrentPage();
        auto* graph = dynamic_cast<GUIGraph2D*>(CreateUIObjectByType(kStdTypePageGraphCartesian, page));
        ASSERT_NE(graph, nullptr);
        page->AppendChild(graph);
        graph->SetXBounds(GRealRect(0.5, 0.5, 6.0, 5.0));
        graph->SetBaseColumnID(temperature->GetID(), true);
        ASSERT_TRUE(graph->AddTrace(pressure->GetID(), 0));
        DeliverAllPendingMessages();
        page->SelectAll(false);
        graph->SetSelected(true);
        ScriptedDialogs dialogs;
        fMenus->ActivateHandler("LnFt");
        DeliverAllPendingMessages();
    }
    // The names of the document's models.
    std::vector<cppstring> ModelNames() const
    {
        std::vector<cppstring> names;
        for (uint32_t id : Brain()->GetDataWorld()->GetAllFunctionModelIDs())
            if (auto* model = dynamic_cast<GFunctionModel*>(FindObjectByID(id)))
                names.push_back(model->GetName());
        return names;
    }
};
}   // namespace

TEST_F(SavedFit, AFitsModelKeepsItsNameThroughSaveAndOpen)
{
    ASSERT_NO_FATAL_FAILURE(FitPressureAgainstTemperature());
    const std::vector<cppstring> session = ModelNames();
    ASSERT_EQ(session, std::vector<cppstring>({L"mT+b"})) << "named after its equation in the x column's name";

    const std::string path = fFiles.Path() + "pressure.cmbl";
    EXPECT_TRUE(SaveAs(path).empty());
    EXPECT_TRUE(Open(path).empty());
    EXPECT_EQ(ModelNames(), session);

    const std::string again = fFiles.Path() + "pressure again.cmbl";
    EXPECT_TRUE(SaveAs(again).empty());
    EXPECT_TRUE(Open(again).empty());
    EXPECT_EQ(ModelNames(), session);
}
