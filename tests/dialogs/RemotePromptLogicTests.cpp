// The logged-data prompts' logic on a headless host: the answers the
// question's buttons write, and how the retrieval dialog reads radios that
// the host does not keep exclusive.
#include <gtest/gtest.h>

#include "core/dialogs/GDialogs.h"
#include "core/dialogs/GRemoteDataDetectedDlg.h"
#include "core/dialogs/GRemoteRetrieveDlg.h"
#include "tests/support/DialogTestSupport.h"

namespace
{
using RemoteKind = HeadlessDialog::Kind;

// Each handler runs against a fresh host and fresh options, so a value left by one answer cannot
// satisfy the check of the next.
TEST(RemoteDataDetectedLogic, EachAnswerIsWrittenAndEndsThePromptWithOK)
{
    struct Case
    {
        // A pointer to member lets one loop body drive the three handlers; it is called below on
        // the logic object with the arrow-free .* form, which needs the outer parentheses.
        void (GRemoteDataDetectedDlg::*answer)();
        int32_t written;
    };
    for (const Case& c : {Case{&GRemoteDataDetectedDlg::OnYes, 0}, Case{&GRemoteDataDetectedDlg::OnNo, 1},
                          Case{&GRemoteDataDetectedDlg::OnCancel, 2}})
    {
        SCOPED_TRACE(c.written);
        HeadlessDialog host;
        host.Add(GRemoteDataDetectedDlg::kDetailLabelID, RemoteKind::kLabel, L"placeholder");
        host.Add(kDialogCancelControl, RemoteKind::kButton, L"gtk-cancel");
        SRemoteDataDetectedDlgOptions options;
        options.showCancel = false;
        // 9 is none of the values the handlers write, so finding 0, 1 or 2 afterwards proves that
        // the handler stored it.
        options.answer = 9;
        GRemoteDataDetectedDlg logic;
        logic.Initialize(host.GetPlatformWindow(), &options);
        EXPECT_EQ(L"", host.Get(GRemoteDataDetectedDlg::kDetailLabelID).text) << "an empty text empties the label";
        EXPECT_FALSE(host.Get(kDialogCancelControl).visible);
        (logic.*c.answer)();
        EXPECT_EQ(c.written, options.answer);
        // All three handlers end with the OK response, -5, OnCancel among them. A caller therefore
        // cannot tell the answers apart by the response and has to read options.answer.
        EXPECT_EQ(-5, host.GetEndResponse());
    }
}

// Radios of separate groups may both be active: the later one of 2431,
// 2437, 2435 wins; none active keeps the destination.
TEST(RemoteRetrieveLogic, OKTakesTheLastActiveRadioAndKeepsTheDestinationWithoutOne)
{
    using R = GRemoteRetrieveDlg;
    struct Case
    {
        bool current, chosen, open;
        int32_t expected;
    };
    // The first row has current and chosen active and expects 1, the later of the two; the second
    // has current and open active and expects 2, as open comes last. With none active the 4 set
    // below stays.
    const Case cases[] = {
        {true, true, false, 1}, {true, false, true, 2}, {false, true, true, 2}, {false, false, false, 4},
    };
    for (const Case& c : cases)
    {
        HeadlessDialog host;
        int group = 1;
        // Each radio gets a group of its own, 1 to 3, shared with a hidden radio. Turning one on
        // thus leaves the other two alone, which is what lets several be active at once.
        for (int id : {int(R::kCurrentFileRadioID), int(R::kChosenFileRadioID), int(R::kOpenFileRadioID)})
        {
            host.AddHiddenRadio(group);
            host.AddRadio(id, group++);
        }
        host.Add(R::kMakeAvailableCheckID, RemoteKind::kCheck);
        host.Add(R::kDisableSensorsCheckID, RemoteKind::kCheck);
        SRemoteRetrieveDlgOptions options;
        // 4 differs from the three results the table expects of an active radio, so a kept
        // destination cannot be mistaken for a written one.
        options.destination = 4;
        options.makeAvailable = true;
        GRemoteRetrieveDlg logic;
        logic.Initialize(host.GetPlatformWindow(), &options);
        EXPECT_FALSE(host.Get(R::kMakeAvailableCheckID).visible);
        // The states are set after Initialize, so they replace whatever row it turned on itself.
        host.Get(R::kCurrentFileRadioID).active = c.current;
        host.Get(R::kChosenFileRadioID).active = c.chosen;
        host.Get(R::kOpenFileRadioID).active = c.open;
        EXPECT_TRUE(logic.OnOK());
        EXPECT_EQ(c.expected, options.destination);
        EXPECT_TRUE(options.makeAvailable) << "a hidden box reads back as it was given";
        EXPECT_FALSE(options.disableSensors);
    }
}
}   // namespace
