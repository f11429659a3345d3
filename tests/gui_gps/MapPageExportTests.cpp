// File › Export As › Map Page… as a person meets it: the dialog answered by
// its editor or worked in its view, the page written from the template into
// the temporary folder and handed to the browser, the choices remembered in
// the document.  Pages are read back through their script's string literals.
#include "tests/gui_menus/GPSConnectMenuFixture.h"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/data/GDataWorld.h"
#include "core/dialogs/GLaunchGoogleMapsDlg.h"
#include "core/foundation/GHooks.h"
#include "core/foundation/GStringTable.h"
#include "core/foundation/GTextUtils.h"
#include "core/resources/GPreferences.h"
#include "gui/dialogs/LXDialog.h"
#include "gui/shell/LXMainWindow.h"
#include "tests/support/DialogViewActions.h"
#include "tests/support/GtkTestSupport.h"
#include "tests/support/MapPageLiterals.h"

namespace map_page_export
{
using map_page_literals::Call;
using Logic = GLaunchGoogleMapsDlg;
// Stands for a cell without a value. A row whose latitude is a gap gets no marker, yet still
// counts when rows are numbered.
const double kGap = std::nan("");

// Binary mode keeps line ends as they are on disk. A file that cannot be opened gives an empty
// string, so a missing page shows up as a failed comparison.
std::string ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// Drives the export through the File menu and then judges it from three sides: the page on disk,
// the addresses handed to the open hook, and the dialogs met. Records() and Values() read the page
// again at each call, so they speak of the latest export.
class MapPageExport : public GPSConnectMenu
{
protected:
    MapPageExport()
    {
        // The path is the same for all these tests, so whatever an earlier one left must go first,
        // or PageWritten() would be true before any export. remove_all also takes a folder, and
        // removes a link without touching its target.
        fPage = ConvertWideToUTF8(OSGetTempFolder()) + "GoogleMaps.html";
        std::filesystem::remove_all(fPage);
        // The address is recorded and no browser starts. The hook holds this fixture's pointer, so
        // the destructor has to clear it.
        SetOpenURLHook([this](const cppstring& url) {
            fOpened.push_back(url);
            return 4242;
        });
    }
    // Both hooks may still capture this fixture, the editor too when Export() returned early, so
    // they are cleared before the members go.
    ~MapPageExport() override
    {
        SetOpenURLHook(nullptr);
        SetLaunchGoogleMapsDialogEditor(nullptr);
        std::filesystem::remove_all(fPage);
    }
    GDataSet* AddDataSet(const cppstring& name) { return World()->NewDataSet(name); }
    // Values become rows in their order. A gap is appended like a number, which keeps the rows of
    // sibling columns aligned.
    GColumn* AddColumn(GDataSet* run, const cppstring& name, const std::vector<double>& values)
    {
        GColumn* column = run->NewColumn(name);
        for (double v : values)
            column->AppendValue(v);
        return column;
    }
    // A walk of three points: Longitude, Latitude, Speed.
    GDataSet* Walk(const std::vector<double>& latitudes = {-33.8675, -33.8680, -33.8690})
    {
        GDataSet* run = AddDataSet(L"Walk");
        std::vector<double> longitudes, speeds;
        // For three points the longitudes are 151.2093, 151.2103 and 151.2113, the speeds 1.5, 2.5
        // and 3.5. A row with a gap as latitude still gets both.
        for (size_t i = 0; i < latitudes.size(); ++i)
        {
            longitudes.push_back(151.2093 + 0.001 * double(i));
            speeds.push_back(1.5 + double(i));
        }
        // The order of creation matters: Latitude has to be the first column after Longitude, as
        // the test of the deleted value column expects it as the default.
        fLongitude = AddColumn(run, L"Longitude", longitudes);
        fLatitude = AddColumn(run, L"Latitude", latitudes);
        fSpeed = AddColumn(run, L"Speed", speeds);
        return run;
    }
    // File › Export As › Map Page…, the editor filling the dialog's record
    // as the person would, OK or Cancel answering it.
    void Export(std::function<void(SLaunchGoogleMapsDlgOptions*)> editor, int answer = -5)
    {
        // The record is copied before the editor touches it, so fOffered holds what the dialog
        // proposed and not what the test then chose.
        SetLaunchGoogleMapsDialogEditor([this, editor](SLaunchGoogleMapsDlgOptions* record) {
            fOffered = *record;
            if (editor)
                editor(record);
        });
        ScriptedDialogs dialogs({answer});
        // A failure here returns from Export() alone, and the calling test goes on unless it
        // checks for itself.
        ASSERT_NO_FATAL_FAILURE(ChooseMenuItem(fMenus, "FILE", "EGoo"));
        fShown = dialogs.Shown();
        SetLaunchGoogleMapsDialogEditor(nullptr);
    }
    // Message boxes of the latest Export(); other kinds of dialog, which fShown also holds, are
    // passed over.
    std::vector<std::wstring> Messages() const
    {
        std::vector<std::wstring> messages;
        for (const GShownDialog& shown : fShown)
            if (shown.kind == L"MessageBox")
                messages.push_back(shown.text);
        return messages;
    }
    // True for a folder in the page's place as well, so the test that puts one there checks the
    // folder's content instead.
    bool PageWritten() const { return std::filesystem::exists(fPage); }
    std::wstring PageText() const { return ConvertUTF8ToWide(ReadBytes(fPage)); }
    // The records of the page as the script reads them.
    std::vector<Call> Records() const
    {
        const std::wstring page = PageText();
        // The records stand where the template's "ReplaceMe" stood, each
        // call on a line of its own.
        size_t start = page.find(L"\nSetLongitude(");
        // Steps over the newline so that the text begins with the call itself. Not found must stay
        // npos: adding 1 would wrap it to 0, and the search for the end would start at the top of
        // the page.
        start = start == std::wstring::npos ? start : start + 1;
        const size_t end = page.find(L"// The mapping service", start);
        std::vector<Call> calls;
        // Reports a failure besides returning nothing, so a test that expects an empty list of
        // values cannot pass on a page without records.
        if (start == std::wstring::npos || end == std::wstring::npos)
        {
            ADD_FAILURE() << "no records in the page";
            return calls;
        }
        EXPECT_TRUE(map_page_literals::ReadCalls(page.substr(start, end - start), &calls))
            << "unreadable records: " << ConvertWideToUTF8(page.substr(start, end - start));
        return calls;
    }
    // The value of each call of that name, "n=value".
    std::vector<std::wstring> Values(const wchar_t* name) const
    {
        // The number before the sign is the marker's, counted from 1, so "2=-33.300000000" is the
        // second marker even when it comes from the third data row.
        std::vector<std::wstring> values;
        for (const Call& call : Records())
            if (call.name == name)
                values.push_back(std::to_wstring(call.n) + L"=" + call.value);
        return values;
    }

    std::string fPage;
    // Grows over all exports of a test, so a test that exports repeatedly clears it before
    // counting; fOffered and fShown are replaced by each completed Export().
    std::vector<cppstring> fOpened;
    SLaunchGoogleMapsDlgOptions fOffered;
    std::vector<GShownDialog> fShown;
    // Null until Walk() runs. The three pointers belong to the document of that moment; after File
    // › New or Open the tests go by column names.
    GColumn* fLongitude = nullptr;
    GColumn* fLatitude = nullptr;
    GColumn* fSpeed = nullptr;
};

TEST_F(MapPageExport, CoordinatesGoWithNineDecimalsAndAPointWhateverTheSeparator)
{
    Walk({-33.8675});
    const wchar_t saved = GetAppPrefs()->DecimalSeparator;
    // With a decimal comma set, a coordinate formatted for the person would read -33,867500000,
    // which the script could not take as a number.
    GetAppPrefs()->DecimalSeparator = L',';
    Export(nullptr);
    // Reached even if the export fails, because the assertion inside Export() leaves that method
    // only; the preference is shared by the whole program.
    GetAppPrefs()->DecimalSeparator = saved;
    EXPECT_EQ(fLatitude, fOffered.latitudeColumn) << "the named columns offered";
    EXPECT_EQ(fLongitude, fOffered.longitudeColumn);
    EXPECT_EQ((std::vector<std::wstring>{L"1=-33.867500000"}), Values(L"SetLatitude"));
    EXPECT_EQ((std::vector<std::wstring>{L"1=151.209300000"}), Values(L"SetLongitude"));
    EXPECT_TRUE(Values(L"SetLabel").empty()) << "the standard marker has no label";
    EXPECT_TRUE(Values(L"OpenNote").empty());
    ASSERT_EQ(1u, fOpened.size());
    EXPECT_EQ(ConvertUTF8ToWide(fPage), fOpened[0]);
    EXPECT_TRUE(Messages().empty());
}

TEST_F(MapPageExport, RecordsFollowTheListedRowsAndTheMarkerOption)
{
    // The expected labels are times of day in UTC; in another zone the same seconds would give
    // other hours.
    ScopedTimeZone utc("UTC");
    GDataSet* walk = Walk({-33.1, kGap, -33.3});
    // Seconds after the start time: 22:13:20 plus 65.7 s is shown as 22:14:25, the fraction
    // dropped, and plus 130 s as 22:15:30. The 66.2 lies in the row with the gap and must not turn
    // up as a label.
    GColumn* clock = AddColumn(walk, L"Clock", {65.7, 66.2, 130.0});
    clock->SetDataType(kColumnDataTime);
    clock->startTime = 1700000000;   // 22:13:20
    clock->timeOfDayFormat = L"hh:mm:ss";
    // One choice in the dialog and the labels it should give, as "marker=label"; an empty list
    // means that no SetLabel call is written.
    struct Case
    {
        const char* what;
        int32_t marker;
        cppstring valueColumn;
        bool openAll;
        std::vector<std::wstring> labels;
    };
    // Two of the three rows have a latitude, so there are two markers. With row numbers the second
    // is labelled 3, its place in the data and not among the markers.
    const Case cases[] = {
        {"row numbers: the data rows' own", 1, L"", false, {L"1=1", L"2=3"}},
        {"a time of day", 2, L"Walk|Clock", true, {L"1=22:14:25", L"2=22:15:30"}},
        {"a plain column", 2, L"Walk|Speed", false, {L"1=" + fSpeed->GetCellText(0, false), L"2=" + fSpeed->GetCellText(2, false)}},
        {"a value column that is gone: no label, no message", 2, L"Walk|Gone", false, {}},
        {"the standard marker", 0, L"Walk|Speed", false, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        fOpened.clear();
        Export([&c](SLaunchGoogleMapsDlgOptions* r) {
            r->markerOption = c.marker;
            r->valueColumnName = c.valueColumn;
            r->openAllAnnotations = c.openAll;
        });
        EXPECT_TRUE(Messages().empty());
        // The dialog offers one note per listed row, so the row with the gap has none and notes
        // line up with markers.
        ASSERT_EQ(2u, fOffered.annotations.size());
        EXPECT_EQ((std::vector<std::wstring>{L"1=-33.100000000", L"2=-33.300000000"}), Values(L"SetLatitude"));
        EXPECT_EQ(c.labels, Values(L"SetLabel"));
        EXPECT_EQ(c.openAll ? 2u : 0u, Values(L"OpenNote").size());
        const std::vector<Call> records = Records();
        ASSERT_FALSE(records.empty());
        EXPECT_EQ(L"SetLongitude", records.front().name) << "line 1 leads every record";
        EXPECT_EQ(1u, fOpened.size());
    }
}

TEST_F(MapPageExport, NotesAreShownAsTypedAndRunNothing)
{
    Walk({-33.1, -33.2, -33.3, -33.4});
    // Each text would break the page in its own way if written raw: a line end splits the string
    // literal, an end tag closes the script, a quote ends the literal so that code follows, and
    // the last mixes a backslash, a Unicode line separator and the template's own placeholders.
    const std::vector<cppstring> notes = {L"first line\r\nsecond line", L"</script><script>alert(1)</script>",
                                          L"\"); location='x'; (\"", L"back\\slash \u2028 %VALUE% %NUM% ReplaceMe"};
    Export([&notes](SLaunchGoogleMapsDlgOptions* r) { r->annotations = notes; });
    std::vector<std::wstring> expected;
    for (size_t i = 0; i < notes.size(); ++i)
        expected.push_back(std::to_wstring(i + 1) + L"=" + map_page_literals::Shown(notes[i]));
    EXPECT_EQ(expected, Values(L"SetNote"));
    const std::wstring page = PageText();
    // The pair of carriage return and line feed becomes a single break, not two.
    EXPECT_NE(std::wstring::npos, page.find(L"SetNote(1, \"first line<br>second line\");")) << "one line, no CR";
    // An HTML parser ends a script at the first closing tag, even inside a string literal, so a
    // second one in the page would mean that a note got through unescaped.
    EXPECT_EQ(1u, [&page] {
        size_t n = 0;
        for (size_t at = page.find(L"</script>"); at != std::wstring::npos; at = page.find(L"</script>", at + 1))
            ++n;
        return n;
    }()) << "only the template's own end of script";
    EXPECT_EQ(std::wstring::npos, page.find(L"location='x'"));
}

TEST_F(MapPageExport, AnEditedNoteHoldingThePlaceholdersStaysAsTyped)
{
    Walk({-33.5});
    // Filling the placeholders in text that already holds the note would turn it into "at
    // -33.500000000 no 1"; the note has to come out unchanged.
    Export([](SLaunchGoogleMapsDlgOptions* r) { r->annotations = {L"at %VALUE% no %NUM%"}; });
    EXPECT_EQ((std::vector<std::wstring>{L"1=at %VALUE% no %NUM%"}), Values(L"SetNote"));
    EXPECT_EQ((std::vector<std::wstring>{L"1=-33.500000000"}), Values(L"SetLatitude"));
}

TEST_F(MapPageExport, ATemplateWithTwoPlacesGetsTheRecordsTwiceAndOneWithoutStaysAsItIs)
{
    Walk({-33.5});
    TempFolder top;
    std::filesystem::create_directories(top.Path() + "Support");
    // Declared after the temporary folder, so it is destroyed first and the program's top-level
    // folder stops pointing there before the folder's own destructor runs.
    ScopedTopLevelFolder folder(ConvertUTF8ToWide(top.Path()));
    // The first template has two places for the records, the second none; each pass overwrites the
    // template and exports again.
    for (const std::string& page : {std::string("<p>ReplaceMe|ReplaceMe</p>"), std::string("<p>nothing</p>")})
    {
        SCOPED_TRACE(page);
        top.WriteFile("Support/GoogleMaps.html", page);
        Export(nullptr);
        const std::wstring text = PageText();
        if (page.find("ReplaceMe") == std::string::npos)
            EXPECT_EQ(L"<p>nothing</p>", text);
        else
        {
            const size_t bar = text.find(L"|");
            ASSERT_NE(std::wstring::npos, bar);
            // Compares the two copies by cutting off the 3 characters of the opening tag, the bar
            // and the 4 characters of the closing tag. For "<p>R|R</p>" the size is 10 and the bar
            // at 4, so both pieces are one character long.
            EXPECT_EQ(text.substr(3, bar - 3), text.substr(bar + 1, text.size() - bar - 1 - 4));
            EXPECT_NE(std::wstring::npos, text.find(L"SetLatitude(1, \"-33.500000000\");"));
        }
    }
}

TEST_F(MapPageExport, AMissingTemplateTellsSoKeepsTheChoicesAndOpensNothing)
{
    Walk();
    TempFolder top;
    // The folder is empty, without even a Support folder, so the template cannot be found.
    ScopedTopLevelFolder folder(ConvertUTF8ToWide(top.Path()));
    Export([this](SLaunchGoogleMapsDlgOptions* r) {
        r->markerOption = 2;
        r->valueColumnName = fSpeed->GetFullName();
        r->openAllAnnotations = true;
    });
    EXPECT_EQ((std::vector<std::wstring>{GetStringByKey(L"IDSX_CANT_FIND_GOOGLE_MAPS")}), Messages());
    EXPECT_FALSE(PageWritten());
    EXPECT_TRUE(fOpened.empty());
    // The choices reach the coordinator although no page came of them, so the person need not make
    // them again.
    GMBLBrain* coordinator = Brain()->GetMBLBrain();
    EXPECT_EQ(2, coordinator->mapMarkerOption);
    EXPECT_EQ(fSpeed->GetFullName(), coordinator->mapValueColumnName);
    EXPECT_TRUE(coordinator->mapOpenAllAnnotations);
}

TEST_F(MapPageExport, CancelStoresNothingAndWritesNothing)
{
    Walk();
    // The editor does change the record, so the 0 checked below shows that Cancel keeps the change
    // from the coordinator.
    Export([](SLaunchGoogleMapsDlgOptions* r) { r->markerOption = 1; }, -6);
    EXPECT_EQ(0, Brain()->GetMBLBrain()->mapMarkerOption);
    EXPECT_FALSE(PageWritten());
    EXPECT_TRUE(fOpened.empty());
}

TEST_F(MapPageExport, TheChoicesAreOfferedAgainAndTravelWithTheDocument)
{
    Walk();
    Export([this](SLaunchGoogleMapsDlgOptions* r) {
        r->markerOption = 2;
        r->valueColumnName = fSpeed->GetFullName();
        r->openAllAnnotations = true;
    });
    // No editor this time: the record is offered as the dialog fills it, from the choices stored
    // by the first export.
    Export(nullptr);
    EXPECT_EQ(2, fOffered.markerOption);
    EXPECT_EQ(fSpeed->GetFullName(), fOffered.valueColumnName);
    EXPECT_TRUE(fOffered.openAllAnnotations);

    {
        TempFolder folder;
        const std::string file = folder.Path() + "walk.cmbl";
        // Save As and Open both get this path, so the document read back is the one just written.
        SetChosenPathHook([file](const GShownDialog&) { return ConvertUTF8ToWide(file); });
        ScriptedDialogs dialogs;
        ASSERT_NO_FATAL_FAILURE(ChooseMenuItem(fMenus, "FILE", "FSas"));
        ASSERT_NO_FATAL_FAILURE(ChooseMenuItem(fMenus, "FILE", "FNew"));
        // Without this reset in between, the 2 found after opening could be left over from before
        // and would prove nothing about the file.
        EXPECT_EQ(0, Brain()->GetMBLBrain()->mapMarkerOption) << "a new document starts afresh";
        ASSERT_NO_FATAL_FAILURE(ChooseMenuItem(fMenus, "FILE", "FOpN"));
        // Pending events and messages are worked off before the reopened document is examined.
        DrainEvents();
        DeliverAllPendingMessages();
        SetChosenPathHook(nullptr);
    }
    GMBLBrain* coordinator = Brain()->GetMBLBrain();
    EXPECT_EQ(2, coordinator->mapMarkerOption);
    // Written out as a name, since fSpeed pointed into the document that File › New replaced.
    EXPECT_EQ(cppstring(L"Walk|Speed"), coordinator->mapValueColumnName);
    EXPECT_TRUE(coordinator->mapOpenAllAnnotations);
    Export(nullptr);
    EXPECT_EQ(cppstring(L"Walk|Speed"), fOffered.valueColumnName) << "the reopened column";

    // The remembered column deleted: the dialog's own default.
    World()->DeleteDataObjectByFullName(L"Walk|Speed");
    DeliverAllPendingMessages();
    Export(nullptr);
    EXPECT_EQ(cppstring(L"Walk|Latitude"), fOffered.valueColumnName) << "the first column that is not the longitude";
}

TEST_F(MapPageExport, ALinkInThePagesPlaceIsReplacedNotFollowed)
{
    Walk();
    TempFolder elsewhere;
    elsewhere.WriteFile("target.txt", "keep me");
    const std::string target = elsewhere.Path() + "target.txt";
    // Works because the constructor cleared the path; symlink fails when something already stands
    // there.
    ASSERT_EQ(0, symlink(target.c_str(), fPage.c_str()));
    Export(nullptr);
    struct stat info;
    // lstat describes the entry itself. Plain stat would follow a link and report the regular file
    // behind it, so the check would pass even with the link still there.
    ASSERT_EQ(0, lstat(fPage.c_str(), &info));
    EXPECT_TRUE(S_ISREG(info.st_mode)) << "the page is a file of its own";
    EXPECT_EQ("keep me", ReadBytes(target));
    EXPECT_EQ(1u, fOpened.size());
}

TEST_F(MapPageExport, APageThatCannotBeWrittenTellsSoAndOpensNothing)
{
    Walk();
    // A folder in the page's place: nothing can be put there.
    std::filesystem::create_directories(fPage + "/inside");
    Export(nullptr);
    const cppstring expected = ReplaceAll(GetStringByKey(L"IDSX_CANT_WRITE_GOOGLE_MAPS"),
                                          GetStringByKey(L"IDSX_CANT_WRITE_GOOGLE_MAPS_SUB"), ConvertUTF8ToWide(fPage));
    EXPECT_EQ((std::vector<std::wstring>{expected}), Messages());
    EXPECT_TRUE(fOpened.empty());
    EXPECT_TRUE(std::filesystem::is_directory(fPage + "/inside"));
    // Looks beside the page for other entries with GoogleMaps in their names, such as a temporary
    // file from the failed attempt. The blocking folder itself is left out of the list.
    std::vector<std::string> left;
    for (const auto& item : std::filesystem::directory_iterator(std::filesystem::path(fPage).parent_path()))
        if (item.path().filename().string().find("GoogleMaps") != std::string::npos &&
            item.path().string() != fPage)
            left.push_back(item.path().string());
    EXPECT_TRUE(left.empty()) << "no partial page left behind";
}

TEST_F(MapPageExport, TheBrowserGetsThePageAsItsOneArgument)
{
    Walk();
    TempFolder folder;
    const std::string recorded = folder.Path() + "arguments.txt";
    // The script writes the number of its arguments, then each on a line, to a .part file and
    // renames it at the end. The final name therefore appears with its content complete, and the
    // wait below cannot read half a file.
    folder.WriteFile("recorder", "#!/bin/sh\necho \"$#\" > \"" + recorded + ".part\"\nfor a in \"$@\"; do echo \"$a\" >> \"" +
                                     recorded + ".part\"; done\nmv \"" + recorded + ".part\" \"" + recorded + "\"\n");
    std::filesystem::permissions(folder.Path() + "recorder", std::filesystem::perms::owner_all);
    // Makes the recorder the browser to start, for the length of this test.
    ScopedStrings browsers("IDSX_LINUX_BROWSERS \"" + folder.Path() + "recorder\"\n");
    // The fixture's hook would swallow the address; without it the real launch takes place.
    SetOpenURLHook(nullptr);
    Export(nullptr);
    // The recorder is a real process: wait for its file, within a bound.
    EXPECT_TRUE(RunToolkitUntil([&recorded] { return std::filesystem::exists(recorded); }, 20000))
        << "the browser was not started";
    // The count of 1 shows that the page's address arrived whole, as a single argument.
    EXPECT_EQ("1\nfile://" + fPage + "\n", ReadBytes(recorded));
    EXPECT_TRUE(Messages().empty());
}

TEST_F(MapPageExport, ALauncherThatFindsNoBrowserLeadsToTheMessageThatNamesThePage)
{
    Walk();
    FailingBrowsers browsers({{"launcher", true}, {"no other browser", false}});
    SetOpenURLHook(nullptr);
    Export(nullptr);
    ASSERT_TRUE(PageWritten());
    EXPECT_TRUE(Messages().empty()) << "the export does not wait for the browser";
    // The launcher starts, and fails a moment later.
    ScriptedDialogs told;
    DrainUntilADialog(told);
    ASSERT_EQ(told.Shown().size(), 1u) << DescribeDialogsMet();
    EXPECT_EQ(told.Shown()[0].kind, L"MessageBox");
    EXPECT_EQ(told.Shown()[0].text, ReplaceAll(GetStringByKey(L"IDSX_MAP_PAGE_NOT_SHOWN"),
                                               GetStringByKey(L"IDSX_LINUX_PAGE_NOT_SHOWN_SUB"),
                                               ConvertUTF8ToWide(fPage)));
    EXPECT_EQ(told.Shown()[0].title, GetApplicationName());
}

TEST_F(MapPageExport, TheReceiversColumnsAreOfferedFirstWhileTheyHoldCells)
{
    ASSERT_NE(nullptr, Connect());
    GMBLBrain* coordinator = Brain()->GetMBLBrain();
    // Finds a column by way of the first sensor of that name, and gives null when there is no such
    // sensor or it has no column yet.
    auto sensorColumn = [&](const wchar_t* name) {
        const std::vector<GMBLSensor*> sensors = coordinator->GetSensorPtrVector(cppstring(name), 0);
        return sensors.empty() || sensors[0]->GetColumnIDs().empty() ? nullptr
                                                                      : World()->GetColumn(sensors[0]->GetColumnIDs()[0]);
    };
    GColumn* sensorLatitude = sensorColumn(L"GPS_LAT");
    GColumn* sensorLongitude = sensorColumn(L"GPS_LONG");
    ASSERT_NE(nullptr, sensorLatitude);
    ASSERT_NE(nullptr, sensorLongitude);
    Walk();
    // The receiver's columns exist but hold no cells, so the export has to fall back on the
    // columns named Latitude and Longitude in the walk.
    ASSERT_EQ(0u, sensorLatitude->GetCellCount());
    Export(nullptr);
    EXPECT_EQ(fLatitude, fOffered.latitudeColumn) << "the receiver's columns are empty";
    EXPECT_EQ(fLongitude, fOffered.longitudeColumn);

    CollectTimedRun(3);
    // Looked up again, so that the check uses the columns the sensors refer to after the run and
    // not pointers taken before it.
    sensorLatitude = sensorColumn(L"GPS_LAT");
    sensorLongitude = sensorColumn(L"GPS_LONG");
    ASSERT_NE(nullptr, sensorLatitude);
    ASSERT_GT(sensorLatitude->GetCellCount(), 0u);
    Export(nullptr);
    EXPECT_EQ(sensorLatitude, fOffered.latitudeColumn) << "the receiver's pair";
    EXPECT_EQ(sensorLongitude, fOffered.longitudeColumn);
    EXPECT_FALSE(Values(L"SetLatitude").empty());
}

// The person's whole path: the menu, the dialog's own controls, the page.
TEST_F(MapPageExport, APersonNumbersTheMarkersAndTypesANote)
{
    Walk();
    std::string typedNote;
    // Runs inside the open dialog and works its real controls. The test does not go through
    // Export(), so fOffered and fShown stay unfilled here.
    SetNextDialogViewScript([&typedNote](LXDialog& view) {
        dynamic_cast<Gtk::ComboBox*>(FindControl(view, Logic::kMarkerID))->set_active(1);
        // Selects the second row, so the text typed next belongs to marker 2.
        Click(view, Logic::kFirstRowID + 1);
        auto* edit = dynamic_cast<Gtk::TextView*>(FindControl(view, Logic::kAnnotationID));
        // Adds to the text already offered for that row and keeps the result, which the page is
        // compared with after the dialog has closed.
        typedNote = edit->get_buffer()->get_text() + "\n<b>bold</b> and a \"quote\"";
        edit->get_buffer()->set_text(typedNote);
        Click(view, kDialogOKControl);
    });
    ScriptedDialogs dialogs;
    ASSERT_NO_FATAL_FAILURE(ChooseMenuItem(fMenus, "FILE", "EGoo"));
    EXPECT_EQ(0, GetMainWindow()->GetOpenDialogCount());
    const std::vector<std::wstring> notes = Values(L"SetNote");
    // All three rows bring a note to the page, though one alone was edited.
    ASSERT_EQ(3u, notes.size());
    EXPECT_EQ(L"2=" + map_page_literals::Shown(ConvertUTF8ToWide(typedNote)), notes[1]);
    EXPECT_EQ((std::vector<std::wstring>{L"1=1", L"2=2", L"3=3"}), Values(L"SetLabel"));
    // Markup typed by the person is escaped, so the browser shows the tags as text and does not
    // apply them.
    EXPECT_NE(std::wstring::npos, PageText().find(L"&lt;b&gt;bold&lt;/b&gt; and a &quot;quote&quot;"));
    EXPECT_EQ(1u, fOpened.size());
    EXPECT_EQ(1, Brain()->GetMBLBrain()->mapMarkerOption);
}

// Escape in the dialog after a typed note: the dialog goes with nothing
// stored, written or opened, and its edit's end reaches no handler of the
// view already gone.
TEST_F(MapPageExport, EscapeAfterATypedNoteClosesTheDialogAndStoresNothing)
{
    Walk();
    // Taken before the dialog opens, as the script below changes the marker choice in the view and
    // Escape has to discard that.
    const int marker = Brain()->GetMBLBrain()->mapMarkerOption;
    SetNextDialogViewScript([](LXDialog& view) {
        dynamic_cast<Gtk::ComboBox*>(FindControl(view, Logic::kMarkerID))->set_active(1);
        auto* edit = dynamic_cast<Gtk::TextView*>(FindControl(view, Logic::kAnnotationID));
        // The edit must have the focus when the dialog closes, so that the end of editing falls
        // together with the view's going.
        edit->grab_focus();
        edit->get_buffer()->set_text("a note typed and dropped");
        SendKeyEvent(view.get_window()->gobj(), GDK_KEY_PRESS, GDK_Escape);
        SendKeyEvent(view.get_window()->gobj(), GDK_KEY_RELEASE, GDK_Escape);
    });
    ScriptedDialogs dialogs;
    ASSERT_NO_FATAL_FAILURE(ChooseMenuItem(fMenus, "FILE", "EGoo"));
    // No dialog may still be counted as open once the menu command has returned.
    EXPECT_EQ(0, GetMainWindow()->GetOpenDialogCount());
    EXPECT_FALSE(PageWritten());
    EXPECT_TRUE(fOpened.empty());
    EXPECT_EQ(marker, Brain()->GetMBLBrain()->mapMarkerOption);
}
}   // namespace map_page_export
