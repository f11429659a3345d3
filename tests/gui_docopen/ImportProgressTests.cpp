// A long text import shows its progress while it runs: File › Import From ›
// CSV File of a large file.
#include "tests/gui_docopen/DocOpenGuiTestSupport.h"

#include "core/app/GProgressMonitor.h"
#include "core/data/GColumn.h"
#include "gui/menus/LXMenuManager.h"
#include "tests/support/GtkTestSupport.h"

namespace
{
// What each update of a progress window showed, and how many rows the
// import's data set held then.
struct ShownStep
{
    cppstring title;
    double fraction = 0.0;
    bool visible = false;
    size_t rows = 0;
};

class ImportProgress : public DocumentFilesTest
{
protected:
    ~ImportProgress() override { GProgressMonitor::SetUpdateObserver(nullptr); }

    // The rows of the data set of that name so far (its first column's cells).
    size_t RowsOf(const cppstring& name) const
    {
        for (GStdObject* set : World()->GetChildren())
            if (auto* dataSet = dynamic_cast<GDataSet*>(set); dataSet != nullptr && dataSet->GetName() == name)
                for (GStdObject* child : dataSet->GetChildren())
                    if (auto* column = dynamic_cast<GColumn*>(child))
                        return column->GetCells().size();
        return 0;
    }

    ScriptedChooser fChooser;
    LXMenuManager fMenus;
};
}   // namespace

TEST_F(ImportProgress, TheWindowMovesWhileTheRowsAreRead)
{
    constexpr size_t kRows = 40000;
    std::string text = "Time,Position\n";
    for (size_t i = 0; i < kRows; ++i)
        text += std::to_string(i) + "," + std::to_string(i * 0.25) + "\n";
    const std::string path = fFiles.WriteFile("long run.csv", text);

    std::vector<ShownStep> steps;
    GProgressMonitor::SetUpdateObserver([&](const GProgressMonitor& monitor) {
        const GProgressMonitor::ShownState& shown = monitor.GetShownState();
        steps.push_back({shown.title, shown.barFraction, shown.visible, RowsOf(L"long run")});
    });
    fChooser.Choose(path);
    {
        ScriptedDialogs dialogs({-5});
        ASSERT_NO_FATAL_FAILURE(ChooseMenuItem(fMenus, "FILE", "ImCV"));
        for (const GShownDialog& shown : dialogs.Shown())
            EXPECT_EQ(shown.kind, L"FileChooser") << ConvertWideToUTF8(shown.text);
    }
    GProgressMonitor::SetUpdateObserver(nullptr);
    ASSERT_EQ(RowsOf(L"long run"), kRows);

    // The window, titled with the file, shows the file examined, then the
    // rows read: its bar never goes back, and it moves while the rows come.
    ASSERT_GE(steps.size(), 10u);
    size_t whileReading = 0;
    for (size_t i = 0; i < steps.size(); ++i)
    {
        EXPECT_EQ(steps[i].title, ReplaceAll(S(L"IDSX_FILE_OPEN"), S(L"IDSX_FILE_OPEN_SUB"), L"long run.csv")) << i;
        EXPECT_TRUE(steps[i].visible) << i;
        if (i > 0)
        {
            EXPECT_GE(steps[i].fraction, steps[i - 1].fraction) << i;
        }
        if (steps[i].rows > 0 && steps[i].rows < kRows)
        {
            ++whileReading;
            EXPECT_GT(steps[i].fraction, 0.5) << i;
        }
    }
    EXPECT_GE(whileReading, 5u);
    EXPECT_GT(steps.back().fraction, 0.9);
}
