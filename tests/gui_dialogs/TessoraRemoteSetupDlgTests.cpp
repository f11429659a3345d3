// The interface box's remote setup dialog over a simulated box: its fixed
// layout, the texts Initialize fills from the source without a command to
// the box, and the ways out (OK, Cancel, the window manager's close, Help).
#include "tests/gui_dialogs/DialogGuiSupport.h"

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "core/dialogs/GDialogs.h"
#include "core/dialogs/GTessoraRemoteSetupDlg.h"
#include "core/foundation/GHooks.h"
#include "core/resources/GHelpPages.h"
#include "gui/dialogs/LXTessoraRemoteSetupDlg.h"
#include "tests/interfacebox/BoxRemoteSupport.h"

namespace tessora_remote_setup_dlg
{
using Dlg = GTessoraRemoteSetupDlg;

// The tests drive a view or the dialog factory against fSource, with fBox behind it, both coming
// from BoxRemoteTest; a box state has to be set up before the view is built, because the view
// takes its texts while it is constructed.
class TessoraRemoteSetupDlg : public BoxRemoteTest
{
protected:
    // The labels of the fixed area that no ID names, by text.
    static std::vector<std::string> Captions(LXTessoraRemoteSetupDlg& view)
    {
        std::vector<std::string> texts;
        // Direct children alone are visited, so a label inside a nested container is not found.
        // Labels that do have an ID are not filtered out, which is why the caller searches the
        // list instead of comparing it whole.
        for (Gtk::Widget* child : view.GetFixed().get_children())
            if (auto* label = dynamic_cast<Gtk::Label*>(child))
                texts.push_back(label->get_text());
        return texts;
    }
};

TEST_F(TessoraRemoteSetupDlg, TheControlsLieAtTheirPlacesUnderTheirIDs)
{
    LXTessoraRemoteSetupDlg view(fSource);
    view.show();
    DrainEvents();
    EXPECT_EQ("Tessora Remote Setup", view.get_title());
    int width = 0, height = 0;
    // This is the size asked for, not the one allocated, so the theme and the window manager have
    // no influence on the two numbers.
    view.GetFixed().get_size_request(width, height);
    EXPECT_EQ(692, width);
    EXPECT_EQ(364, height);
    // Each entry is the ID, then x, y, width and height. The three lowest texts lie 24 apart: 296,
    // 320 and 344.
    const PlacedControl placed[] = {{Dlg::kInstructionsID, 20, 18, 314, 350}, {Dlg::kModeID, 468, 36, 184, 16},
                                    {Dlg::kSettingsID, 426, 60, 246, 66},      {Dlg::kSensorsID, 426, 128, 246, 148},
                                    {Dlg::kBatteryID, 338, 296, 326, 16},      {Dlg::kCurrentID, 338, 320, 326, 16},
                                    {Dlg::kWarmupID, 338, 344, 326, 16}};
    for (const PlacedControl& p : placed)
        ExpectPlaced(view, p);
    gint x = -1, y = -1;
    // The frame is not in the table above, so its place is read from the child properties of the
    // Gtk::Fixed. The start values of -1 would show up if nothing were written, and the closing
    // nullptr ends the variable argument list.
    gtk_container_child_get(GTK_CONTAINER(view.GetFixed().gobj()), GTK_WIDGET(view.GetFrame().gobj()), "x", &x, "y",
                            &y, nullptr);
    EXPECT_EQ(338, x);
    EXPECT_EQ(14, y);
    EXPECT_EQ("Collection Settings:", view.GetFrame().get_label());
    const std::vector<std::string> captions = Captions(view);
    for (const char* caption : {"Collection Mode:", "Settings:", "Sensors:"})
        EXPECT_NE(std::find(captions.begin(), captions.end(), caption), captions.end()) << caption;
    // Every cut caption becomes a failure of its own, so one run names them all; an empty result
    // adds none.
    for (const std::string& cut : CutCaptions(view))
        ADD_FAILURE() << "cut: " << cut;

    // Help, Cancel, OK packed in that order; OK the default.
    const std::vector<Gtk::Widget*> row = ButtonRow(view);
    // The count is asserted, not just expected, because the lines below index the row up to 2.
    ASSERT_EQ(3u, row.size());
    EXPECT_EQ(FindControl(view, kDialogHelpControl), row[0]);
    EXPECT_EQ(FindControl(view, kDialogCancelControl), row[1]);
    EXPECT_EQ(FindControl(view, kDialogOKControl), row[2]);
    EXPECT_TRUE(FindControl(view, kDialogOKControl)->has_default());
    view.hide();
}

// Initialize on a box with firmware 6.05, time based: the seven texts are
// the source's, and nothing is sent to the box.
TEST_F(TessoraRemoteSetupDlg, InitializeFillsTheSourcesTextsWithoutACommand)
{
    // The box gets its value first and GetStatus then fetches it, so the source already holds a
    // status when the view is built.
    fBox->SetStatusValue(0, 6.05);
    ASSERT_TRUE(fSource->GetStatus());
    GMBLSensor* sensor = Attach(L"TMP", 1);
    TimeBased(60, 1);
    // Drops the commands the set-up itself caused. Without this the check after the constructor
    // could not tell them from commands sent by the view.
    TakeCommands();
    LXTessoraRemoteSetupDlg view(fSource);
    EXPECT_TRUE(TakeCommands().empty());
    const std::string instructions = ReadText(view, Dlg::kInstructionsID);
    // The three paragraphs are joined by blank lines. The second is the one that has a separate
    // text for newer firmware, checked at the end of this test.
    EXPECT_EQ(ConvertWideToUTF8(Text(L"IDSX_TESSORA_REMOTE_SETUP_INSTRUCTIONS1") + L"\n\n" +
                                Text(L"IDSX_TESSORA_REMOTE_SETUP_INSTRUCTIONS2") + L"\n\n" +
                                Text(L"IDSX_TESSORA_REMOTE_SETUP_INSTRUCTIONS3")),
              instructions);
    EXPECT_EQ(ConvertWideToUTF8(GetCollectionModeName(kCollectModeTimeBased)), ReadText(view, Dlg::kModeID));
    // The lists without the line end after their last line.
    auto shown = [](cppstring text) {
        // The text is taken by value, so the source's string stays as it is. The test for empty
        // must come first, as back() on an empty string is undefined. One line end goes and inner
        // ones stay: "A\nB\n" becomes "A\nB".
        if (!text.empty() && text.back() == L'\n')
            text.pop_back();
        return text;
    };
    const std::pair<int, cppstring> texts[] = {{Dlg::kSettingsID, shown(fSource->GetDescriptionForRemoteSettings())},
                                               {Dlg::kSensorsID, shown(fSource->GetRemoteUnsupportedSensorsText())},
                                               {Dlg::kBatteryID, fSource->GetBatteryStatusText()},
                                               {Dlg::kCurrentID, fSource->GetSensorCurrentRequirementsText()},
                                               {Dlg::kWarmupID, fSource->GetWarmupTimeText()}};
    for (const auto& text : texts)
        EXPECT_EQ(ConvertWideToUTF8(text.second), ReadText(view, text.first)) << text.first;
    // The channel, the sensor, a blank and its units.
    EXPECT_EQ(ConvertWideToUTF8(fSource->GetChannelFullName(1) + Text(L"IDSX_COLON") + Text(L"IDSX_SPACE") +
                                sensor->sensorRecord.LocalName + L" (" + sensor->GetUnits() + L")"),
              ReadText(view, Dlg::kSensorsID));
    // The comparison above would also hold with an empty pair of brackets, so the units are
    // checked to be there.
    EXPECT_FALSE(sensor->GetUnits().empty());

    // Without a status the newer instructions.
    fSource->SetLastStatusValues({});
    LXTessoraRemoteSetupDlg unknown(fSource);
    // A search is enough here, since the text has other paragraphs around the one that differs.
    EXPECT_NE(ReadText(unknown, Dlg::kInstructionsID)
                  .find(ConvertWideToUTF8(Text(L"IDSX_TESSORA_REMOTE_SETUP_INSTRUCTIONS2_NEWER"))),
              std::string::npos);
}

TEST_F(TessoraRemoteSetupDlg, OnlyOKAnswersTrue)
{
    Attach(L"TMP", 1);
    TimeBased(60, 1);
    struct Case
    {
        const char* what;
        std::function<void(LXDialog&)> act;
        bool result;
    };
    const Case cases[] = {{"OK", [](LXDialog& view) { Click(view, kDialogOKControl); }, true},
                          {"Cancel", [](LXDialog& view) { Click(view, kDialogCancelControl); }, false},
                          {"closed", [](LXDialog& view) { CloseByWindowManager(view); }, false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // A factory that returned false without opening a dialog would pass the Cancel and closed
        // cases; this flag rules that out.
        bool ran = false;
        SetNextDialogViewScript([&](LXDialog& view) {
            ran = true;
            c.act(view);
        });
        EXPECT_EQ(c.result, OSTessoraRemoteSetupDialog(fSource));
        EXPECT_TRUE(ran);
    }
    // Asked directly, without Initialize and without a view, the logic accepts OK, so it has no
    // input to refuse.
    EXPECT_TRUE(GTessoraRemoteSetupDlg().OnOK());
}

TEST_F(TessoraRemoteSetupDlg, HelpOpensPage101AndLeavesTheDialogOpen)
{
    std::vector<cppstring> opened;
    // The hook refers to the local vector, so it has to be taken away again before the test ends.
    SetOpenURLHook([&](const cppstring& url) {
        opened.push_back(url);
        return 1;
    });
    SetNextDialogViewScript([](LXDialog& view) {
        Click(view, kDialogHelpControl);
        // Help must not end the run: the dialog is still visible and it is the Cancel after it
        // that makes the factory answer false.
        EXPECT_TRUE(view.get_visible());
        Click(view, kDialogCancelControl);
    });
    EXPECT_FALSE(OSTessoraRemoteSetupDialog(fSource));
    SetOpenURLHook(nullptr);
    ASSERT_EQ(1u, opened.size());
    // The address may hold more than the page's own name, so the name is searched for within it.
    EXPECT_NE(cppstring::npos, opened[0].find(gHelpPages[101]));
}
}   // namespace tessora_remote_setup_dlg
