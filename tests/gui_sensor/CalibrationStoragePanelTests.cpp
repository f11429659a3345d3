// The calibration dialog's storage page on a headless host over a sensor
// whose smart-sensor memory a scripted source holds: the page's controls,
// storing the current calibration into a page of the working record through
// the page chooser's own logic, the default page, the retrieval preference
// and the factory record.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "core/dialogs/GCalibrateStoragePanel.h"
#include "core/dialogs/GDialogs.h"
#include "core/foundation/GStringTable.h"
#include "core/foundation/GTextUtils.h"
#include "core/sensors/BurnRecordCatalogue.h"
#include "core/sensors/GMBLSensor.h"
#include "tests/sensor/SensorTestSupport.h"
#include "tests/sensor/SmartMemoryTestSupport.h"
#include "tests/support/BurnSmartSensorHost.h"
#include "tests/support/DialogTestSupport.h"
#include "tests/support/DialogViewActions.h"
#include "tests/support/KelmoraTestSupport.h"
#include "core/dialogs/GSelectNamesDlg.h"
#include "gui/dialogs/LXDialog.h"

namespace calibration_storage_panel
{
using Kind = HeadlessDialog::Kind;
using S = GCalibrateStoragePanel;

// Holds the controls the storage page needs, without a toolkit window, and connects their changes
// to a real panel. A test's UserClick or UserSelectRow therefore runs the panel's own handlers,
// and the results are read back from the controls and from the record given to Open.
class StorageHost : public HeadlessDialog
{
public:
    StorageHost()
    {
        Add(S::kSensorNameLabelID, Kind::kLabel, L"Runtime sensor name");
        Add(S::kCalibrationComboID, Kind::kCombo);
        Add(S::kWriteCalibrationButtonID, Kind::kButton, L"Set Sensor Cali_bration");
        Add(S::kWriteFactoryDefaultsButtonID, Kind::kButton, L"Set Sensor Factory _Defaults");
        Add(S::kDefaultPageCaptionID, Kind::kLabel, L"Sensor Default Page:");
        Add(S::kDefaultPageComboID, Kind::kCombo);
        Add(S::kRetrievalFrameID, Kind::kOther);
        AddRadio(S::kOnSensorRadioID, 1);
        AddRadio(S::kLocalRadioID, 1);
        AddRadio(S::kFileRadioID, 1);
        AddHiddenRadio(1);
        Add(S::kPendingWriteLabelID, Kind::kLabel);
        OnChange(S::kCalibrationComboID, [this] { panel.OnChangeCalibration(); });
        OnChange(S::kWriteCalibrationButtonID, [this] { panel.OnWriteCalibration(); });
        OnChange(S::kWriteFactoryDefaultsButtonID, [this] { panel.OnWriteFactoryDefaults(); });
        OnChange(S::kDefaultPageComboID, [this] { panel.OnDefaultPageChanged(); });
        const std::pair<int, int> radios[] = {{S::kOnSensorRadioID, 1}, {S::kLocalRadioID, 2}, {S::kFileRadioID, 3}};
        // Each handler copies its pair, because the array is local to this constructor and is gone
        // when a click arrives.
        for (const auto& r : radios)
            OnChange(r.first, [this, r] {
                // A radio group reports a change for the button that goes off as well as for the
                // one that comes on. Without this test the button losing the choice could set the
                // storage back to its own value.
                if (Get(r.first).active)
                    panel.ChangeStorage(r.second);
            });
    }
    // The panel has to be given its record before it fills the controls from it. It works on the
    // caller's record and not on a copy, so the tests declare the record before the host and it
    // outlives the panel.
    void Open(SCalibrateDlgOptions* record)
    {
        panel.Initialize(GetPlatformWindow(), record);
        panel.SetControls();
    }
    bool Shown(int id) { return Get(id).visible; }
    GCalibrateStoragePanel panel;
};

// A calibration of the dialog's own, not stored anywhere.
CalibrationRecord Session(const cppstring& units, const std::vector<double>& k)
{
    // The odd name lets a test tell whether this entry is still in the list after a write. The
    // coefficients go into a page in order as A, B and C.
    CalibrationRecord r;
    r.IDName = L"___Session___";
    r.Units = units;
    r.PrettyUnits = units;
    r.Coefficients = k;
    r.StorageLocation = kCalibrationUnsaved;
    return r;
}

class CalibrationStoragePanel : public SensorTest
{
protected:
    // Both hooks outlive a test. The editor set by ChooseWith captures this fixture, so leaving it
    // in place would let a later test call into a destroyed object.
    ~CalibrationStoragePanel() override
    {
        SetBurnSmartSensorDialogEditor(nullptr);
        SetNextDialogViewScript(nullptr);
    }
    // A pressure sensor whose memory holds the record, read and verified.
    GMBLSensor* Pressure(const DDSRecord& memory)
    {
        SensorTestSource* source = AddSource(24);
        GMBLSensor* sensor = Attach(L"PRS", source->GetID());
        // The memory has to be filled before it is read, since the sensor takes its record from
        // what the source holds at that moment.
        PutIntoMemory(source, memory);
        EXPECT_EQ(sensor->ReadDDSMemory(true), 0);
        return sensor;
    }
    // The record as the dialog's opener fills it.
    static SCalibrateDlgOptions Request(GMBLSensor* sensor)
    {
        SCalibrateDlgOptions r;
        r.sensor = sensor;
        r.autoID = sensor->GetSensorAutoID();
        r.calibrations = sensor->GetCalibrationList();
        // The current calibration is known by its name but the dialog works with an index, so the
        // name is looked up. If no entry has the name, the index keeps its default.
        const cppstring current = sensor->GetCalibrationIDName();
        for (size_t i = 0; i < r.calibrations.size(); ++i)
            if (r.calibrations[i].IDName == current)
                r.currentCalibration = int32_t(i);
        // This is the working copy. Writes change it and leave the sensor's smartRecord alone,
        // which is how the tests, and the label for a pending write, can tell whether there is
        // something to write.
        r.ddsRecord = sensor->smartRecord;
        r.storage = sensor->calibrationStorage;
        return r;
    }
    // The entry goes to the end, so the index of the last entry is the one to make current.
    static void MakeCurrent(SCalibrateDlgOptions* r, const CalibrationRecord& c)
    {
        r->calibrations.push_back(c);
        r->currentCalibration = int32_t(r->calibrations.size()) - 1;
    }
    // The page chooser answered through its own logic, worked by act.
    void ChooseWith(std::function<void(BurnSmartSensorHost&)> act = nullptr)
    {
        SetBurnSmartSensorDialogEditor([this, act](SensorPageChoice* choice) {
            // Copied before the chooser's logic runs, because that logic writes its answer into
            // the same object. The tests read from here what the panel proposed.
            offered = *choice;
            BurnSmartSensorHost host;
            host.Open(choice);
            if (act)
                act(host);
            // The chooser is always ended with OK here. A test that wants a cancel gives
            // ScriptedDialogs the response -6.
            host.logic.OnOK();
        });
    }
    // Pages are counted from 0, so a highest valid page of 0 means one page, which is also the
    // default.
    static DDSRecord OnePage()
    {
        DDSRecord r = PressureRecord();
        r.HighestValidCalPage = 0;
        r.ActiveCalPage = 0;
        return r;
    }
    static int Kinds(const SCalibrateDlgOptions& r, int32_t kind)
    {
        // A comparison counts as 1 when true and 0 when false, so the sum is the number of entries
        // of that kind.
        int n = 0;
        for (const CalibrationRecord& c : r.calibrations)
            n += c.StorageLocation == kind;
        return n;
    }
    SensorPageChoice offered;
};

TEST_F(CalibrationStoragePanel, WithoutAVerifiedRecordOnlyFactoryDefaultsAreOfferedAndRebuildTheMap)
{
    // Nothing is put into the source's memory, so the sensor has a detected number, 24, but no
    // record that could be verified.
    SensorTestSource* source = AddSource(24);
    GMBLSensor* sensor = Attach(L"PRS", source->GetID());
    ASSERT_FALSE(sensor->smartRecordValid);
    SCalibrateDlgOptions r = Request(sensor);
    StorageHost host;
    host.Open(&r);
    // A calibration or a default page can be set only in a record that has been read; the factory
    // record needs just the sensor's number.
    EXPECT_FALSE(host.Shown(S::kWriteCalibrationButtonID));
    EXPECT_FALSE(host.Shown(S::kDefaultPageComboID));
    EXPECT_FALSE(host.Shown(S::kDefaultPageCaptionID));
    EXPECT_TRUE(host.Shown(S::kWriteFactoryDefaultsButtonID));
    EXPECT_TRUE(host.Get(S::kWriteFactoryDefaultsButtonID).enabled);
    EXPECT_EQ(host.Get(S::kPendingWriteLabelID).text, GetStringByKey(L"IDSX_CALIBRATION_STORAGE_INFO"));
    EXPECT_EQ(host.Get(S::kOnSensorRadioID).text, GetStringByKey(L"IDSX_CALIBRATION_STORE_ONSENSOR"));

    ScriptedDialogs dialogs;
    host.UserClick(S::kWriteFactoryDefaultsButtonID);
    EXPECT_TRUE(dialogs.Shown().empty()) << "one number, the detected one: no question";
    EXPECT_TRUE(r.factoryDefaultsWritten);
    EXPECT_EQ(r.ddsRecord.SensorNumber, 24);
    EXPECT_EQ(Kinds(r, kCalibrationSmartSensor), 0) << "no page entries without a verified record";
    // The map entries must number as many as the catalogue holds for this sensor and number, so an
    // entry kept from before and added again would show up here.
    EXPECT_EQ(size_t(Kinds(r, kCalibrationSensorMap)), GetCatalogueCalibrations(L"PRS", 24).size());
    EXPECT_TRUE(host.Shown(S::kPendingWriteLabelID));
}

TEST_F(CalibrationStoragePanel, AddingAPageToAOnePageRecord)
{
    GMBLSensor* sensor = Pressure(OnePage());
    SCalibrateDlgOptions r = Request(sensor);
    // The units differ from those of the one existing page, which is in kPa.
    MakeCurrent(&r, Session(L"mL", {1.0, 2.0}));
    StorageHost host;
    host.Open(&r);
    EXPECT_TRUE(host.Shown(S::kWriteCalibrationButtonID));
    EXPECT_FALSE(host.Shown(S::kPendingWriteLabelID));
    ChooseWith();
    ScriptedDialogs dialogs;
    host.UserClick(S::kWriteCalibrationButtonID);
    ASSERT_EQ(dialogs.Shown().size(), 1u);
    EXPECT_EQ(dialogs.Shown()[0].kind, L"GBurnSmartSensorDlg");
    EXPECT_EQ(offered.pageCount, 1);
    // Page 0 is taken, so the first free page is 1.
    EXPECT_EQ(offered.targetPage, 1);
    EXPECT_EQ(offered.pageUnits, std::vector<cppstring>{L"kPa"});

    EXPECT_EQ(r.ddsRecord.HighestValidCalPage, 1);
    EXPECT_EQ(r.ddsRecord.ActiveCalPage, 1);
    const DDSCalibrationPage& page = r.ddsRecord.CalibrationPages[1];
    // The comparison takes seven bytes, the four of the text and the three zeros after it, so
    // bytes left over from longer units would fail it. The record keeps units in parentheses,
    // while the list of calibrations has them without.
    EXPECT_EQ(std::string(page.Units, 7), std::string("(mL)\0\0\0", 7));
    EXPECT_EQ(page.CalibrationCoefficientA, 1.0f);
    EXPECT_EQ(page.CalibrationCoefficientB, 2.0f);
    // Two coefficients were given, so the third is written as zero.
    EXPECT_EQ(page.CalibrationCoefficientC, 0.0f);
    // The unsaved entry left the list; the new page's entry is current.
    for (const CalibrationRecord& c : r.calibrations)
        EXPECT_NE(c.IDName, L"___Session___");
    const CalibrationRecord& current = r.calibrations.at(size_t(r.currentCalibration));
    EXPECT_EQ(current.StorageLocation, kCalibrationSmartSensor);
    EXPECT_EQ(current.DDSIndex, 1);
    EXPECT_EQ(current.Units, L"mL");
    // One entry for page 0, which was there before, and one for the page just written.
    EXPECT_EQ(Kinds(r, kCalibrationSmartSensor), 2);
    EXPECT_TRUE(host.Shown(S::kPendingWriteLabelID));
    EXPECT_EQ(host.Get(S::kDefaultPageComboID).items.size(), 2u);
    EXPECT_EQ(host.Get(S::kDefaultPageComboID).activeRow, 1);
}

TEST_F(CalibrationStoragePanel, AThreePageRecordProposesThePageWithTheSameUnits)
{
    DDSRecord memory = PressureRecord();
    // Pages 1 and 2 get the same units on purpose, so the test can tell which of two matches is
    // proposed.
    SetDDSPage(&memory, 1, 0.0f, 1.0f, 0.0f, "mL");
    SetDDSPage(&memory, 2, 0.0f, 2.0f, 0.0f, "mL");
    GMBLSensor* sensor = Pressure(memory);
    struct Case
    {
        const char* units;
        int target;
    };
    // For mL both pages match and the first, page 1, is proposed. No page has psi, and with three
    // pages there is none to add, so the last page, 2, is proposed.
    for (const Case& c : {Case{"mL", 1}, Case{"psi", 2}})
    {
        SCOPED_TRACE(c.units);
        // Requested anew for each case from the sensor's unchanged record, so the first case's
        // write does not show in the second.
        SCalibrateDlgOptions r = Request(sensor);
        MakeCurrent(&r, Session(ConvertUTF8ToWide(c.units), {0.5, 3.0}));
        StorageHost host;
        host.Open(&r);
        ChooseWith();
        ScriptedDialogs dialogs;
        host.UserClick(S::kWriteCalibrationButtonID);
        EXPECT_EQ(offered.pageCount, 3);
        EXPECT_EQ(offered.targetPage, c.target);
        EXPECT_EQ(offered.previousDefaultPage, 1);
        EXPECT_EQ(r.ddsRecord.HighestValidCalPage, 2);
        // The second coefficient of {0.5, 3.0} goes to B of the proposed page.
        EXPECT_EQ(r.ddsRecord.CalibrationPages[c.target].CalibrationCoefficientB, 3.0f);
        EXPECT_EQ(r.ddsRecord.CalibrationPages[0].CalibrationCoefficientB, 51.5f) << "page 0 untouched";
    }
}

TEST_F(CalibrationStoragePanel, TheCoefficientsFillThePageAsFarAsTheyGo)
{
    struct Case
    {
        std::vector<double> k;
        float a, b, c;
    };
    // The page written is page 1, "(atm)" 0, 0.5, 0 before.
    const Case cases[] = {
        {{1, 2, 3, 4}, 1, 2, 3}, {{1, 2}, 1, 2, 0}, {{7}, 7, 0, 0}, {{}, 0.0f, 0.5f, 0.0f}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.k.size());
        DDSRecord memory = PressureRecord();
        memory.HighestValidCalPage = 1;
        GMBLSensor* sensor = Pressure(memory);
        SCalibrateDlgOptions r = Request(sensor);
        MakeCurrent(&r, Session(L"psi", c.k));
        StorageHost host;
        host.Open(&r);
        // Replace page 1.
        ChooseWith([](BurnSmartSensorHost& chooser) { chooser.UserClick(GBurnSmartSensorDlg::kReplaceRadioID); });
        ScriptedDialogs dialogs;
        host.UserClick(S::kWriteCalibrationButtonID);
        const DDSCalibrationPage& page = r.ddsRecord.CalibrationPages[1];
        EXPECT_EQ(page.CalibrationCoefficientA, c.a);
        EXPECT_EQ(page.CalibrationCoefficientB, c.b);
        EXPECT_EQ(page.CalibrationCoefficientC, c.c);
        EXPECT_EQ(std::string(page.Units, 5), "(psi)");
        EXPECT_EQ(r.ddsRecord.HighestValidCalPage, 1);
        // The next case attaches a sensor of its own, so this one is taken away first. The sensor
        // pointer must not be used after this.
        fCoordinator->DeleteAllSensors();
    }
}

TEST_F(CalibrationStoragePanel, AStoredSensorMapCalibrationStaysCurrentAndCancelStoresNothing)
{
    GMBLSensor* sensor = Pressure(OnePage());
    SCalibrateDlgOptions r = Request(sensor);
    // Looks for the entry in atm that comes from the sensor map and not from a page. The index of
    // -1 makes a missing entry fail the check below and not pass as entry 0.
    int32_t mapIndex = -1;
    for (size_t i = 0; i < r.calibrations.size(); ++i)
        if (r.calibrations[i].StorageLocation == kCalibrationSensorMap && r.calibrations[i].Units == L"atm")
            mapIndex = int32_t(i);
    ASSERT_GE(mapIndex, 0);
    r.currentCalibration = mapIndex;
    const cppstring name = r.calibrations[size_t(mapIndex)].IDName;
    StorageHost host;
    host.Open(&r);
    {
        ChooseWith();
        // -6 is GTK's cancel response. The block ends this object before the next ScriptedDialogs
        // is made.
        ScriptedDialogs cancelled({-6});
        host.UserClick(S::kWriteCalibrationButtonID);
        EXPECT_TRUE(SameBytes(r.ddsRecord, sensor->smartRecord));
    }
    ChooseWith();
    ScriptedDialogs dialogs;
    host.UserClick(S::kWriteCalibrationButtonID);
    EXPECT_EQ(r.ddsRecord.HighestValidCalPage, 1);
    // An entry of the sensor map is permanent, so it stays current after being stored. An unsaved
    // one, by contrast, is removed and the new page's entry takes its place.
    EXPECT_EQ(r.calibrations.at(size_t(r.currentCalibration)).IDName, name);
    EXPECT_EQ(Kinds(r, kCalibrationSmartSensor), 2);
}

// A sensor's record whose default page is none of its pages (byte 69 is
// 253): "Set Sensor Calibration" still writes, the replaced page becoming
// the default even when the chooser's default list was left without a row.
TEST_F(CalibrationStoragePanel, ARecordWithoutAValidDefaultPageIsWrittenWithAPageItHas)
{
    DDSRecord memory = PressureRecord();
    memory.HighestValidCalPage = 1;
    memory.ActiveCalPage = 253;
    GMBLSensor* sensor = Pressure(memory);
    ASSERT_TRUE(sensor->smartRecordValid);
    SCalibrateDlgOptions r = Request(sensor);
    MakeCurrent(&r, Session(L"mL", {1.0, 2.0}));
    StorageHost host;
    host.Open(&r);
    // With 253 as the default page no row matches, so the list must open without a selection and
    // not on a wrong one.
    EXPECT_EQ(host.Get(S::kDefaultPageComboID).activeRow, -1) << "no page of the list is the default";
    ChooseWith([](BurnSmartSensorHost& chooser) {
        chooser.UserClick(GBurnSmartSensorDlg::kReplaceRadioID);
        // Takes the selection away, so the chooser's answer gets no default page from its list and
        // the panel has to fall back on the replaced page.
        chooser.UserSelectRow(GBurnSmartSensorDlg::kDefaultPageComboID, -1);
    });
    ScriptedDialogs dialogs;
    ThrowingProcessExit exit;
    EXPECT_NO_THROW(host.UserClick(S::kWriteCalibrationButtonID)) << "an internal error";
    // The record has pages 0 and 1. Having no valid default of its own, it is offered with page 2,
    // the one that adding would create.
    EXPECT_EQ(offered.previousDefaultPage, 2) << "the page about to be added";
    ASSERT_EQ(dialogs.Shown().size(), 1u) << "the chooser only";
    EXPECT_EQ(r.ddsRecord.HighestValidCalPage, 1);
    EXPECT_EQ(r.ddsRecord.ActiveCalPage, 1) << "the replaced page";
    EXPECT_EQ(r.ddsRecord.CalibrationPages[1].CalibrationCoefficientB, 2.0f);
}

// A chooser's answer that names no page the record can hold is refused
// with the message; the working record stays as it was.
TEST_F(CalibrationStoragePanel, AnAnswerNamingNoPageOfTheRecordIsRefusedWithTheMessage)
{
    GMBLSensor* sensor = Pressure(OnePage());
    struct Case
    {
        const char* what;
        // These functions answer in place of the chooser and skip its OK logic, so the panel
        // itself has to check what it gets back.
        std::function<void(SensorPageChoice*)> answer;
    };
    // The record has page 0 alone, and the panel offers page 1 as the target. Each case spoils one
    // field of that offer and leaves the others as proposed, so each check of the panel is tried
    // separately. Page 0 is refused as a target although the record has it.
    const Case cases[] = {
        {"page 0", [](SensorPageChoice* c) { c->targetPage = 0; }},
        {"beyond the pages", [](SensorPageChoice* c) { c->targetPage = 3; }},
        {"no default page", [](SensorPageChoice* c) { c->newDefaultPage = -1; }},
        {"a default page past the last", [](SensorPageChoice* c) { c->newDefaultPage = 7; }},
        {"fewer pages than before", [](SensorPageChoice* c) { c->pageCount = 0; }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        SCalibrateDlgOptions r = Request(sensor);
        MakeCurrent(&r, Session(L"mL", {1.0, 2.0}));
        StorageHost host;
        host.Open(&r);
        // Copied from the working record before the click, to compare byte by byte afterwards.
        const DDSRecord before = r.ddsRecord;
        SetBurnSmartSensorDialogEditor(c.answer);
        ScriptedDialogs dialogs;
        ThrowingProcessExit exit;
        EXPECT_NO_THROW(host.UserClick(S::kWriteCalibrationButtonID)) << "an internal error";
        // The chooser comes first and the refusal second, which is why the message is read at
        // index 1.
        ASSERT_EQ(dialogs.Shown().size(), 2u);
        EXPECT_EQ(dialogs.Shown()[1].kind, L"MessageBox");
        EXPECT_EQ(dialogs.Shown()[1].text, GetStringByKey(L"IDSX_SENSOR_PAGE_CHOICE_REFUSED"));
        EXPECT_TRUE(SameBytes(r.ddsRecord, before)) << "nothing written";
        EXPECT_EQ(r.calibrations.at(size_t(r.currentCalibration)).IDName, L"___Session___");
        // Ends this case's answer before the next case opens its own panel.
        SetBurnSmartSensorDialogEditor(nullptr);
    }
}

TEST_F(CalibrationStoragePanel, ThePreferenceAndTheDefaultPage)
{
    GMBLSensor* sensor = Pressure(PressureRecord());
    // Set before Request, which copies it into the dialog's record.
    sensor->calibrationStorage = kCalibrationSmartSensor;
    SCalibrateDlgOptions r = Request(sensor);
    StorageHost host;
    host.Open(&r);
    EXPECT_TRUE(host.Get(S::kOnSensorRadioID).active);
    // Filling the radio buttons on opening must not count as a choice by the person.
    EXPECT_FALSE(r.storageChanged);
    host.UserClick(S::kFileRadioID);
    EXPECT_EQ(r.storage, kCalibrationDocument);
    EXPECT_TRUE(r.storageChanged);
    host.UserClick(S::kOnSensorRadioID);
    EXPECT_EQ(r.storage, kCalibrationSmartSensor);
    EXPECT_TRUE(r.storageChanged) << "once set it stays set";

    EXPECT_EQ(host.Get(S::kDefaultPageComboID).items,
              (std::vector<cppstring>{S::PageName(r.ddsRecord, 0), S::PageName(r.ddsRecord, 1),
                                      S::PageName(r.ddsRecord, 2)}));
    EXPECT_EQ(host.Get(S::kDefaultPageComboID).activeRow, 1);
    EXPECT_FALSE(host.Shown(S::kPendingWriteLabelID));
    // The label follows a comparison of the working record with the sensor's and is not a flag
    // that stays set. Page 2 differs from the sensor's default of 1 and shows it; going back to 1
    // makes the records equal and hides it.
    host.UserSelectRow(S::kDefaultPageComboID, 2);
    EXPECT_EQ(r.ddsRecord.ActiveCalPage, 2);
    EXPECT_TRUE(host.Shown(S::kPendingWriteLabelID));
    host.UserSelectRow(S::kDefaultPageComboID, 1);
    EXPECT_FALSE(host.Shown(S::kPendingWriteLabelID)) << "the records are equal again";

    // A damaged document's kind opens as "This File".
    SCalibrateDlgOptions damaged = Request(sensor);
    damaged.storage = 9;
    StorageHost other;
    other.Open(&damaged);
    // Opening corrects the value in the caller's record too, not just the button shown.
    EXPECT_EQ(damaged.storage, kCalibrationDocument);
    EXPECT_TRUE(other.Get(S::kFileRadioID).active);
}

TEST_F(CalibrationStoragePanel, FactoryDefaultsForTheSameNumberKeepPageZero)
{
    DDSRecord memory = PressureRecord();
    // Gives page 0 values unlike the usual ones, whose B is 51.5, so that a page 0 taken from the
    // factory record would be noticed.
    SetDDSPage(&memory, 0, 1.5f, 49.0f, 0.0f, "(kPa)");
    GMBLSensor* sensor = Pressure(memory);
    SCalibrateDlgOptions r = Request(sensor);
    StorageHost host;
    host.Open(&r);
    ScriptedDialogs dialogs;
    host.UserClick(S::kWriteFactoryDefaultsButtonID);
    EXPECT_TRUE(dialogs.Shown().empty());
    EXPECT_TRUE(r.factoryDefaultsWritten);
    // The number in the memory is the detected one, 24, so page 0 is kept as the sensor's own
    // calibration while the other pages and the long name come from the factory record.
    EXPECT_EQ(r.ddsRecord.CalibrationPages[0].CalibrationCoefficientA, 1.5f);
    EXPECT_EQ(r.ddsRecord.CalibrationPages[0].CalibrationCoefficientB, 49.0f);
    SensorBurnRecord factory;
    ASSERT_TRUE(GetSensorBurnRecord(L"PRS", 24, &factory));
    DDSRecord device, expected;
    // The catalogue holds the bytes as the device stores them, so they are converted in the same
    // way as a record read from a sensor before the fields are compared.
    std::memcpy(device.Bytes(), factory.bytes, DDSRecord::kSize);
    ConvertDDSRecordFromDevice(&expected, &device);
    EXPECT_EQ(r.ddsRecord.CalibrationPages[1].CalibrationCoefficientB,
              expected.CalibrationPages[1].CalibrationCoefficientB);
    EXPECT_EQ(std::memcmp(r.ddsRecord.SensorLongName, expected.SensorLongName, 20), 0);
}

TEST_F(CalibrationStoragePanel, ATwoNumberSensorAsksWhichNumberTheFactoryRecordIsFor)
{
    GMBLSensor* sensor = Pressure(PressureRecord());
    sensor->sensorRecord.NumAutoIDs = 2;
    sensor->sensorRecord.SwitchLabels = {L"Low", L"High"};
    // This points into the catalogue that the whole program shares, so a copy is saved here and
    // put back at the end of the test.
    std::vector<SensorBurnRecord>* records = BurnRecordCatalogue::Get().FindToUpdate(L"PRS");
    ASSERT_NE(records, nullptr);
    const std::vector<SensorBurnRecord> saved = *records;
    // A copy of the first record with 25 in byte 1 serves as the factory record for the second
    // number, which the switch position High stands for.
    SensorBurnRecord high = saved.front();
    high.bytes[1] = 25;
    records->push_back(high);

    sensor->autoIDValue = 24;
    // The person at the switch question: the preselected row seen, "High"
    // chosen.
    bool lowPreselected = false;
    // The rows follow the numbers: 24 is the first radio button and 25 the one after it. The
    // preselection has to be read before the click changes it.
    auto chooseHigh = [&](LXDialog& view) {
        auto* low = dynamic_cast<Gtk::ToggleButton*>(FindControl(view, GSelectNamesDlg::kFirstRadioRowID));
        lowPreselected = low != nullptr && low->get_active();
        Click(view, GSelectNamesDlg::kFirstRadioRowID + 1);
        EndWithOK(view);
    };
    {
        SCalibrateDlgOptions r = Request(sensor);
        StorageHost host;
        host.Open(&r);
        // Cancelling the switch question must end the command before the record or the written
        // mark is touched.
        ScriptedDialogs cancelled({-6});
        host.UserClick(S::kWriteFactoryDefaultsButtonID);
        ASSERT_EQ(cancelled.Shown().size(), 1u);
        EXPECT_EQ(cancelled.Shown()[0].kind, L"GSelectNamesDlg");
        EXPECT_EQ(cancelled.Shown()[0].title, GetStringByKey(L"IDSX_PROMPT_FOR_SWITCH_BEFORE_BURN"));
        EXPECT_FALSE(r.factoryDefaultsWritten);
        EXPECT_TRUE(SameBytes(r.ddsRecord, sensor->smartRecord));
    }
    SCalibrateDlgOptions r = Request(sensor);
    StorageHost host;
    host.Open(&r);
    // The device still reports 24: the change of identity is confirmed.
    SetNextDialogViewScript(chooseHigh);
    ScriptedDialogs dialogs({Gtk::RESPONSE_YES});
    host.UserClick(S::kWriteFactoryDefaultsButtonID);
    EXPECT_TRUE(lowPreselected) << "24 - BaseID";
    // The view ran for the script; the hook answered the identity question.
    ASSERT_EQ(dialogs.Shown().size(), 1u);
    EXPECT_EQ(dialogs.Shown()[0].kind, L"YesNo");
    EXPECT_FALSE(dialogs.Shown()[0].text.empty());
    EXPECT_TRUE(r.factoryDefaultsWritten);
    // The number chosen goes into the dialog's record as well as into the smart record, so the two
    // agree on which sensor this is.
    EXPECT_EQ(r.autoID, 25);
    EXPECT_EQ(r.ddsRecord.SensorNumber, 25);
    DDSRecord device, expected;
    // The expected values come from the record made above for 25, not from the saved one for 24.
    std::memcpy(device.Bytes(), high.bytes, DDSRecord::kSize);
    ConvertDDSRecordFromDevice(&expected, &device);
    EXPECT_EQ(r.ddsRecord.CalibrationPages[0].CalibrationCoefficientB,
              expected.CalibrationPages[0].CalibrationCoefficientB)
        << "a new number takes page 0 from the factory record";
    *records = saved;
}

TEST_F(CalibrationStoragePanel, WithoutAFactoryRecordTheMessageNamesTheSensor)
{
    SensorTestSource* source = AddSource(27);
    GMBLSensor* sensor = Attach(L"CO2", source->GetID());
    DDSRecord memory = PressureRecord();
    // The record's number is made to agree with the detected one, so the missing factory record is
    // the one thing that can stop the write.
    memory.SensorNumber = 27;
    PutIntoMemory(source, memory);
    ASSERT_EQ(sensor->ReadDDSMemory(true), 0);
    SCalibrateDlgOptions r = Request(sensor);
    const DDSRecord before = r.ddsRecord;
    StorageHost host;
    host.Open(&r);
    ScriptedDialogs dialogs;
    host.UserClick(S::kWriteFactoryDefaultsButtonID);
    ASSERT_EQ(dialogs.Shown().size(), 1u);
    // The message is built from its two strings, the text and the part in it that gives way to the
    // sensor's name, so the test holds whatever the wording is.
    const cppstring expected = ReplaceAll(GetStringByKey(L"IDSX_MISSING_DEFAULT_SENSORMAP_BURN"),
                                          GetStringByKey(L"IDSX_MISSING_DEFAULT_SENSORMAP_BURN_SUB"), L"CO2");
    EXPECT_EQ(dialogs.Shown()[0].text, expected);
    EXPECT_TRUE(SameBytes(r.ddsRecord, before));
    EXPECT_FALSE(r.factoryDefaultsWritten);
}

TEST_F(CalibrationStoragePanel, AListWithoutPageEntriesGetsTheWrittenPageAtItsEnd)
{
    GMBLSensor* sensor = Pressure(OnePage());
    SCalibrateDlgOptions r = Request(sensor);
    std::vector<CalibrationRecord> kept;
    // Takes out the entries for the sensor's pages, so the panel finds no place among them for the
    // new one.
    for (const CalibrationRecord& c : r.calibrations)
        if (c.StorageLocation != kCalibrationSmartSensor)
            kept.push_back(c);
    r.calibrations = kept;
    MakeCurrent(&r, Session(L"mL", {1.0, 2.0}));
    StorageHost host;
    host.Open(&r);
    ChooseWith();
    ScriptedDialogs dialogs;
    host.UserClick(S::kWriteCalibrationButtonID);
    // The list held one more than kept before the click, the unsaved entry having been added after
    // kept was taken, and holds two more after it.
    ASSERT_EQ(r.calibrations.size(), kept.size() + 2);
    EXPECT_EQ(r.calibrations.back().StorageLocation, kCalibrationSmartSensor);
    EXPECT_EQ(r.calibrations.at(size_t(r.currentCalibration)).DDSIndex, 1);
    EXPECT_EQ(r.calibrations.at(size_t(r.currentCalibration)).Units, L"mL");
}
}   // namespace calibration_storage_panel
