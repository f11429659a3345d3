// Ready-made documents by auto-ID: the program starts over a support folder
// whose auto-ID values file holds the test's lines, a scripted box brings the
// sensors through Experiment › Connect Interfaces, and the auto-ID timer's
// tick opens the matching document through the application's open path.
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/app/GDocument.h"
#include "core/foundation/GStringTable.h"
#include "core/foundation/GTrace.h"
#include "core/menus/GCommandDispatch.h"
#include "core/objects/GMessageTimer.h"
#include "core/sensors/SensorCatalogue.h"
#include "core/sources/GSourceServer.h"
#include "tests/coordinator/SensorConflictTestSupport.h"

namespace auto_id_documents
{
namespace fs = std::filesystem;

namespace
{
using sensor_conflicts::ConflictTestSource;

// A scripted box whose channels from 5 on are digital.
class AutoIDBox : public ConflictTestSource
{
public:
    explicit AutoIDBox(GStdObject* parent) : ConflictTestSource(parent) {}
    // Channels 1 to 4 are analog and 5 upwards digital. The matching cases rely on this split,
    // because the same auto-ID number stands for a different sensor on each side of it.
    bool IsDigitalChannel(int32_t channel) override { return channel >= kFirstDigitalChannel; }
    void AutoIDAllChannels(std::vector<AutoIDValue>* values, bool flag) override
    {
        // The scripted source fills in the numbers first; the names are then looked up again by
        // channel kind. Auto-ID 5 on channel 1 is looked up as an analog sensor, on channel 5 as a
        // digital one. A value of 0 is skipped and keeps the name it came with.
        ScriptedSource::AutoIDAllChannels(values, flag);
        for (AutoIDValue& value : *values)
            if (value.autoID != 0)
                value.sensorName = GetSensorNameByAutoID(value.autoID, IsDigitalChannel(value.channel));
    }
    static constexpr int32_t kFirstDigitalChannel = 5;
};

// Registers AutoIDBox as the USB sensor interface while it lives.
class ScopedBoxClass
{
public:
    ScopedBoxClass()
    {
        // The former class is copied by value, so it does not depend on the registered record once
        // the registration below takes its place.
        if (const GSourceClass* former = FindSourceClassByType(kStdTypeSourceMBLWendle))
            fFormer = *former;
        // With no former class the record is still blank. Its type is set all the same, so that
        // the destructor registers it under the type that AutoIDBox was using.
        fFormer.type = kStdTypeSourceMBLWendle;
        GSourceClass box;
        box.type = kStdTypeSourceMBLWendle;
        box.device = true;
        box.create = [](GStdObject* parent) -> GDataSource* { return new AutoIDBox(parent); };
        RegisterSourceClass(box);
    }
    ~ScopedBoxClass() { RegisterSourceClass(fFormer); }

private:
    GSourceClass fFormer;
};

// The shipped map has no analog sensor with the auto-ID 5: one is added.
void AddAnalogSensorFive()
{
    SensorRecord record;
    // A failed assertion returns from this function only; the calling test goes on without the
    // added sensor.
    ASSERT_TRUE(GetSensorRecordByName(L"V5", &record));
    record.IDName = L"AN5";
    record.LocalName = L"Analog Five";
    record.BaseID = 5;
    SensorCatalogue::Get().Append(record);
}

// Reads in binary so that line ends count as bytes. A file that cannot be opened gives an empty
// string.
std::string Slurp(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// Every path under the folder with its bytes.
std::map<std::string, std::string> Tree(const std::string& folder)
{
    // The map sorts by path, so two trees compare equal whatever order the iterator takes. Folders
    // get a marker text instead of bytes, so an added or removed empty folder also shows up as a
    // difference.
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        files[entry.path().string()] = entry.is_regular_file() ? Slurp(entry.path().string()) : "<folder>";
    return files;
}

// A plain copy of one kept line, with its name in UTF-8, so that expected and actual lists can be
// compared and printed.
struct Entry
{
    // Compared in order, so an expected entry must list its numbers ascending: the line "2 5 1" is
    // expected as {1, 5}.
    std::vector<int32_t> autoIDs;
    std::string name;
    bool operator==(const Entry& other) const { return autoIDs == other.autoIDs && name == other.name; }
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Entry.
// An entry with 1 and 5 prints as {1 5 "x.cmbl"}.
void PrintTo(const Entry& entry, std::ostream* out)
{
    *out << "{";
    for (int32_t id : entry.autoIDs)
        *out << id << " ";
    *out << "\"" << entry.name << "\"}";
}
}   // namespace

// Each test calls Start with the text of the values file, connects a box, fires the timer and
// looks at which document is open. The documents exist before the first Start. Stop ends a program
// run and may be followed by another Start in the same test.
class AutoIDDocuments : public ::testing::Test
{
protected:
    AutoIDDocuments()
    {
        // The support folder is copied into the temporary folder, so tests may add files to it and
        // compare its whole content.
        fs::copy(ConvertWideToUTF8(TestTopLevelFolder()) + "Support", Support(), fs::copy_options::recursive);
        fs::create_directories(fFolder.Path() + "Linux/tmp");
        // A folder, not a file, despite the document ending: it serves the case in which a line
        // names something that exists but is no document.
        fs::create_directories(Documents() + "folder.cmbl");
        // Comes after the copy and before the first program run, so that this run already starts
        // over the temporary folder.
        fTop = std::make_unique<ScopedTopLevelFolder>(ConvertUTF8ToWide(fFolder.Path()));
        ResetStringTableForTesting();
        // The shipped documents, each with a data set of its own name, one
        // just outside their folder and one to open by hand; saved by a
        // program run of their own.
        ScopedAppBrain maker;
        // The maker run ends with the constructor, so its program is gone before Start makes the
        // next one.
        for (const char* name : {"first", "second", "five-one"})
            SaveMarkedDocument(Documents() + name + ".cmbl", name);
        SaveMarkedDocument(Support() + "outside.cmbl", "outside");
        SaveMarkedDocument(fFolder.Path() + "other.cmbl", "other");
    }
    ~AutoIDDocuments() override
    {
        // The program must end while the temporary top-level folder is still in force; only then
        // is the folder given back and the string table reset.
        Stop();
        fTop.reset();
        ResetStringTableForTesting();
    }

    std::string Support() const { return fFolder.Path() + "Support/"; }
    std::string Documents() const { return Support() + "AutoIDValuesToFiles/"; }
    std::string ValuesFile() const { return Support() + "QKAutoIDValuesToFiles.dat"; }

    // Marks the document by a data set named after it, then saves it.
    static void SaveMarkedDocument(const std::string& path, const std::string& marker)
    {
        // Starting from a new document each time keeps the marker of the previously saved one out
        // of this file.
        MessageToAppBrain(kMsgFileNew, nullptr);
        DeliverAllPendingMessages();
        GDataSet* dataSet = GetAppBrain()->GetDataWorld()->NewDataSet(Wide(marker));
        // OpenMarker looks for exactly this column name and these three values; change them in
        // both places.
        AddNamedColumn(dataSet, L"Swing", {1.0, 2.0, 3.0});
        GFileRef target(Wide(path), 0);
        cppstring name;
        ASSERT_TRUE(GetAppBrain()->GetDocument()->DoSaveCurrentFile(0, false, &target, name, true, true)) << path;
    }

    // The program starts with the auto-ID values file holding the bytes (or
    // without the file); its trace lines are kept.
    void Start(const std::string* valuesFile)
    {
        // A null pointer writes no file, while an empty string still makes an empty one. The
        // temporary stream closes at the end of the statement, so the bytes are on disk before the
        // program starts. Binary mode keeps a "\r" in the text as it is.
        if (valuesFile != nullptr)
            std::ofstream(ValuesFile(), std::ios::binary) << *valuesFile;
        // Set before the program is made, because the values file is read during start-up and its
        // trace lines would be lost otherwise.
        SetTraceDumpStream(&fTraces);
        fBrain = std::make_unique<ScopedAppBrain>();
        fWindow = new HeadlessSourceWindow(fBrain->Get());
        fBrain->Get()->SetOwnedObjectForTesting(kStdTypeMainWindow, fWindow);
        // Drops what start-up left in the queue, so that later deliveries handle only what the
        // test itself causes.
        DeleteAllPendingMessages();
    }
    void Start(const std::string& valuesFile) { Start(&valuesFile); }
    void Stop()
    {
        // Makes a second call harmless: a test may stop the program itself and the destructor
        // calls Stop again.
        if (fBrain == nullptr)
            return;
        GMBLBrain* coordinator = Coordinator();
        // Live readouts end first, while the sources they belong to still exist; then go the
        // sensors, the sources and the messages still queued, and the program last.
        for (uint32_t id : coordinator->GetMBLSourceIDs(0))
            if (GMBLSource* source = coordinator->GetSourceByID(id, false))
                source->MBLStopLiveReadouts();
        coordinator->DeleteAllSensors();
        fBrain->Get()->GetSourceServer()->DeleteAllSources();
        DeleteAllPendingMessages();
        fBrain.reset();
        // Detached only after the program is gone, so shut-down can still trace into the stream,
        // and before the stream itself is destroyed with the fixture.
        SetTraceDumpStream(nullptr);
        std::error_code ignored;
        // Removed so that the next Start decides anew whether there is a file. The error code
        // overload keeps a missing file from throwing.
        fs::remove(ValuesFile(), ignored);
    }
    GMBLBrain* Coordinator() const { return fBrain->Get()->GetMBLBrain(); }

    // A box on its USB location whose channels report the auto-ID numbers,
    // made by the source server as a connection makes it, then set up by
    // Experiment › Connect Interfaces.
    void ConnectBox(const std::map<int32_t, int32_t>& autoIDs)
    {
        GPortRef none;
        const uint32_t id = fBrain->Get()->GetSourceServer()->NewMBLSource(kStdTypeSourceMBLWendle, &none);
        // The cast succeeds only if the server made the source through the class that
        // ScopedBoxClass registered.
        auto* box = dynamic_cast<AutoIDBox*>(Coordinator()->GetSourceByID(id, true));
        ASSERT_NE(box, nullptr);
        auto* device = new ScriptedDevice(GPortRef(2, L"/dev/box", L"USB /dev/box", 2295, 3));
        // The numbers are put on the device before it is attached, so they are there when the menu
        // command asks for the sensors.
        for (const auto& channel : autoIDs)
            device->channels[channel.first].autoID = channel.second;
        ASSERT_EQ(0, box->AttachDevice(device));
        ASSERT_EQ(0, box->MBLTestConnection());
        ASSERT_TRUE(DispatchMenuCommand(L"EADS", false));
        DeliverAllPendingMessages();
    }

    // The auto-ID timer fires as the main loop fires it.
    void TimerFires()
    {
        GMessageTimer* timer = Coordinator()->GetAutoIDFileTimer();
        ASSERT_NE(timer, nullptr);
        GMessageTimer::OSTimerFired(timer->GetTimerID());
        // The document is expected to be open when this returns, so whatever the tick posts has to
        // be delivered here.
        DeliverAllPendingMessages();
    }

    // The marker of the document now open ("" for one without), and its file.
    std::string OpenMarker() const
    {
        GDataWorld* world = fBrain->Get()->GetDataWorld();
        // A data set of the right name is not enough: its Swing column must hold the saved values
        // too, which shows that the document's content was read.
        for (const char* marker : {"first", "second", "five-one", "outside", "other"})
            if (GDataSet* dataSet = world->GetDataSet(Wide(marker)))
                if (GColumn* swing = dataSet->FindColumnByName(L"Swing"))
                    if (CellValues(swing) == std::vector<double>({1.0, 2.0, 3.0}))
                        return marker;
        return "";
    }
    std::string OpenPath() const { return ConvertWideToUTF8(fBrain->Get()->GetDocument()->FileRef.GetPath()); }

    std::vector<Entry> Entries() const
    {
        std::vector<Entry> entries;
        for (const GMBLBrain::AutoIDEntry& entry : Coordinator()->GetAutoIDEntries())
            entries.push_back({entry.autoIDs, ConvertWideToUTF8(entry.documentName)});
        return entries;
    }

    // Declared first and so destroyed last: the paths stay valid while the other members go.
    TempFolder fFolder;
    std::unique_ptr<ScopedTopLevelFolder> fTop;
    ScopedBoxClass fBoxClass;
    std::unique_ptr<ScopedAppBrain> fBrain;
    HeadlessSourceWindow* fWindow = nullptr;
    // Destroyed before the program pointer, which is harmless only because Stop has already
    // detached the stream and ended the program.
    std::wostringstream fTraces;
};

TEST_F(AutoIDDocuments, StartUpKeepsTheUsableLinesOfTheFileInFileOrder)
{
    // Each line and the entry it gives (none: not kept).
    const std::vector<std::pair<std::string, std::vector<Entry>>> lines = {
        {"0 \"zero.cmbl\"", {}},
        {"7 1 2 3 4 5 6 7 \"seven.cmbl\"", {}},
        {"2 10 12 unquoted.cmbl", {}},
        {"2 10 12 \"unclosed.cmbl", {}},
        {"2 10 12 \"\"", {}},
        {"3 1 2 \"fewer.cmbl\"", {}},
        {"x 1 \"word.cmbl\"", {}},
        {"1 99999999999 \"huge.cmbl\"", {}},
        {"", {}},
        {"2 5 1 \"x.cmbl\"", {{{1, 5}, "x.cmbl"}}},
        {"6 9 -3 8 7 6 5 \"six.cmbl\" text after", {{{-3, 5, 6, 7, 8, 9}, "six.cmbl"}}},
        {"1 -4 \"negative.cmbl\"", {{{-4}, "negative.cmbl"}}},
        {"1 12 \"crlf.cmbl\"\r", {{{12}, "crlf.cmbl"}}},
        {"  1 13 \"W\xc3\xa4rme.cmbl\" \"second quoted\"", {{{13}, "W\xc3\xa4rme.cmbl"}}},
        {"2 10 12 \"../outside.cmbl\"", {}},
        {"1 3 \"sub/inner.cmbl\"", {}},
        {"1 3 \"a..b.cmbl\"", {}},
        {"1 4 \".\"", {}},
    };
    // All lines go into one file, so a rejected line must not disturb the next. The counts 0 and 7
    // are dropped and 6 is kept; text after the closing quote is ignored; names with a slash or
    // two dots are refused.
    std::string file;
    std::vector<Entry> expected;
    for (const auto& line : lines)
    {
        file += line.first + "\n";
        expected.insert(expected.end(), line.second.begin(), line.second.end());
    }
    Start(file);
    EXPECT_EQ(Entries(), expected);
    const std::string traces = ConvertWideToUTF8(fTraces.str());
    // Only the names refused for their path are looked for in the trace; the other rejected lines
    // are not checked there.
    for (const char* name : {"../outside.cmbl", "sub/inner.cmbl", "a..b.cmbl"})
        EXPECT_NE(traces.find(name), std::string::npos) << name << " is logged";
}

TEST_F(AutoIDDocuments, TheTimerOpensTheFirstMatchingLinesDocumentAndNeverWritesTheFile)
{
    struct Case
    {
        const char* what;
        std::string file;
        std::map<int32_t, int32_t> sensors;   // channel -> auto-ID
        std::string opened;                   // the document's marker, "" for none
    };
    // The numbers must match the connected sensors as a whole, in any order. For the digital case,
    // auto-ID 4 on channel 5 counts as -4, so the sensors give {-4, 10}: the line with 4 is passed
    // over and the one with -4 opens "first".
    const std::vector<Case> cases = {
        {"numbers stored sorted", "2 5 1 \"five-one.cmbl\"\n", {{1, 5}, {2, 1}}, "five-one"},
        {"the first of two matches", "2 10 12 \"first.cmbl\"\n2 12 10 \"second.cmbl\"\n", {{1, 10}, {2, 12}},
         "first"},
        {"a later line when the first does not match", "1 10 \"first.cmbl\"\n2 12 10 \"second.cmbl\"\n",
         {{1, 10}, {2, 12}}, "second"},
        {"a digital sensor counts negated", "2 4 10 \"second.cmbl\"\n2 -4 10 \"first.cmbl\"\n",
         {{1, 10}, {AutoIDBox::kFirstDigitalChannel, 4}}, "first"},
        {"fewer numbers than sensors", "1 10 \"first.cmbl\"\n", {{1, 10}, {2, 12}}, ""},
        {"more numbers than sensors", "3 10 12 13 \"first.cmbl\"\n", {{1, 10}, {2, 12}}, ""},
        {"no sensor", "1 10 \"first.cmbl\"\n", {}, ""},
        {"a name leaving the folder", "2 10 12 \"../outside.cmbl\"\n", {{1, 10}, {2, 12}}, ""},
        {"a folder of that name", "2 10 12 \"folder.cmbl\"\n", {{1, 10}, {2, 12}}, ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Start(c.file);
        // Needed before the box connects: in the first case auto-ID 5 sits on analog channel 1 and
        // would otherwise have no sensor.
        AddAnalogSensorFive();
        // A new document starts the check again, as at start-up.
        MessageToAppBrain(kMsgFileNew, nullptr);
        DeliverAllPendingMessages();
        if (!c.sensors.empty())
            ConnectBox(c.sensors);
        // Guards the cases that expect nothing to open: if the set-up had lost a sensor, they
        // could pass for the wrong reason.
        ASSERT_EQ(Coordinator()->GetSensorPtrVector(GMBLBrain::kSensorsAll, 0).size(), c.sensors.size());
        // Taken after the connection and just before the tick, so that a difference can only come
        // from opening the document.
        const std::map<std::string, std::string> before = Tree(Support());
        ScriptedDialogs dialogs;
        TimerFires();
        EXPECT_TRUE(dialogs.Shown().empty()) << "nothing is asked";
        EXPECT_EQ(OpenMarker(), c.opened);
        if (!c.opened.empty())
        {
            EXPECT_EQ(OpenPath(), Documents() + c.opened + ".cmbl");
        }
        EXPECT_EQ(Coordinator()->GetAutoIDFileTimer(), nullptr) << "the check runs once";
        EXPECT_EQ(Tree(Support()), before) << "the support folder is only read";
        Stop();
    }
}

TEST_F(AutoIDDocuments, ADocumentOpenedBeforeTheTickPreventsTheAutoIDDocument)
{
    Start("2 10 12 \"first.cmbl\"\n");
    ConnectBox({{1, 10}, {2, 12}});
    GMessageTimer* timer = Coordinator()->GetAutoIDFileTimer();
    ASSERT_NE(timer, nullptr) << "started with the program";
    // The ID is kept because the timer is gone after the open, while a late tick still carries the
    // number.
    const int32_t timerID = timer->GetTimerID();
    ASSERT_TRUE(OpenAsFileMenuDoes(fFolder.Path() + "other.cmbl"));
    EXPECT_EQ(Coordinator()->GetAutoIDFileTimer(), nullptr);
    // A tick already queued by the main loop finds no timer.
    GMessageTimer::OSTimerFired(timerID);
    DeliverAllPendingMessages();
    EXPECT_EQ(OpenMarker(), "other");
    EXPECT_EQ(OpenPath(), fFolder.Path() + "other.cmbl");
}

TEST_F(AutoIDDocuments, WithoutTheFileNothingOpens)
{
    // Capturing begins before Start, since the file is looked for during start-up.
    testing::internal::CaptureStdout();
    Start(nullptr);
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_EQ(printed.find("QKAutoIDValuesToFiles"), std::string::npos) << "looked for quietly: " << printed;
    EXPECT_EQ(printed.find("could not open"), std::string::npos) << printed;
    EXPECT_TRUE(Entries().empty());
    ConnectBox({{1, 10}, {2, 12}});
    const std::string before = OpenPath();
    ScriptedDialogs dialogs;
    // This also requires the timer to exist without a values file: the check still runs and finds
    // no entry to match.
    TimerFires();
    EXPECT_EQ(OpenPath(), before);
    EXPECT_TRUE(dialogs.Shown().empty()) << "a missing file is normal";
    EXPECT_FALSE(fs::exists(ValuesFile()));
}
}   // namespace auto_id_documents
