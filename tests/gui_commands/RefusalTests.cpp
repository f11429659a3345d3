// What the commands refuse, told in message boxes: deleting what may not be
// deleted, a calculated column without a data set to hold it, and a
// calculated-column definition the dialog does not accept.
#include "tests/commands/CommandsTestSupport.h"

#include "core/platform/linux/GGLib.h"
#include <gtkmm.h>

#include "core/dialogs/GCalcColumnDefPanel.h"
#include "core/dialogs/GDialogs.h"
#include "gui/dialogs/LXDialog.h"

namespace
{

class Refusals : public CommandsTest
{
protected:
    // The texts of the message boxes shown while the command runs.
    std::vector<cppstring> Boxes(const std::function<void()>& command)
    {
        ScriptedDialogs dialogs({}, kOK);
        command();
        std::vector<cppstring> texts;
        for (const GShownDialog& shown : dialogs.Shown())
            if (shown.kind == L"MessageBox")
                texts.push_back(shown.text);
        return texts;
    }
    void Delete(std::vector<uint32_t> ids) { fWorld->Message(kMsgDeleteDataObjects, &ids); }
    static cppstring CantDelete(const cppstring& name)
    {
        return ReplaceAll(S(L"IDSX_CANT_DELETE_DATASET"), S(L"IDSX_CANT_DELETE_DATASET_SUB"), name);
    }
};

// While no latest data set exists, the last deletable one stays.
TEST_F(Refusals, TheOnlyDeletableDataSetStaysWithoutALatestOne)
{
    GDataSet* run = AddDataSet(L"Run 1");
    const uint32_t steps = UndoCount();
    EXPECT_EQ(Boxes([&] { Delete(IDs({run})); }), std::vector<cppstring>{CantDelete(L"Run 1")});
    EXPECT_EQ(fWorld->GetChildCount(), 1u);
    EXPECT_EQ(UndoCount(), steps);
    EXPECT_EQ(fApp->Count(kMsgRefreshWindows), 0u);

    // With a latest data set it may go.
    AddDataSet(L"Latest")->Latest = true;
    EXPECT_TRUE(Boxes([&] { Delete(IDs({run})); }).empty());
    EXPECT_EQ(Names(fWorld), std::vector<cppstring>{L"Latest"});
}

TEST_F(Refusals, ASensorColumnIsRefusedAndTheOthersStillGo)
{
    // Sensor columns live in the latest data set, whose columns may go.
    GDataSet* run = AddDataSet(L"Latest");
    run->Latest = true;
    GColumn* sensor = AddColumn(run, L"Sensor", {1});
    sensor->allowUserDelete = false;
    GColumn* plain = AddColumn(run, L"Plain", {2});
    const uint32_t plainID = plain->GetID();
    const uint32_t steps = UndoCount();

    EXPECT_EQ(Boxes([&] { Delete(IDs({sensor, plain})); }),
              std::vector<cppstring>{S(L"IDSX_CANT_DELETE_SENSOR_COLUMN")});
    EXPECT_EQ(run->FindColumnByName(L"Sensor"), sensor);
    EXPECT_EQ(FindObjectByID(plainID), nullptr);
    EXPECT_EQ(UndoCount(), steps + 1);
    EXPECT_EQ(UndoLabel(), S(L"IDSX_EDITDELETE"));
}

// Each refusal is its own box, in list order, before anything goes.
TEST_F(Refusals, TransformAndUndeletableDataSetColumnsAreRefusedInListOrder)
{
    GDataSet* latest = AddDataSet(L"Latest");
    latest->Latest = true;
    GColumn* latestColumn = AddColumn(latest, L"X", {1});
    GDataSet* fft = AddDataSet(L"FFT");
    fft->FFT = true;
    GColumn* amplitude = AddColumn(fft, L"Amplitude", {1});
    GDataSet* hidden = AddDataSet(L"Hidden");
    hidden->ShowInDataBrowser = false;
    const uint32_t latestColumnID = latestColumn->GetID();

    const std::vector<cppstring> expected = {S(L"IDSX_NO_DELETE_HISTOGRAM_FFT_COLUMN"), CantDelete(L"Hidden"),
                                             CantDelete(L"FFT")};
    EXPECT_EQ(Boxes([&] { Delete(IDs({amplitude, hidden, latestColumn, fft})); }), expected);
    EXPECT_EQ(fft->FindColumnByName(L"Amplitude"), amplitude);
    EXPECT_EQ(Names(fWorld), (std::vector<cppstring>{L"Latest", L"FFT", L"Hidden"}));
    EXPECT_EQ(FindObjectByID(latestColumnID), nullptr);
}

TEST_F(Refusals, ANewCalculatedColumnNeedsAVisibleDataSet)
{
    GDataSet* transform = AddDataSet(L"FFT");
    transform->FFT = true;
    std::vector<cppstring> kinds;
    {
        ScriptedDialogs dialogs({}, kOK);
        fWorld->Message(kMsgNewCalculatedColumn, nullptr);
        for (const GShownDialog& shown : dialogs.Shown())
            kinds.push_back(shown.kind + L": " + shown.text);
    }
    EXPECT_EQ(kinds, std::vector<cppstring>{L"MessageBox: " + S(L"IDSX_NO_DATASET_FOR_CALC_COLUMN")});
    EXPECT_EQ(transform->GetChildCount(), 0u);
    EXPECT_EQ(UndoCount(), 0u);
    const std::vector<int> expected = {kMsgStoreBrowserSelection, kMsgRefreshWindows, kMsgRestoreBrowserSelection};
    EXPECT_EQ(fApp->Sequence({kMsgStoreBrowserSelection, kMsgRefreshWindows, kMsgRestoreBrowserSelection}),
              expected);
}

// A definition the dialog refuses is told to the user and keeps the dialog
// open; cancelled then, nothing is made or changed.
TEST_F(Refusals, ARefusedDefinitionChangesNothing)
{
    GDataSet* run = AddDataSet(L"Run 1");
    AddColumn(run, L"X", {1, 2});
    GColumn* calc = AddCalc(run, L"Calc", L"\"X\"*2");
    const uint32_t steps = UndoCount();

    // The person types a name with the separator into the real view.
    auto typeBadName = [] {
        SetNextDialogViewScript([](LXDialog& view) {
            auto* name = dynamic_cast<Gtk::Entry*>(view.GetControl(GCalcColumnDefPanel::kNameID));
            auto* equation = dynamic_cast<Gtk::Entry*>(view.GetControl(GCalcColumnDefPanel::kEquationID));
            ASSERT_NE(nullptr, name);
            ASSERT_NE(nullptr, equation);
            name->set_text(ConvertWideToUTF8(L"Bad" + S(L"IDSX_SEPARATOR") + L"Name"));
            equation->set_text("\"X\"+1");
            dynamic_cast<Gtk::Button*>(view.GetControl(kDialogOKControl))->clicked();
            EXPECT_EQ(view.GetControl(GCalcColumnDefPanel::kNameID), view.get_focus());
            dynamic_cast<Gtk::Button*>(view.GetControl(kDialogCancelControl))->clicked();
        });
    };
    typeBadName();
    EXPECT_EQ(Boxes([&] { fWorld->Message(kMsgNewCalculatedColumn, nullptr); }),
              std::vector<cppstring>{S(L"IDSX_ILLEGAL_CHARACTER_ERROR")});
    EXPECT_EQ(run->GetChildCount(), 2u);

    std::vector<uint32_t> ids = IDs({calc});
    typeBadName();
    EXPECT_EQ(Boxes([&] { fWorld->EditCalculatedColumns(&ids); }),
              std::vector<cppstring>{S(L"IDSX_ILLEGAL_CHARACTER_ERROR")});
    EXPECT_EQ(calc->GetName(), cppstring(L"Calc"));
    EXPECT_EQ(Source(calc)->GetEquation(), cppstring(L"\"X\"*2"));
    EXPECT_EQ(UndoCount(), steps);
    SetNextDialogViewScript(nullptr);
}
}   // namespace
