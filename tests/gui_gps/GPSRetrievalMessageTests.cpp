// The GPS source's retrieval from a receiver that stores nothing: the
// message box of the main window, and no retrieve dialog; a failed download
// of nothing is no empty receiver.
#include "tests/gps/GPSSourceTestSupport.h"

#include <algorithm>

#include "core/dialogs/GDialogs.h"
#include "core/foundation/GStringTable.h"

namespace gps_retrieval_message_tests
{
class GPSRetrievalMessage : public GPSSourceTest
{
protected:
    ~GPSRetrievalMessage() override { SetGPSGarminRetrieveDialogEditor(nullptr); }
    std::vector<RemoteRunData> Retrieve(cppstring* status, std::function<void(GPSRemoteDataChoice*)> editor,
                                        std::vector<GShownDialog>* shown)
    {
        std::vector<RemoteRunData> runs;
        ScriptedDialogs dialogs;
        SetGPSGarminRetrieveDialogEditor(std::move(editor));
        fSource->DoRetrieveRemoteData(&runs, status);
        *shown = dialogs.Shown();
        return runs;
    }
    static size_t Count(const std::vector<GShownDialog>& shown, const wchar_t* kind)
    {
        return size_t(std::count_if(shown.begin(), shown.end(),
                                    [kind](const GShownDialog& dialog) { return dialog.kind == kind; }));
    }
};

TEST_F(GPSRetrievalMessage, OnlyAnEmptyReceiverSaysItHoldsNothing)
{
    ASSERT_NE(AddOpenSource(), nullptr);
    cppstring status;
    std::vector<GShownDialog> shown;
    EXPECT_TRUE(Retrieve(&status, nullptr, &shown).empty());
    EXPECT_EQ(status, GetStringByKey(L"IDSX_CANCEL"));
    ASSERT_EQ(Count(shown, L"MessageBox"), 1u);
    EXPECT_EQ(Count(shown, L"GGPSGarminRetrieveRemoteDataDlg"), 0u);
    const auto message = std::find_if(shown.begin(), shown.end(),
                                      [](const GShownDialog& dialog) { return dialog.kind == L"MessageBox"; });
    EXPECT_NE(message->text.find(GetStringByKey(L"IDSX_GPS_NO_DATA_FOR_DOWNLOAD")), cppstring::npos);

    // The first download failing before anything came is a failure.
    fCore->failAt = 1;
    shown.clear();
    EXPECT_TRUE(Retrieve(&status, nullptr, &shown).empty());
    EXPECT_EQ(status, GetStringByKey(L"IDSX_GPS_DOWNLOAD_INCOMPLETE"));
    EXPECT_TRUE(shown.empty()) << "the coordinator shows the status";
}

}
