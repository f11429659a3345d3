// The photogate's distance or length, chosen from its channel's sensor menu:
// the parameter found by name or made from a bare number, the dialog's
// record, and the units of the columns that use it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/app/GApplicationBrain.h"
#include "core/app/GDocument.h"
#include "core/data/GColumn.h"
#include "core/data/GDataSet.h"
#include "core/dialogs/GDialogs.h"
#include "core/windows/GMBLInterface.h"
#include "core/foundation/GHooks.h"
#include "core/foundation/GStringTable.h"
#include "core/foundation/GTextUtils.h"
#include "core/math/GTreeNode.h"
#include "core/sensors/GMBLSensor.h"
#include "core/sources/GCalcColumnSource.h"
#include "tests/coordinator/CoordinatorTestSupport.h"
#include "tests/support/AssertionSupport.h"

namespace photogate_distance
{
// A test device source whose last channel number is set through `lastChannel`. That number limits
// which parameter names are tried: with 6 a parameter d6 is found, with 1 it is not.
class PhotogateDistanceSource : public PlainDeviceSource
{
public:
    explicit PhotogateDistanceSource(GStdObject* parent) : PlainDeviceSource(kStdTypeSourceMBLQuistrel, parent) {}
    int32_t GetLastChannel() override { return lastChannel; }
    int32_t lastChannel = 1;
};

// Fixture that plays the user of the distance dialog. One hook records each dialog shown and
// answers with `fAnswer`; the other copies the record into `fOffered` and then lets `fEdit` type
// into it. A test therefore checks what was offered in `fOffered` and what was kept in the
// document's parameters.
class PhotogateDistanceTest : public CoordinatorTest
{
protected:
    PhotogateDistanceTest()
    {
        fDocument = GetAppDocument();
        if (fDocument == nullptr)
        {
            // A new document is handed to the brain straight away; the fixture keeps just a
            // pointer and does not delete it.
            fDocument = new GDocument(fBrain.Get(), false);
            fBrain.Get()->SetOwnedObjectForTesting(kStdTypeDocument, fDocument);
        }
        // An existing document may already hold parameters. The tests compare exact counts, such
        // as one parameter after a bare number, so the list has to start empty.
        fDocument->UserParameters.clear();
        SetDialogAnswerHook([this](const GShownDialog& shown) {
            fShown.push_back(shown);
            return fAnswer;
        });
        SetDistanceLengthDialogEditor([this](DistanceLengthRecord* record) {
            // The copy is taken before `fEdit` runs. The other way round, `fOffered` would show
            // the typed values instead of the offered ones.
            fOffered.push_back(*record);
            if (fEdit)
                fEdit(record);
        });
    }
    ~PhotogateDistanceTest() override
    {
        // Both hooks capture `this`, so they are taken out before the members they write to are
        // destroyed.
        SetDialogAnswerHook(nullptr);
        SetDistanceLengthDialogEditor(nullptr);
    }
    // A photogate on channel 1 of a source of that many channels, on the
    // calibration of that ID name, which asks for a distance.
    GMBLSensor* Photogate(const wchar_t* calibrationKey, int32_t channels = 1)
    {
        // Order matters in this method: the source gets its channel count and joins the server,
        // then the sensor is connected by the source's ID, and the queue is emptied before the
        // sensor is looked up.
        GSourceServer* server = fBrain.Get()->GetSourceServer();
        fSource = new PhotogateDistanceSource(server);
        fSource->lastChannel = channels;
        server->AddSource(fSource);
        fCoordinator->ConnectSensorToChannel(fSource->GetID(), 1, L"KRT", 0, false);
        DeliverAllPendingMessages();
        GMBLSensor* sensor = fCoordinator->GetSensorForChannelIndex(fSource->GetID(), 1);
        if (sensor == nullptr)
            return nullptr;
        CalibrationRecord record;
        const cppstring idName = calibrationKey[0] == L'I' ? GetStringByKey(calibrationKey) : cppstring(calibrationKey);
        // An EXPECT, because the ASSERT macros need a function that returns void. After a miss the
        // test is marked failed but still runs on.
        EXPECT_TRUE(sensor->GetCalibrationByName(idName, &record));
        // The flag is set whatever the record held, so each calibration a test passes in asks for
        // a distance.
        record.SetDistance = true;
        sensor->ChangeCalibration(record, false, false);
        return sensor;
    }
    GColumn* GateColumn(GMBLSensor* sensor) const
    {
        // Null when there is no data set or the sensor has no column. The emptiness check comes
        // first because `front()` on an empty list is undefined. Tests assert the result before
        // giving it to `Ref`, which dereferences it.
        GDataSet* latest = GMBLBrain::GetLatestDataSetPtr();
        return latest != nullptr && !sensor->GetColumnIDs().empty() ? latest->GetColumn(sensor->GetColumnIDs().front())
                                                                    : nullptr;
    }
    // The form in which an equation refers to a column by its ID: ID 12 gives "!12.".
    static cppstring Ref(const GColumn* column) { return L"!" + ConvertUnsignedLongToString(column->GetID()) + L"."; }
    GColumn* AddCalc(const cppstring& name, const cppstring& units, const cppstring& equation)
    {
        // The second argument is the first letter of the name, so Speed passes S. The data set is
        // not checked for null here, so call this after `GateColumn` has returned a column.
        return GMBLBrain::GetLatestDataSetPtr()->AddNewCalculatedColumn(name, name.substr(0, 1), units, equation);
    }
    void AddParameter(const cppstring& name, double value)
    {
        // The call gets a local copy of the name. The increment 0.5 differs from the 1.0 of a
        // parameter made from a bare number, which lets a test tell the two apart.
        cppstring taken = name;
        fDocument->AddUserParameter(taken, value, 0.5, cppstring());
    }
    // Set Distance or Length chosen from the channel's menu.
    void ChooseSetDistance(bool mustBeOffered = true)
    {
        std::vector<cppstring> items;
        std::vector<uint32_t> enabled;
        std::vector<uint32_t> checked;
        // The menu is built first because the action takes the item list together with the chosen
        // text.
        GMBLInterface::GetCalibrationMenuForChannel(fSource->GetID(), 1, &items, &enabled, &checked);
        const cppstring text = GetStringByKey(L"IDSX_SENSOR_MENU_SET_DISTANCE");
        if (mustBeOffered)
        {
            EXPECT_NE(std::find(items.begin(), items.end(), text), items.end());
        }
        GMBLInterface::DoActionFromCalibrationMenu(fSource->GetID(), 1, items, text);
    }
    // Without a main window a message box writes its text to standard error
    // and ends in a failed check; the text shown, empty when none was.
    template <class Call> static std::string MessageShownBy(Call call)
    {
        // The capture ends before the method returns on either path, so later output to standard
        // error is not swallowed.
        testing::internal::CaptureStderr();
        const bool ended = EndsInAssertion(call);
        const std::string written = testing::internal::GetCapturedStderr();
        // Output written by a call that ended normally is dropped, so it cannot be mistaken for a
        // message box.
        return ended ? written : std::string();
    }
    static std::string FailureText()
    {
        // Converted to UTF-8 because the captured text it is searched in is a narrow string.
        return ConvertWideToUTF8(GetStringByKey(L"IDSX_COULD_NOT_SET_DISTANCE_LENGTH"));
    }
    static GCalcColumnSource* Calc(const GColumn* column)
    {
        // Null for a column with another kind of source. The tests dereference the result
        // directly, so pass columns made by `AddCalc`.
        return dynamic_cast<GCalcColumnSource*>(column->GetDataSource());
    }

    GDocument* fDocument = nullptr;
    PhotogateDistanceSource* fSource = nullptr;
    std::vector<GShownDialog> fShown;
    std::vector<DistanceLengthRecord> fOffered;
    // Left empty, the dialog returns its record as offered.
    std::function<void(DistanceLengthRecord*)> fEdit;
    // The button that closes the dialog: -5 is OK, -6 is Cancel.
    int fAnswer = -5;
};

TEST_F(PhotogateDistanceTest, TheNamedParameterIsOfferedAndItsValueStored)
{
    GMBLSensor* gate = Photogate(L"IDSX_PHOTOGATE_CALIB_GATE_ID");
    ASSERT_NE(gate, nullptr);
    GColumn* state = GateColumn(gate);
    ASSERT_NE(state, nullptr);
    const cppstring d1 = GetStringByKey(L"IDSX_D_USER_PARAMETER_NAME1");
    AddParameter(d1, 0.25);
    GColumn* speed = AddCalc(L"Speed", L"m/s", d1 + L"/" + Ref(state));
    ASSERT_TRUE(Calc(speed)->IsUsingConstant(d1));
    const size_t parameters = fDocument->UserParameters.size();
    // Just the value is typed, from 0.25 to 0.4, and the units stay m. The stored parameter must
    // take 0.4, keep its increment of 0.5 and gain no second entry beside it.
    fEdit = [](DistanceLengthRecord* record) { record->value = 0.4; };
    ChooseSetDistance();
    ASSERT_EQ(fOffered.size(), 1u);
    EXPECT_DOUBLE_EQ(fOffered[0].value, 0.25);
    EXPECT_EQ(fOffered[0].units, L"m");
    EXPECT_EQ(fOffered[0].calibrationID, GetStringByKey(L"IDSX_PHOTOGATE_CALIB_GATE_ID"));
    EXPECT_EQ(fOffered[0].choices, std::vector<cppstring>{GetStringByKey(L"IDSX_KRT_MENU_DISTANCE_BETWEEN_GATES")});
    EXPECT_EQ(fDocument->UserParameters.size(), parameters);
    GUserParameter stored;
    ASSERT_TRUE(fDocument->GetUserParameter(d1, &stored));
    EXPECT_DOUBLE_EQ(stored.Value, 0.4);
    EXPECT_DOUBLE_EQ(stored.Increment, 0.5);
    // The units did not change: no column's units do.
    EXPECT_EQ(speed->GetUnits(), L"m/s");
}

TEST_F(PhotogateDistanceTest, ABareNumberBecomesOneCleanParameter)
{
    GMBLSensor* gate = Photogate(L"IDSX_PHOTOGATE_CALIB_PULSE_ID");
    ASSERT_NE(gate, nullptr);
    GColumn* state = GateColumn(gate);
    ASSERT_NE(state, nullptr);
    GColumn* speed = AddCalc(L"Speed", L"m/s", L"0.05/" + Ref(state));
    // Cancel shows that the parameter is made before the dialog is answered: it stays in the
    // document although the dialog was dismissed.
    fAnswer = -6;
    ChooseSetDistance();
    // The dialog opened with the number, then was cancelled.
    ASSERT_EQ(fOffered.size(), 1u);
    EXPECT_DOUBLE_EQ(fOffered[0].value, 0.05);
    EXPECT_EQ(fOffered[0].choices, std::vector<cppstring>{GetStringByKey(L"IDSX_KRT_MENU_LENGTH")});
    ASSERT_EQ(fDocument->UserParameters.size(), 1u);
    const GUserParameter& made = fDocument->UserParameters.front();
    EXPECT_EQ(made.Name, GetStringByKey(L"IDSX_D_USER_PARAMETER_NAME1"));
    EXPECT_DOUBLE_EQ(made.Value, 0.05);
    EXPECT_DOUBLE_EQ(made.Increment, 1.0);
    EXPECT_EQ(made.Units, L"");
    // The equation refers to it and no longer holds the number.
    EXPECT_TRUE(Calc(speed)->IsUsingConstant(made.Name));
    // The tree is built on demand, so this has to come before `GetTree`.
    Calc(speed)->EnsureTree();
    ASSERT_NE(Calc(speed)->GetTree(), nullptr);
    // Child 0 of the division is its left side, where 0.05 stood. It is still a number node but
    // now has a name.
    const GTreeNode* numerator = Calc(speed)->GetTree()->GetChild(0);
    ASSERT_NE(numerator, nullptr);
    EXPECT_EQ(numerator->type, kNodeNumber);
    EXPECT_EQ(numerator->name, "z0");
    EXPECT_EQ(Calc(speed)->GetEquation().find(L"0.05"), cppstring::npos);
    // A second choice finds the parameter by its name: none is added.
    fAnswer = -5;
    // The equation now uses the parameter, so the second dialog opens with 0.05 again and the
    // count stays at one.
    ChooseSetDistance();
    EXPECT_EQ(fDocument->UserParameters.size(), 1u);
    ASSERT_EQ(fOffered.size(), 2u);
    EXPECT_DOUBLE_EQ(fOffered[1].value, 0.05);
}

// Parameters d1 to d6, and a speed that uses d6.
class PhotogateSixNamesTest : public PhotogateDistanceTest
{
protected:
    void Run(int32_t channels)
    {
        GMBLSensor* gate = Photogate(L"IDSX_PHOTOGATE_CALIB_GATE_ID", channels);
        ASSERT_NE(gate, nullptr);
        GColumn* state = GateColumn(gate);
        ASSERT_NE(state, nullptr);
        // Each value equals its index, so the offered value tells which parameter was found: 6.0
        // can come from d6 alone.
        for (int k = 1; k <= 6; ++k)
            AddParameter(L"d" + std::to_wstring(k), double(k));
        AddCalc(L"Speed", L"m/s", L"d6/" + Ref(state));
        // Captured in both tests: the text stays empty when the dialog opens and holds the failure
        // message when no parameter is found. A failed ASSERT in this method leaves `Run`, not the
        // test that called it.
        fMessage = MessageShownBy([this] { ChooseSetDistance(); });
        EXPECT_EQ(fDocument->UserParameters.size(), 6u);
    }
    std::string fMessage;
};

TEST_F(PhotogateSixNamesTest, ASixChannelSourceTriesSixNames)
{
    Run(6);
    ASSERT_EQ(fOffered.size(), 1u);
    EXPECT_DOUBLE_EQ(fOffered[0].value, 6.0);
    EXPECT_EQ(fMessage, "");
}

TEST_F(PhotogateSixNamesTest, AOneChannelSourceTriesOnlyTheFirstName)
{
    // d1 exists here too, but the speed does not use it, so a matching name alone is not enough to
    // open the dialog.
    Run(1);
    // d6 is no name of a one-channel source, and a parameter is no bare
    // number.
    EXPECT_TRUE(fOffered.empty());
    EXPECT_NE(fMessage.find(FailureText()), std::string::npos);
}

TEST_F(PhotogateDistanceTest, MetersToFeetForGateTimingTurnsSpeedsIntoFeetPerSecond)
{
    GMBLSensor* gate = Photogate(L"IDSX_PHOTOGATE_CALIB_GATE_ID");
    ASSERT_NE(gate, nullptr);
    GColumn* state = GateColumn(gate);
    ASSERT_NE(state, nullptr);
    AddParameter(L"d1", 0.5);
    GColumn* speed = AddCalc(L"Speed", L"m/s", L"d1/" + Ref(state));
    // The typed number is stored as it is, without conversion: 0.5 m is about 1.64 ft, and 1.64 is
    // what the parameter must hold afterwards. The units of the speed column change from m/s to
    // ft/s.
    fEdit = [](DistanceLengthRecord* record) {
        record->value = 1.64;
        record->units = L"ft";
    };
    ChooseSetDistance();
    EXPECT_EQ(speed->GetUnits(), L"ft/s");
    GUserParameter stored;
    ASSERT_TRUE(fDocument->GetUserParameter(L"d1", &stored));
    EXPECT_DOUBLE_EQ(stored.Value, 1.64);
}

TEST_F(PhotogateDistanceTest, MotionTimingRewritesEveryDependentColumn)
{
    GMBLSensor* gate = Photogate(L"IDSX_PHOTOGATE_CALIB_MOTION_ID");
    ASSERT_NE(gate, nullptr);
    GColumn* state = GateColumn(gate);
    ASSERT_NE(state, nullptr);
    AddParameter(L"d1", 0.05);
    GColumn* position = AddCalc(L"Distance", L"m", L"d1*" + Ref(state));
    // Speed refers to position and acceleration to speed; neither names d1. Their units can change
    // only if the rewrite follows the references from column to column.
    GColumn* speed = AddCalc(L"Velocity", L"m/s", Ref(position) + L"*2");
    GColumn* acceleration = AddCalc(L"Acceleration", L"m/s²", Ref(speed) + L"*2");
    fEdit = [](DistanceLengthRecord* record) { record->units = L"cm"; };
    ChooseSetDistance();
    ASSERT_EQ(fOffered.size(), 1u);
    // The presets of the motion calibration, from the first to the user's.
    ASSERT_GE(fOffered[0].choices.size(), 2u);
    EXPECT_EQ(fOffered[0].choices.front(), GetStringByKey(L"IDSX_KRT_MENU_TALBRIX_PICKET_FENCE"));
    EXPECT_EQ(fOffered[0].choices.back(), GetStringByKey(L"IDSX_KRT_MENU_USER_DEFINED"));
    EXPECT_EQ(position->GetUnits(), L"cm");
    EXPECT_EQ(speed->GetUnits(), L"cm/s");
    EXPECT_EQ(acceleration->GetUnits(), L"cm/s²");
}

TEST_F(PhotogateDistanceTest, AnotherCalibrationGetsNoChoices)
{
    // The calibration has no presets for this dialog, which still opens, with an empty choice
    // list.
    GMBLSensor* gate = Photogate(L"PHOTO_PENDULUM");
    ASSERT_NE(gate, nullptr);
    GColumn* state = GateColumn(gate);
    ASSERT_NE(state, nullptr);
    AddParameter(L"d1", 0.5);
    AddCalc(L"Speed", L"m/s", L"d1/" + Ref(state));
    ChooseSetDistance();
    ASSERT_EQ(fOffered.size(), 1u);
    EXPECT_TRUE(fOffered[0].choices.empty());
}

TEST_F(PhotogateDistanceTest, NoColumnsTellsTheUserAndChangesNothing)
{
    TestDeviceSource* source = AddSource();
    GMBLSensor* plain = AddSensor(source->GetID(), 1, {L"KRT", 1, 7});
    ASSERT_NE(plain, nullptr);
    // The data set is created on purpose, so the missing columns are what stops the action and not
    // a missing data set.
    GDataSet* latest = fCoordinator->FindOrCreateLatestDataSet();
    ASSERT_NE(latest, nullptr);
    ASSERT_TRUE(latest->GetColumnIDs(true).empty());
    // Called directly and not through the menu, because `ChooseSetDistance` works on `fSource`,
    // which this test leaves null.
    const std::string message = MessageShownBy([&] { GMBLInterface::SetPhotogateDistance(plain, source); });
    EXPECT_NE(message.find(FailureText()), std::string::npos);
    EXPECT_TRUE(fOffered.empty());
    EXPECT_TRUE(fDocument->UserParameters.empty());
}
}   // namespace photogate_distance
