#include <gtest/gtest.h>

#include "core/platform/linux/GGLib.h"
#include <gtkmm.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/foundation/GAssert.h"
#include "core/objects/GFileChooser.h"
#include "core/objects/GFileRef.h"
#include "core/foundation/GHooks.h"
#include "core/foundation/GStringTable.h"
#include "core/foundation/GTextUtils.h"
#include "tests/support/KelmoraTestSupport.h"
#include "tests/support/GtkTestSupport.h"
#include "gui/shell/LXMainWindow.h"

namespace
{
typedef std::vector<cppstring> Filter;

// Answers every chooser with the next scripted response and path, and keeps
// what each chooser showed.
class ScriptedChooser
{
public:
    struct Answer
    {
        int response;
        cppstring path;
    };

    explicit ScriptedChooser(std::vector<Answer> answers) : fAnswers(std::move(answers))
    {
        SetDialogAnswerHook([this](const GShownDialog& shown) {
            fShown.push_back(shown);
            fOpenDialogsSeen.push_back(GetMainWindow() ? GetMainWindow()->GetOpenDialogCount() : -1);
            return fNext < fAnswers.size() ? fAnswers[fNext].response : Gtk::RESPONSE_CANCEL;
        });
        SetChosenPathHook([this](const GShownDialog&) { return fNext < fAnswers.size() ? fAnswers[fNext++].path : L""; });
    }
    ~ScriptedChooser()
    {
        SetDialogAnswerHook(nullptr);
        SetChosenPathHook(nullptr);
    }

    const std::vector<GShownDialog>& Shown() const { return fShown; }
    const GShownDialog& Last() const { return fShown.back(); }
    const std::vector<int>& OpenDialogsSeen() const { return fOpenDialogsSeen; }

private:
    std::vector<Answer> fAnswers;
    size_t fNext = 0;
    std::vector<GShownDialog> fShown;
    std::vector<int> fOpenDialogsSeen;
};

// Counts finished tests: a responder left ticking by one test never answers
// the chooser of the next.
int gChooserTestsDone = 0;

class ChooserTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { StartToolkitForTests(); }
    void SetUp() override { ResetLastChooserFolderForTesting(); }
    void TearDown() override
    {
        ResetLastChooserFolderForTesting();
        ++gChooserTestsDone;
    }


    ScopedTopLevelFolder fTop{TestTopLevelFolder()};
    LXMainWindow fWindow;
    TempFolder fFolder;
};

// The names of a filter list, one a line.
cppstring FilterNames(const GFileFilterList& filters)
{
    cppstring names;
    for (const Filter& filter : filters)
        names += (names.empty() ? L"" : L"\n") + filter[0];
    return names;
}
}

// --- Filter text -----------------------------------------------------------------------

struct FilterCase
{
    const char* name;
    const wchar_t* text;
    GFileFilterList filters;
};

class FilterText : public ::testing::TestWithParam<FilterCase>
{
};

TEST_P(FilterText, Parses)
{
    EXPECT_EQ(GetParam().filters, ParseFileFilterText(GetParam().text));
}

INSTANTIATE_TEST_SUITE_P(
    Texts, FilterText,
    ::testing::Values(
        FilterCase{"TwoGroups", L"Name A|*.a;*.b|Name B|*.c|", {{L"Name A", L"*.a", L"*.b"}, {L"Name B", L"*.c"}}},
        FilterCase{"TrailingSemicolonGivesAnEmptyPattern", L"A files|*.a;|", {{L"A files", L"*.a", L""}}},
        FilterCase{"OneCharacterNameGivesNothing", L"X|*.x|Name|*.n|", {}},
        FilterCase{"NoFinalBarGivesTheLastGroupOnce", L"Name|*.n;*.m", {{L"Name", L"*.n", L"*.m"}}},
        FilterCase{"DoubledBarEndsTheList", L"Name|*.n||Other|*.o|", {{L"Name", L"*.n"}}},
        FilterCase{"NameAloneHasOneEmptyPattern", L"Ab|", {{L"Ab", L""}}},
        FilterCase{"EmptyText", L"", {}}, FilterCase{"NoBar", L"All files", {}},
        FilterCase{"EmptyPatternsBetweenBars", L"Ab||Cd|*|", {{L"Ab", L""}, {L"Cd", L"*"}}}),
    [](const ::testing::TestParamInfo<FilterCase>& info) { return std::string(info.param.name); });

TEST_F(ChooserTest, FiltersPerFileKind)
{
    EXPECT_EQ(ParseFileFilterText(GetStringByKey(L"IDSX_NATIVE_FILE_OPEN_FILTER_QK")), OSGetFileFilters(0, true));
    EXPECT_EQ(ParseFileFilterText(GetStringByKey(L"IDSX_NATIVE_FILE_SAVE_FILTER_QK")), OSGetFileFilters(0, false));
    const wchar_t* keys[] = {L"IDSX_EXPORT_TEXT_FILE_FILTER", L"IDSX_BREVANTA_FILE_FILTER", L"IDSX_MOVIE_FILE_FILTER",
                             L"IDSX_IMAGE_FILE_FILTER", L"IDSX_EXPORT_CSV_FILE_FILTER"};
    for (int32_t kind = 1; kind <= 5; ++kind)
    {
        GFileFilterList expected = ParseFileFilterText(GetStringByKey(keys[kind - 1]));
        EXPECT_FALSE(expected.empty()) << kind;
        EXPECT_EQ(expected, OSGetFileFilters(kind, true)) << kind;
        EXPECT_EQ(expected, OSGetFileFilters(kind, false)) << kind;
    }
    EXPECT_TRUE(OSGetFileFilters(6, true).empty());
    EXPECT_TRUE(OSGetFileFilters(-1, true).empty());
    // The shipped document filter: the application's name is filled in.
    ASSERT_FALSE(OSGetFileFilters(0, true).empty());
    EXPECT_EQ((Filter{L"Kelmora Files", L"*.cmbl", L"*.CMBL"}), OSGetFileFilters(0, true)[0]);
}

// --- The open chooser --------------------------------------------------------------------

TEST_F(ChooserTest, OpenStartsInTheDocumentsFolderThenInTheLastChosenFolder)
{
    ScriptedChooser chooser({{Gtk::RESPONSE_OK, L"/x/y/file.cmbl"}, {Gtk::RESPONSE_CANCEL, L""}});
    GFileRef ref;
    ASSERT_TRUE(OSUserSelectFile(&ref, 0));
    EXPECT_EQ(GetUserDocumentsFolder(), chooser.Last().detail);
    EXPECT_NE(GetUserDocumentsFolder().find(L'/'), cppstring::npos);
    EXPECT_EQ(L"/x/y/file.cmbl", ref.GetPath());
    EXPECT_EQ(L"/x/y/", GetLastChooserFolder());

    GFileRef next;
    EXPECT_FALSE(OSUserSelectFile(&next, 0));
    EXPECT_EQ(L"/x/y/", chooser.Last().detail);
    EXPECT_TRUE(next.GetPath().empty());
}

TEST_F(ChooserTest, OpenStartsInTheFolderOrTheFilesFolder)
{
    std::string file = fFolder.WriteFile("sub/run.cmbl", "x");
    ScriptedChooser chooser({{Gtk::RESPONSE_CANCEL, L""}, {Gtk::RESPONSE_CANCEL, L""}, {Gtk::RESPONSE_CANCEL, L""}});

    GFileRef folder(fFolder.WidePath(), 0);
    EXPECT_FALSE(OSUserSelectFile(&folder, 0));
    EXPECT_EQ(fFolder.WidePath(), chooser.Last().detail);

    GFileRef inFolder(ConvertUTF8ToWide(file), 0);
    EXPECT_FALSE(OSUserSelectFile(&inFolder, 0));
    EXPECT_EQ(fFolder.WidePath() + L"sub/", chooser.Last().detail);
    EXPECT_EQ(ConvertUTF8ToWide(file), inFolder.GetPath());

    // A path that names nothing yet: its folder part.
    GFileRef missing(L"/no/such/place.cmbl", 0);
    EXPECT_FALSE(OSUserSelectFile(&missing, 0));
    EXPECT_EQ(L"/no/such/", chooser.Last().detail);

    // Neither start nor cancel touched the remembered folder.
    EXPECT_EQ(L"", GetLastChooserFolder());
}

TEST_F(ChooserTest, OpenShowsTitleFiltersAndButtons)
{
    ScriptedChooser chooser({{Gtk::RESPONSE_CANCEL, L""}, {Gtk::RESPONSE_CANCEL, L""}});
    GFileRef ref;
    TraceCapture trace;
    OSUserSelectFile(&ref, 1);
    const GShownDialog& shown = chooser.Last();
    EXPECT_EQ(L"FileChooser", shown.kind);
    EXPECT_EQ(GetStringByKey(L"IDSX_CHOOSE_FILE_PROMPT"), shown.title);
    EXPECT_EQ(FilterNames(OSGetFileFilters(1, true)), shown.text);
    EXPECT_EQ((std::vector<cppstring>{L"Cancel", L"Open"}), shown.buttons);
    for (const Filter& filter : OSGetFileFilters(1, true))
        EXPECT_NE(cppstring::npos, trace.Text().find(filter[0])) << trace.Text();

    OSUserSelectFile(&ref, 99, L"Pick one");
    EXPECT_EQ(L"Pick one", chooser.Last().title);
    EXPECT_EQ(L"", chooser.Last().text);
    // Choosers are not counted among the main window's modal dialogs.
    EXPECT_EQ((std::vector<int>{0, 0}), chooser.OpenDialogsSeen());
}

TEST_F(ChooserTest, OpenSetsOnlyThePath)
{
    ScriptedChooser chooser({{Gtk::RESPONSE_OK, fFolder.WidePath() + L"chosen.cmbl"}, {Gtk::RESPONSE_DELETE_EVENT, L"/z"}});
    GFileRef ref(fFolder.WidePath(), 0);
    ref.SetStationery(true);
    ASSERT_TRUE(ref.IsDirectory());
    EXPECT_TRUE(OSUserSelectFile(&ref, 0));
    EXPECT_EQ(fFolder.WidePath() + L"chosen.cmbl", ref.GetPath());
    EXPECT_TRUE(ref.IsDirectory());
    EXPECT_TRUE(ref.IsStationery());
    EXPECT_EQ(fFolder.WidePath(), GetLastChooserFolder());

    // Closed in another way: false, nothing changes, nothing is reported.
    testing::internal::CaptureStdout();
    GFileRef other;
    EXPECT_FALSE(OSUserSelectFile(&other, 0));
    EXPECT_EQ(std::string::npos, testing::internal::GetCapturedStdout().find("Unexpected"));
    EXPECT_TRUE(other.GetPath().empty());
    EXPECT_EQ(fFolder.WidePath(), GetLastChooserFolder());
}

// --- The save chooser ---------------------------------------------------------------------

TEST_F(ChooserTest, SaveOffersTheFilesFolderAndName)
{
    std::string file = fFolder.WriteFile("data.txt", "x");
    ScriptedChooser chooser({{Gtk::RESPONSE_CANCEL, L""}, {Gtk::RESPONSE_CANCEL, L""}, {Gtk::RESPONSE_CANCEL, L""},
                             {Gtk::RESPONSE_CANCEL, L""}, {Gtk::RESPONSE_CANCEL, L""}});
    GFileRef plain(ConvertUTF8ToWide(file), 0);
    EXPECT_FALSE(OSUserPutNewFile(1, &plain));
    EXPECT_EQ(fFolder.WidePath(), chooser.Last().detail);
    EXPECT_EQ(L"data.txt", chooser.Last().text);
    EXPECT_EQ(GetStringByKey(L"IDSX_SAVE_FILE_PROMPT"), chooser.Last().title);
    EXPECT_EQ((std::vector<cppstring>{L"Cancel", L"Save"}), chooser.Last().buttons);
    EXPECT_EQ(ConvertUTF8ToWide(file), plain.GetPath());

    cppstring untitled = GetStringByKey(L"IDSX_FILE_DEFAULT_NAME");
    GFileRef stationery(ConvertUTF8ToWide(file), 0);
    stationery.SetStationery(true);
    EXPECT_FALSE(OSUserPutNewFile(0, &stationery, L"Save template"));
    EXPECT_EQ(GetUserDocumentsFolder(), chooser.Last().detail);
    EXPECT_EQ(untitled + L".cmbl", chooser.Last().text);
    EXPECT_EQ(L"Save template", chooser.Last().title);

    GFileRef folder(fFolder.WidePath(), 0);
    EXPECT_FALSE(OSUserPutNewFile(5, &folder));
    EXPECT_EQ(fFolder.WidePath(), chooser.Last().detail);
    EXPECT_EQ(untitled + L".csv", chooser.Last().text);

    GFileRef empty;
    EXPECT_FALSE(OSUserPutNewFile(3, &empty));
    EXPECT_EQ(untitled + L".", chooser.Last().text);
    EXPECT_FALSE(OSUserPutNewFile(4, &empty));
    EXPECT_EQ(untitled + L".", chooser.Last().text);
    EXPECT_EQ(L"", GetLastChooserFolder());
}

TEST_F(ChooserTest, SaveAcceptedPointsTheReferenceAtTheChosenPath)
{
    fFolder.WriteFile("taken/x", "");
    ScriptedChooser chooser({{Gtk::RESPONSE_OK, fFolder.WidePath() + L"new name"},
                             {Gtk::RESPONSE_OK, fFolder.WidePath() + L"taken"}});
    GFileRef ref(fFolder.WidePath(), 0);
    ref.SetStationery(true);
    EXPECT_TRUE(OSUserPutNewFile(0, &ref));
    // A name typed without an extension gets the kind's; stationery and
    // folder flag are asked again; an existing folder's name stays as it is.
    EXPECT_EQ(fFolder.WidePath() + L"new name.cmbl", ref.GetPath());
    EXPECT_FALSE(ref.IsStationery());
    EXPECT_FALSE(ref.IsDirectory());

    EXPECT_TRUE(OSUserPutNewFile(0, &ref));
    EXPECT_EQ(fFolder.WidePath() + L"taken", ref.GetPath());
    EXPECT_TRUE(ref.IsDirectory());
    EXPECT_EQ(L"", GetLastChooserFolder());
}

TEST_F(ChooserTest, SaveClosedAnotherWayReportsIt)
{
    ScriptedChooser chooser({{Gtk::RESPONSE_DELETE_EVENT, L"/a/b"}});
    GFileRef ref(L"/keep/me.cmbl", 0);
    testing::internal::CaptureStdout();
    EXPECT_FALSE(OSUserPutNewFile(0, &ref));
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(std::string::npos, out.find("Unexpected button clicked.\n")) << out;
    EXPECT_EQ(L"/keep/me.cmbl", ref.GetPath());
}

// --- The folder chooser ---------------------------------------------------------------------

TEST_F(ChooserTest, FolderAcceptedEndsInASlashAndIsAFolder)
{
    ScriptedChooser chooser({{Gtk::RESPONSE_OK, L"/tmp/x"}, {Gtk::RESPONSE_OK, L"/tmp/y/"}, {Gtk::RESPONSE_OK, L""},
                             {Gtk::RESPONSE_CANCEL, L"/c"}});
    GFileRef ref;
    EXPECT_TRUE(OSUserSelectDirectory(&ref));
    EXPECT_EQ(L"/tmp/x/", ref.GetPath());
    EXPECT_TRUE(ref.IsDirectory());
    EXPECT_EQ(GetStringByKey(L"IDSX_SELECT_A_FOLDER"), chooser.Last().title);
    EXPECT_EQ(L"", chooser.Last().detail);
    EXPECT_EQ((std::vector<cppstring>{L"Cancel", L"OK"}), chooser.Last().buttons);

    GFileRef second;
    EXPECT_TRUE(OSUserSelectDirectory(&second));
    EXPECT_EQ(L"/tmp/y/", second.GetPath());

    // Nothing chosen, or cancelled: false, the reference unchanged.
    GFileRef third(L"/old/", 0);
    EXPECT_FALSE(OSUserSelectDirectory(&third));
    EXPECT_FALSE(OSUserSelectDirectory(&third));
    EXPECT_EQ(L"/old/", third.GetPath());
}

TEST_F(ChooserTest, FolderClosedAnotherWayReportsIt)
{
    ScriptedChooser chooser({{Gtk::RESPONSE_DELETE_EVENT, L"/tmp/x"}});
    GFileRef ref;
    testing::internal::CaptureStdout();
    EXPECT_FALSE(OSUserSelectDirectory(&ref));
    EXPECT_NE(std::string::npos, testing::internal::GetCapturedStdout().find("Unexpected button clicked.\n"));
    EXPECT_TRUE(ref.GetPath().empty());
}

// --- The real dialogs ------------------------------------------------------------------------

namespace
{
// Waits for a visible file chooser, lets the check look at it, then ends it
// with the response, again at each tick while it stays open (the chooser may
// hold back an answer until its folder is loaded).
void RespondToChooser(int response, std::function<void(Gtk::FileChooserDialog&)> check)
{
    auto tries = std::make_shared<int>(0);
    auto checked = std::make_shared<bool>(false);
    const int test = gChooserTestsDone;
    Glib::signal_timeout().connect(
        [=]() {
            if (test != gChooserTestsDone)
                return false;
            for (Gtk::Window* window : Gtk::Window::list_toplevels())
            {
                auto* dialog = dynamic_cast<Gtk::FileChooserDialog*>(window);
                if (dialog && dialog->get_visible())
                {
                    if (check && !*checked)
                        check(*dialog);
                    *checked = true;
                    dialog->response(response);
                    return ++*tries < 400;
                }
            }
            return !*checked && ++*tries < 400;
        },
        25);
}
}

TEST_F(ChooserTest, RealSaveChooserReturnsTheOfferedName)
{
    ScopedRealDialogRuns real;
    GFileRef ref(fFolder.WidePath(), 0);
    bool wasModal = false;
    Gtk::Window* parent = nullptr;
    RespondToChooser(Gtk::RESPONSE_OK, [&](Gtk::FileChooserDialog& dialog) {
        wasModal = dialog.get_modal();
        parent = dialog.get_transient_for();
    });
    ASSERT_TRUE(OSUserPutNewFile(1, &ref));
    EXPECT_EQ(fFolder.WidePath() + GetStringByKey(L"IDSX_FILE_DEFAULT_NAME") + L".txt", ref.GetPath());
    EXPECT_TRUE(wasModal);
    EXPECT_EQ(&fWindow, parent);
}

TEST_F(ChooserTest, RealOpenChooserCarriesTheKindsFilters)
{
    ScopedRealDialogRuns real;
    std::vector<std::string> names;
    RespondToChooser(Gtk::RESPONSE_CANCEL, [&](Gtk::FileChooserDialog& dialog) {
        GSList* filters = gtk_file_chooser_list_filters(GTK_FILE_CHOOSER(dialog.gobj()));
        for (GSList* item = filters; item != nullptr; item = item->next)
            names.push_back(gtk_file_filter_get_name(GTK_FILE_FILTER(item->data)));
        g_slist_free(filters);
        names.push_back(dialog.get_title());
    });
    GFileRef ref;
    EXPECT_FALSE(OSUserSelectFile(&ref, 0, L"Open \xE9"));
    std::vector<std::string> expected;
    for (const Filter& filter : OSGetFileFilters(0, true))
        expected.push_back(ConvertWideToUTF8(filter[0]));
    expected.push_back("Open \xC3\xA9");
    EXPECT_EQ(expected, names);
    EXPECT_TRUE(ref.GetPath().empty());
}

// --- Preconditions ----------------------------------------------------------------------------

class ChooserPreconditionTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { StartToolkitForTests(); }
    ScopedTopLevelFolder fTop{TestTopLevelFolder()};
};

TEST_F(ChooserPreconditionTest, ChoosersNeedTheMainWindowAndAReference)
{
    ScriptedDialogs dialogs;
    ThrowingProcessExit exit;
    testing::internal::CaptureStderr();
    GFileRef ref;
    auto expectAssert = [](const std::function<void()>& call) {
        EXPECT_THROW(call(), ProcessExit);
        ResetAssertStateForTesting();
    };
    expectAssert([&] { OSUserSelectFile(&ref, 0); });
    expectAssert([&] { OSUserPutNewFile(0, &ref); });
    expectAssert([&] { OSUserSelectDirectory(&ref); });
    {
        LXMainWindow window;
        expectAssert([] { OSUserSelectFile(nullptr, 0); });
        expectAssert([] { OSUserSelectDirectory(nullptr); });
    }
    testing::internal::GetCapturedStderr();
    ASSERT_EQ(5u, dialogs.Shown().size());
    EXPECT_NE(cppstring::npos, dialogs.Shown()[0].text.find(L"OSUserSelectFile"));
    EXPECT_NE(cppstring::npos, dialogs.Shown()[1].text.find(L"OSUserPutNewFile"));
    EXPECT_NE(cppstring::npos, dialogs.Shown()[2].text.find(L"OSUserSelectDirectory"));
}
