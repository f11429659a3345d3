// Logged data held on scripted devices: when it is offered, how it becomes
// data sets or the delivered document, when it is cleared on the device,
// the version check and the text form of the column descriptions.
#include "tests/coordinator/RemoteDataTestSupport.h"

#include <cmath>
#include <limits>
#include <unistd.h>

#include "core/dialogs/GDialogs.h"
#include "core/foundation/GHooks.h"
#include "core/foundation/GUtils.h"

namespace remote_data
{
// --- Offering --------------------------------------------------------------------------------

TEST_F(RemoteDataTest, NoLoggedDataAnswersTrueWithoutADialog)
{
    // An empty run stands for a device that holds nothing logged. The source is still connected,
    // so the check has something to look at before it decides that there is nothing to offer.
    AddLogger(kStdTypeSourceMBLWendle, {});
    ScriptedDialogs dialogs;
    // Starts as true so that the false expected below proves the call wrote to it.
    bool disable = true;
    EXPECT_TRUE(fCoordinator->CheckAndRetrieveRemoteData(0, &disable));
    EXPECT_FALSE(disable);
    EXPECT_TRUE(dialogs.Shown().empty());
    EXPECT_TRUE(CopyPendingMessages().empty());
}

// Three checks meet one and the same source. The general check (ID 0) offers it once and then
// passes it over, even though the person answered No, while a check with the source's own ID
// offers it again.
TEST_F(RemoteDataTest, ASourceIsOfferedOnceButACheckForItsIDOffersAgain)
{
    ScriptedSource* source = AddLogger(kStdTypeSourceMBLWendle, SmallRun());
    {
        // Each check gets its own ScriptedDialogs, so Shown() lists just the dialogs of that
        // check.
        ScriptedDialogs dialogs({kNo});
        fCoordinator->CheckAndRetrieveRemoteData(0);
        EXPECT_EQ(Kinds(dialogs.Shown()), std::vector<cppstring>{L"GRemoteDataDetectedDlg"});
    }
    {
        ScriptedDialogs dialogs;
        EXPECT_TRUE(fCoordinator->CheckAndRetrieveRemoteData(0));
        EXPECT_TRUE(dialogs.Shown().empty()) << "the same source object is not offered twice";
    }
    // The answer goes to the retrieval dialog itself, because a check by ID skips the detection
    // dialog. Cancelling there must read nothing, hence the count of 0 below.
    ScriptedDialogs dialogs({kCancel});
    fCoordinator->CheckAndRetrieveRemoteData(source->GetID());
    EXPECT_EQ(Kinds(dialogs.Shown()), std::vector<cppstring>{L"GRemoteRetrieveDlg"})
        << "asked for by ID: straight to the retrieval dialog";
    EXPECT_EQ(0, source->remoteRetrievals);
}

TEST_F(RemoteDataTest, TwoSourcesOfOneKindAreNamedOnceInTheDetectedText)
{
    for (int i = 0; i < 2; ++i)
        AddLogger(kStdTypeSourceMBLWendle, SmallRun())->remoteDataMode = 0;
    // The expected text names the Wendle kind alone: its two sources give one name, and this
    // source, left at its default mode, adds none.
    AddLogger(kStdTypeSourceMBLTessora, SmallRun());
    SRemoteDataDetectedDlgOptions seen;
    // Copies the options as the program filled them in, before the dialog is answered. The hook
    // writes to a local by reference, so it has to be taken out again before the test ends.
    SetRemoteDataDetectedDialogEditor([&seen](SRemoteDataDetectedDlgOptions* options) { seen = *options; });
    ScriptedDialogs dialogs({kNo});
    fCoordinator->CheckAndRetrieveRemoteData(0);
    SetRemoteDataDetectedDialogEditor(nullptr);

    // Built from the string table with the kind's name put in for the placeholder text, so the
    // test does not depend on the wording of the message.
    const cppstring expected = ReplaceAll(S(L"IDSX_REMOTE_DATA_DETECTED_NODELAY"), S(L"IDSX_REMOTE_DATA_DETECTED_SUB"),
                                          GetStdTypeName(kStdTypeSourceMBLWendle));
    EXPECT_EQ(seen.detailText, expected);
    EXPECT_TRUE(seen.showCancel);
    ASSERT_EQ(dialogs.Shown().size(), 1u);
    EXPECT_EQ(dialogs.Shown()[0].text, expected);
    EXPECT_EQ(dialogs.Shown()[0].buttons, (std::vector<cppstring>{L"Yes", L"No", L"Cancel"}));
}

// --- Retrieval into data sets ------------------------------------------------------------------

TEST_F(RemoteDataTest, RetrievedRunsBecomeDataSetsWithTheirDescriptions)
{
    RemoteColumnInfo time = Column(L"Time", L"min", true);
    RemoteColumnInfo force = Column(L"Force", L"N", false);
    // A linear calibration with K0 = 1 and K1 = 2: the raw values 1, 2, 3 become 1 x 2 + 1 = 3,
    // then 5 and 7.
    force.equationType = 1;
    force.coefficients[0] = 1.0;
    force.coefficients[1] = 2.0;
    RemoteColumnInfo shifted = Column(L"Position", L"m", false);
    // The first reading is taken as zero: 4, 5, 7 become 0, 1, 3.
    shifted.zeroAtCollection = true;
    struct Case
    {
        const char* what;
        int64_t startTime;
        bool timeOfDay;
    };
    const Case cases[] = {{"no start time", 0, false}, {"a start time", 1700000000, true}};
    // Counts runs across the cases. The data set of the first case stays in the document, so the
    // second run is found under the same name followed by 2.
    int n = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The source of the first case stays on the server. It has been offered already, so the
        // second check concerns the new source alone.
        ScriptedSource* source =
            AddLogger(kStdTypeSourceMBLWendle, {{0, 60, 120}, {1, 2, 3}, {4, 5, 7}}, {time, force, shifted});
        source->Device()->loggedComment = L"left on the bench";
        source->Device()->loggedStartTime = c.startTime;
        ScriptedDialogs dialogs({kYes, kOK});
        EXPECT_TRUE(fCoordinator->CheckAndRetrieveRemoteData(0));
        EXPECT_FALSE(fCoordinator->hotPlugAccepted) << "off until 314 is delivered";
        DeliverAllPendingMessages();
        EXPECT_TRUE(fCoordinator->hotPlugAccepted);

        GDataSet* run = LoggedRun(++n);
        ASSERT_NE(run, nullptr);
        EXPECT_NE(run->GetComments().find(L"left on the bench"), cppstring::npos);
        GColumn* minutes = run->FindColumnByName(L"Time");
        ASSERT_NE(minutes, nullptr);
        // The device logs seconds and the column asks for minutes, so 0, 60, 120 are divided by
        // 60.
        EXPECT_EQ(Values(minutes), (std::vector<double>{0, 1, 2})) << "seconds in minutes";
        // Two truth values are compared, so the check also fails when a run without a start time
        // gets data type 2.
        EXPECT_EQ(minutes->GetDataType() == 2, c.timeOfDay);
        if (c.timeOfDay)
        {
            // The 64-bit start time is kept in 32 bits; 1700000000 lies below the limit of
            // 2147483647.
            EXPECT_EQ(minutes->startTime, int32_t(c.startTime));
        }
        EXPECT_TRUE(minutes->isProtected);
        EXPECT_EQ(Values(run->FindColumnByName(L"Force")), (std::vector<double>{3, 5, 7})) << "v x K1 + K0";
        EXPECT_EQ(Values(run->FindColumnByName(L"Position")), (std::vector<double>{0, 1, 3})) << "shifted";
        EXPECT_EQ(run->FindColumnByName(L"Force")->GetUnits(), L"N");
        // Nothing of the run may be left in the coordinator's temporary list once it has become a
        // data set.
        EXPECT_TRUE(fCoordinator->GetTemporaryRemoteData().empty());
    }
}

// --- What is cleared on the device -----------------------------------------------------------

TEST_F(RemoteDataTest, DataIsClearedOnTheDeviceOnlyAfterItWasRetrieved)
{
    struct Case
    {
        const char* what;
        // Answers in the order the dialogs come: detection, retrieval, then waiting for the
        // disconnection. A row whose last dialog is the wait dialog has one answer more than its
        // choice needs.
        std::vector<int> answers;
        bool keepsData;
        bool makeAvailable;
        bool result;
        int clears;
        int protects;
    };
    // A clear and a protect exclude each other in these rows. Data is cleared after a retrieval or
    // a plain No, unless the device keeps its data. It is protected, and the call returns false,
    // when the person puts the decision off, cancels the retrieval or asks for the data to stay
    // available.
    const Case cases[] = {
        {"retrieved, the device keeps its data", {kYes, kOK}, true, false, true, 0, 0},
        {"retrieved, the device's data goes", {kYes, kOK}, false, false, true, 1, 0},
        {"retrieved, kept available", {kYes, kOK, kOK}, false, true, false, 0, 1},
        {"not now", {kCancel, kOK}, false, false, false, 0, 1},
        {"declined: No erases the data", {kNo}, false, false, true, 1, 0},
        {"declined, the device keeps its data", {kNo}, true, false, true, 0, 0},
        {"retrieval dialog cancelled", {kYes, kCancel, kOK}, false, false, false, 0, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        ScriptedSource* source = AddLogger(kStdTypeSourceMBLWendle, SmallRun());
        source->keepsRemoteData = c.keepsData;
        source->remoteDataMode = 0;
        // Stands for the person ticking the choice in the retrieval dialog. It refers to the
        // current row, so it is removed again right after the call.
        SetRemoteRetrieveDialogEditor([&c](SRemoteRetrieveDlgOptions* options)
                                      { options->makeAvailable = c.makeAvailable; });
        ScriptedDialogs dialogs(c.answers);
        EXPECT_EQ(fCoordinator->CheckAndRetrieveRemoteData(0), c.result);
        SetRemoteRetrieveDialogEditor(nullptr);
        EXPECT_EQ(source->remoteClears, c.clears);
        EXPECT_EQ(source->remoteProtects, c.protects);
        const std::vector<cppstring> kinds = Kinds(dialogs.Shown());
        // The wait dialog has to be the last one shown, and it belongs to exactly those rows that
        // protect the data. The test for an empty list comes first because back() needs an
        // element.
        const bool waited = !kinds.empty() && kinds.back() == L"GWaitForDisconnectDlg";
        EXPECT_EQ(waited, c.protects == 1);
        if (waited)
        {
            EXPECT_EQ(dialogs.Shown().back().text, S(L"IDSX_DEVICE_IS_STILL_ONLINE_PROTECT_REMOTE_DATA"));
        }
        DeliverAllPendingMessages();
        // Removes this row's source, so that the next row's check meets its own source alone and
        // the counters start afresh.
        Server()->DeleteAllSources();
    }
}

// The device hands over a file instead of columns. Destination 2 opens it as the document and 0
// imports it. In both cases the path must lie in the program's temporary folder; otherwise the
// file is left alone and the device keeps its data.
TEST_F(RemoteDataTest, ADeliveredDocumentIsOpenedAndItsDataClearedOnlyFromTheTemporaryFolder)
{
    GDocument* document = fBrain.Get()->GetDocument();
    const cppstring tempFolder = OSGetTempFolder();
    // The file names below are appended directly to this path. With an empty folder they would
    // become relative paths and the saves would land in the working directory.
    ASSERT_FALSE(tempFolder.empty());
    TempFolder elsewhere;
    struct Case
    {
        const char* what;
        cppstring path;
        int destination;
        bool used;
    };
    // The last row starts with the temporary folder's path as text but leads to its parent. A
    // plain comparison of the beginning would accept it, so the path has to be resolved first.
    const Case cases[] = {
        {"opened from the temporary folder", tempFolder + L"delivered.kmb", 2, true},
        {"opened from the temporary folder again", tempFolder + L"again.kmb", 2, true},
        {"imported from the temporary folder", tempFolder + L"imported.kmb", 0, true},
        {"a path outside it", elsewhere.WidePath() + L"outside.kmb", 0, false},
        {"a path that climbs out of it", tempFolder + L"../climbed.kmb", 0, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // A document with one data set, saved where the device put its file.
        World()->NewDataSet(L"Saved")->NewColumn(L"X")->AppendValue(1.0);
        GFileRef target(c.path, 0);
        cppstring name;
        ASSERT_TRUE(document->DoSaveCurrentFile(0, false, &target, name, false, false));
        ScriptedSource* source = AddLogger(kStdTypeSourceMBLBrevanta, SmallRun());
        source->clearsAfterRetrieval = true;
        source->deliveredDocument = c.path;
        SetRemoteRetrieveDialogEditor([&c](SRemoteRetrieveDlgOptions* options)
                                      {
                                          // Checked inside the hook because the options are in
                                          // reach just while the dialog is being prepared.
                                          EXPECT_TRUE(options->allowOpenFile);
                                          options->destination = c.destination;
                                      });
        ScriptedDialogs dialogs({kYes, kOK});
        fCoordinator->CheckAndRetrieveRemoteData(0);
        SetRemoteRetrieveDialogEditor(nullptr);
        // Read before the messages are delivered: opening the document replaces the sources, and
        // this pointer must not be used after that.
        EXPECT_EQ(source->remoteClears, c.used ? 1 : 0) << "the file lies where it can be used";
        // Opening the document replaces the sources; nothing to save first.
        document->SetModified(false);
        DeliverAllPendingMessages();

        // The file has to outlive the call, since the queued messages do the opening or importing.
        // It is therefore looked for after they have been delivered.
        EXPECT_EQ(GFileRef(c.path, 0).OSExists(), !c.used) << "deleted only once used";
        if (c.used && c.destination == 2)
        {
            // The delivered file is gone by now, so its path must not stay behind as the place the
            // document would be saved to.
            EXPECT_TRUE(document->FileName.empty()) << "untitled";
            EXPECT_TRUE(document->FileRef.GetPath().empty());
        }
        if (c.used && c.destination == 0)
        {
            EXPECT_NE(LoggedRun(), nullptr);
        }
        // A refused file is still there and is removed by the test. For the used rows it is
        // already gone.
        GFileRef(c.path, 0).OSDelete();
        Server()->DeleteAllSources();
    }
}

// --- Version check --------------------------------------------------------------------------------

TEST_F(RemoteDataTest, OnlyVersionOnePointOneIsValid)
{
    struct Case
    {
        double version;
        bool valid;
        const char* trace;
    };
    // The version has to be 1.1 itself: 1.1000001 is already too large. NaN needs a check of its
    // own, because every ordered comparison with it is false and it would be neither too small nor
    // too large.
    const Case cases[] = {
        {1.1, true, ""},
        {1.1000001, false, "1.1 Is too large"},
        {1.0, false, "1.0 Is too small"},
        {std::numeric_limits<double>::quiet_NaN(), false, "Version Is NAN!"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.version);
        // The reason for a refusal is printed to standard output, so the capture spans just the
        // call.
        testing::internal::CaptureStdout();
        EXPECT_EQ(GMBLBrain::IsRemoteVersionValid(c.version), c.valid);
        const std::string out = testing::internal::GetCapturedStdout();
        if (*c.trace == 0)
        {
            EXPECT_TRUE(out.empty()) << out;
        }
        else
            EXPECT_NE(out.find(c.trace), std::string::npos) << out;
    }
}

// --- The column record's text form ----------------------------------------------------------

TEST(RemoteColumnText, ARecordReadsBackEqualToSixSignificantDigits)
{
    RemoteColumnInfo info;
    // The texts hold what could upset a format of one field a line: a line break, a carriage
    // return, a single backslash, and a backslash followed by n, which must not come back as a
    // line break.
    info.name = L"Line\nbreak \\n kept";
    info.shortName = L"back\\slash";
    info.units = L"m/s\r";
    info.equation = L"x*2";
    info.equationType = 1;
    // Numbers are written with six significant digits, so 1.23456789 reads back as 1.23457 and
    // 12345678.9 as 12345700. The comparisons below can be exact because both sides come from the
    // same short decimal.
    info.coefficients[0] = 1.23456789;
    info.coefficients[1] = -9.87654321e-7;
    info.coefficients[2] = 12345678.9;
    info.auxiliaryValue = 0.5;
    info.precision = 4;
    info.automaticDecimal = true;
    info.ppInterval = -3;
    info.isTime = info.isIndependent = info.isCalculated = info.isTrigger = true;
    info.triggerValue = 2.0 / 3.0;
    // First and last element are set and one from the middle is checked as 0, so a shift by one
    // place would show.
    info.reserved[0] = info.reserved[9] = 1;

    std::wstringstream stream;
    WriteRemoteColumnInfo(stream, info);
    const std::wstring text = stream.str();
    // The line break inside the name must have been escaped, or the count would be 34.
    EXPECT_EQ(std::count(text.begin(), text.end(), L'\n'), 33) << "one field a line";
    RemoteColumnInfo read;
    ASSERT_TRUE(ReadRemoteColumnInfo(stream, read));
    EXPECT_EQ(read.name, info.name);
    EXPECT_EQ(read.shortName, info.shortName);
    EXPECT_EQ(read.units, info.units);
    EXPECT_EQ(read.equation, info.equation);
    EXPECT_EQ(read.equationType, 1);
    EXPECT_EQ(read.coefficients[0], 1.23457);
    EXPECT_EQ(read.coefficients[1], -9.87654e-7);
    EXPECT_EQ(read.coefficients[2], 1.23457e7);
    EXPECT_EQ(read.triggerValue, 0.666667);
    EXPECT_EQ(read.precision, 4);
    EXPECT_EQ(read.ppInterval, -3);
    EXPECT_TRUE(read.automaticDecimal && read.isTime && read.isIndependent && read.isCalculated && read.isTrigger);
    EXPECT_FALSE(read.precisionDecimal || read.isDependent || read.sampleAtZero || read.zeroAtCollection);
    EXPECT_EQ(read.reserved[0], 1);
    EXPECT_EQ(read.reserved[5], 0);
    EXPECT_EQ(read.reserved[9], 1);
}

TEST(RemoteColumnText, WhatDoesNotReadAsTheFieldsIsRefused)
{
    std::wstringstream good;
    WriteRemoteColumnInfo(good, Column(L"Force", L"N", false));
    const std::wstring text = good.str();
    std::vector<std::wstring> lines;
    // Cuts the text into its lines. It relies on the last line ending in a line break too: if
    // find() failed, end + 1 would wrap round to 0 and the loop would start over.
    for (size_t start = 0; start < text.size();)
    {
        const size_t end = text.find(L'\n', start);
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    // Puts a break after every part, which undoes the cutting above. A changed text thus differs
    // from the good one in the replaced line alone.
    auto join = [](const std::vector<std::wstring>& parts)
    {
        std::wstring joined;
        for (const std::wstring& part : parts)
            joined += part + L"\n";
        return joined;
    };
    struct Case
    {
        const char* what;
        size_t line;
        const wchar_t* replacement;
    };
    // Lines count from 0 in the order they are written. The value 1.5x begins as a valid number,
    // so the reader has to see that the whole line is used up; the fourth row ends in a backslash
    // with nothing after it to escape.
    const Case cases[] = {
        {"an integer that is no number", 4, L"one"},
        {"a double that is no number", 5, L"1.5x"},
        {"a flag that is no number", 9, L"yes"},
        {"a broken escape", 0, L"Force\\"},
        {"an unknown escape", 2, L"\\q"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::vector<std::wstring> changed = lines;
        changed[c.line] = c.replacement;
        std::wistringstream stream(join(changed));
        RemoteColumnInfo read = Column(L"Untouched", L"", true);
        EXPECT_FALSE(ReadRemoteColumnInfo(stream, read));
        EXPECT_EQ(read.name, L"Untouched") << "the record stays as it was";
    }
    // The end of the text must count as a failure too, not as a field left at its default.
    std::vector<std::wstring> shortened(lines.begin(), lines.end() - 1);
    std::wistringstream missing(join(shortened));
    RemoteColumnInfo read;
    EXPECT_FALSE(ReadRemoteColumnInfo(missing, read)) << "a missing last line";
}
}   // namespace remote_data

namespace remote_data
{
// --- Remote set-up ---------------------------------------------------------------------------

TEST_F(RemoteDataTest, TheRemoteSetupDisconnectsTheSourceOnlyOnceTheDeviceMayLog)
{
    struct Case
    {
        const char* what;
        bool setupOK;
        bool confirmed;
        bool mustDisconnect;
        std::vector<int> answers;
        int setups;
        int cancelled;
        bool connectedAfter;
        int waitDialogs;
    };
    // The set-up counts as made once it is allowed and confirmed, even if the person then cancels
    // the wait dialog; that cancel is counted separately and leaves the source connected. OK, or a
    // kind that needs no disconnecting by hand, leaves it disconnected.
    const Case cases[] = {
        {"not allowed", false, true, true, {}, 0, 0, true, 0},
        {"set-up dialog declined", true, false, true, {}, 0, 0, true, 0},
        {"disconnected by the user", true, true, true, {kOK}, 1, 0, false, 1},
        {"kept connected", true, true, true, {kCancel}, 1, 1, true, 1},
        {"a kind that logs while connected", true, true, false, {}, 1, 0, false, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        ScriptedSource* source = AddLogger(kStdTypeSourceMBLWendle, {});
        source->remoteSetupOK = c.setupOK;
        source->remoteSetupConfirmed = c.confirmed;
        source->mustDisconnectToLog = c.mustDisconnect;
        source->remoteSetupSucceeds = true;
        ScriptedDialogs dialogs(c.answers);
        fCoordinator->RunRemoteSetup(source->GetID());
        EXPECT_EQ(source->remoteSetups, c.setups);
        EXPECT_EQ(source->remoteSetupsCancelled, c.cancelled);
        EXPECT_EQ(source->IsConnected(), c.connectedAfter);
        int waits = 0;
        for (const GShownDialog& dialog : dialogs.Shown())
            if (dialog.kind == L"GWaitForDisconnectDlg")
            {
                ++waits;
                // The same dialog also serves the protection of logged data, with another text, so
                // its kind alone would not tell the two apart.
                EXPECT_EQ(dialog.text, S(L"IDSX_DEVICE_IS_STILL_ONLINE_REMOTE_SETUP"));
            }
        EXPECT_EQ(waits, c.waitDialogs);
        DeliverAllPendingMessages();
        Server()->DeleteAllSources();
    }
}
}   // namespace remote_data
