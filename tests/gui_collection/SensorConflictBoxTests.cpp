// The questions asked before sensor conflicts are settled: their texts and
// buttons in the main window's message boxes, and what each answer does.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/coordinator/SensorConflictTestSupport.h"
#include "tests/support/GtkTestSupport.h"
#include "tests/support/KelmoraTestSupport.h"

namespace sensor_conflicts
{
using Lines = std::vector<std::string>;

// The negative values are GTK's responses for OK, Cancel and a closed window. They cannot collide
// with 0 and 1, which pick a custom box's button by its position in the list.
constexpr int kOK = -5;
constexpr int kCancel = -6;
constexpr int kClosed = -4;

TEST_F(SensorConflictTest, AnEmptyDocumentAsksWhetherToUseTheFileOrTheConnectedSensors)
{
    ConflictTestSource* box = AddConnected("box", {{1, 10}});
    const uint32_t id = box->GetID();
    const std::vector<cppstring> buttons = {S(L"IDSX_USE_FILE_ASIS"), S(L"IDSX_SETUP_USING_SENSORS")};
    struct Case
    {
        const char* what;
        int answer;
        bool result;
        Lines after;
        bool loadingAfter;
    };
    // Only answer 0 keeps the file's set-up. Closing the box gives the same outcome as button 1:
    // the result is true, the conflict's leading number drops from 2 to 0 and the loading flag is
    // cleared.
    const Case cases[] = {
        {"use the file as it is", 0, false, {"2 -:-1  -> box:1 TMP #10"}, true},
        {"set up the sensors", 1, true, {"0 -:-1  -> box:1 TMP #10"}, false},
        {"box closed", kClosed, true, {"0 -:-1  -> box:1 TMP #10"}, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The coordinator is shared by all cases, and the second one leaves this flag false.
        // Without the reset the third case would pass even if closing the box cleared nothing.
        fCoordinator->documentLoading = true;
        std::vector<SensorConflict> conflicts = {Detected(id, 1, L"TMP", 10)};
        std::vector<std::vector<AutoIDValue>> lists;
        fCoordinator->AutoIDAllSources(&lists, false, false);
        // The answers must be in place before the reconcile call, because the box is asked inside
        // it.
        ScriptedDialogs dialogs({c.answer});
        EXPECT_EQ(fCoordinator->ReconcileSensorConflicts(&lists, &conflicts), c.result);
        EXPECT_EQ(Described(conflicts), c.after);
        EXPECT_EQ(fCoordinator->documentLoading, c.loadingAfter);
        ASSERT_EQ(dialogs.Shown().size(), 1u);
        const GShownDialog& shown = dialogs.Shown()[0];
        EXPECT_EQ(shown.kind, L"Custom");
        EXPECT_EQ(shown.title, S(L"IDSX_SENSOR_CONFLICT_TITLE"));
        EXPECT_EQ(shown.text, S(L"IDSX_EMPTY_FILE_CONFLICT"));
        EXPECT_EQ(shown.buttons, buttons);
    }
}

TEST_F(SensorConflictTest, NoDocumentSensorFoundAsksBeforeTheConfirmationDialog)
{
    ConflictTestSource* box = AddConnected("box", {});
    const uint32_t id = box->GetID();
    Attach(L"TMP", id, 1);
    Attach(L"PRS", id, 2);
    const std::vector<cppstring> buttons = {S(L"IDSX_NO_SENSORS_FOUND_USE_FILE"),
                                            S(L"IDSX_NO_SENSORS_FOUND_SETUP_SENSORS")};
    struct Case
    {
        const char* what;
        std::vector<int> answers;
        bool result;
        bool dialogRuns;
    };
    // Answers are used up in order, first the box, then the dialog. Both {0} and {1, kCancel} give
    // false, so dialogRuns is what tells a skipped dialog from a cancelled one.
    const Case cases[] = {
        {"use the file", {0}, false, false},
        {"set up, dialog OK", {1, kOK}, true, true},
        {"set up, dialog cancelled", {1, kCancel}, false, true},
        {"box closed, dialog OK", {kClosed, kOK}, true, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::vector<SensorConflict> conflicts = {Unfound(id, 1, L"TMP"), Unfound(id, 2, L"PRS")};
        const Lines given = Described(conflicts);
        std::vector<std::vector<AutoIDValue>> lists;
        fCoordinator->AutoIDAllSources(&lists, false, false);
        SetSensorConflictDialogEditor(
            [](std::vector<SensorConflict>* list, std::vector<std::vector<AutoIDValue>>*) { list->clear(); });
        ScriptedDialogs dialogs(c.answers);
        EXPECT_EQ(fCoordinator->ReconcileSensorConflicts(&lists, &conflicts), c.result);
        EXPECT_EQ(Described(conflicts), c.dialogRuns ? Lines{} : given);
        // This has to stop the test on a wrong count, since the lines below index the shown
        // dialogs directly.
        ASSERT_EQ(dialogs.Shown().size(), c.dialogRuns ? 2u : 1u);
        const GShownDialog& shown = dialogs.Shown()[0];
        EXPECT_EQ(shown.kind, L"Custom");
        EXPECT_EQ(shown.title, S(L"IDSX_NO_SENSORS_FOUND"));
        EXPECT_EQ(shown.text, S(L"IDSX_NO_SENSORS_FOUND_WHADDA_WANT"));
        EXPECT_EQ(shown.buttons, buttons);
        if (c.dialogRuns)
        {
            EXPECT_EQ(dialogs.Shown()[1].kind, L"GSensorConflictDialog");
        }
    }
}

}   // namespace sensor_conflicts
