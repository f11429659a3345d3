// Command dispatch: every command ID against what reaches the core.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "core/app/GApplicationBrain.h"
#include "core/menus/GCommandDispatch.h"
#include "core/app/GDocument.h"
#include "core/foundation/GHooks.h"
#include "core/menus/GMenuCommandIDs.h"
#include "core/objects/GMessenger.h"
#include "core/pages/GPage.h"
#include "core/resources/GPreferences.h"
#include "tests/support/KelmoraTestSupport.h"

namespace
{
// What one activation sent, as text: "app 127", "id4 280", "new 197",
// "help 61", "iface 33", "h GDocument::UseEntireWindow", "app 414=0".
std::string Describe(const GDispatchedCommand& c)
{
    // A named handler takes precedence over the route, and its number is added only for an
    // interface, as in "h GMBLBrain::ActivateInterface 33". For other handlers the number is left
    // out, so a change to it would not show in these tests.
    if (!c.handler.empty())
    {
        std::string text = "h " + ConvertWideToUTF8(c.handler);
        if (c.route == GCommandRoute::kInterface)
            text += " " + std::to_string(c.number);
        return text;
    }
    std::string text;
    switch (c.route)
    {
    case GCommandRoute::kAppBrain:
        // Target 0 stands for the application object itself; another target is written with its
        // ID, so target 8 with number 164 reads "id8 164".
        text = c.target == 0 ? "app " : "id" + std::to_string(c.target) + " ";
        break;
    case GCommandRoute::kCoordinator:
        text = "id" + std::to_string(c.target) + " ";
        break;
    case GCommandRoute::kNewObject:
        text = "new ";
        break;
    case GCommandRoute::kHelpPage:
        text = "help ";
        break;
    default:
        text = "? ";
        break;
    }
    text += std::to_string(c.number);
    // The value is written only when one was set, which keeps "app 414=0" distinct from a plain
    // "app 414".
    if (c.hasValue)
        text += "=" + std::to_string(c.value);
    return text;
}

// Records dispatched commands as text for as long as it lives. There is one hook for the program,
// so two recorders must not overlap: the second replaces the first, and its end leaves no hook at
// all.
class DispatchRecorder
{
public:
    // Without an answer function the hook returns 1, which confirms a dialog. That is why DCAu is
    // expected to send "app 18" after its message box.
    explicit DispatchRecorder(std::function<int(const GDispatchedCommand&)> answer = nullptr)
    {
        // The hook keeps a pointer to this recorder, so the object must stay where it is until the
        // destructor has removed the hook.
        SetCommandDispatchHook([this, answer](const GDispatchedCommand& c) {
            sent.push_back(Describe(c));
            return answer ? answer(c) : 1;
        });
    }
    ~DispatchRecorder() { SetCommandDispatchHook(nullptr); }
    std::vector<std::string> sent;
};

// What each command sends, with an application object whose document has
// one page, nothing selected and the print dialog switched off.
const std::map<std::string, std::vector<std::string>> kExpected = {
    {"FOpN", {"app 127"}}, {"FSav", {"app 130"}}, {"FSas", {"app 131"}}, {"ImTI", {"app 153"}},
    {"ImVX", {"app 154"}}, {"ImTx", {"app 494"}}, {"ImCV", {"app 495"}}, {"ImDP", {"app 496"}},
    {"ImLO", {"app 129"}}, {"ExTx", {"app 155"}}, {"EGIS", {"app 156"}}, {"EGoo", {"app 157"}},
    {"ExCS", {"app 158"}}, {"PrOp", {"app 160"}}, {"fset", {"app 140"}}, {"Pref", {"app 139"}},
    {"Undo", {"app 564"}}, {"Redo", {"app 566"}}, {"ECut", {"app 13"}}, {"ECpy", {"app 14"}},
    {"EPst", {"app 15"}}, {"EClr", {"app 20"}}, {"Dele", {"app 21"}}, {"SAll", {"app 24"}},
    {"TxCo", {"app 31"}}, {"SelN", {"app 410"}}, {"SelP", {"app 411"}}, {"Strk", {"app 26"}},
    {"Rstr", {"app 27"}}, {"Coll", {"app 270"}}, {"ESIA", {"app 548"}}, {"EHIA", {"app 549"}},
    {"xCfg", {"app 324"}}, {"DSet", {"app 62"}}, {"MCol", {"app 63"}}, {"CCol", {"app 64"}},
    {"EMaC", {"app 612"}}, {"DelD", {"app 72"}}, {"RpDs", {"app 173"}}, {"RpLt", {"app 176"}},
    {"ExTg", {"app 214"}}, {"InTg", {"app 236"}}, {"TgTg", {"app 217"}}, {"Intg", {"app 218"}},
    {"Intc", {"app 219"}}, {"Stat", {"app 220"}}, {"LnFt", {"app 224"}}, {"CvFt", {"app 225"}},
    {"Modl", {"app 226"}}, {"Lgnd", {"app 223"}}, {"Zoom", {"app 237"}}, {"ZOut", {"app 238"}},
    {"AScl", {"app 241"}}, {"ASc0", {"app 242"}}, {"ASca", {"app 239"}}, {"AScg", {"app 239"}},
    {"GraM", {"app 363"}}, {"GMat", {"app 363"}}, {"GrOp", {"app 201"}}, {"HsOp", {"app 204"}},
    {"FFOp", {"app 205"}}, {"TbOp", {"app 379"}}, {"MvOp", {"app 378"}}, {"PcOp", {"app 377"}},
    {"DgOp", {"app 391"}}, {"TmOp", {"app 392"}}, {"GaOp", {"app 393"}}, {"AAOp", {"app 394"}},
    {"CoOp", {"app 381"}}, {"TxOp", {"app 380"}}, {"AnOp", {"app 382"}}, {"RcOp", {"app 376"}},
    {"OvOp", {"app 375"}}, {"HEOp", {"app 383"}}, {"HIOp", {"app 389"}}, {"HTOp", {"app 390"}},
    {"HSOp", {"app 388"}}, {"HFOp", {"app 386"}}, {"HCOp", {"app 387"}}, {"HLOp", {"app 384"}},
    {"HPOp", {"app 385"}}, {"HHOp", {"app 9"}}, {"PrPg", {"app 412"}}, {"NxPg", {"app 413"}},
    {"NwPg", {"app 415"}}, {"DlPg", {"app 416"}}, {"PgOp", {"app 417"}}, {"Link", {"app 418"}},
    {"Ylnk", {"app 419"}}, {"Unli", {"app 420"}}, {"Top_", {"app 421"}}, {"Left", {"app 422"}},
    {"Rght", {"app 423"}}, {"Botm", {"app 424"}}, {"CntH", {"app 425"}}, {"CntV", {"app 426"}},
    {"Acrs", {"app 427"}}, {"Down", {"app 428"}}, {"WdSm", {"app 429"}}, {"HtSm", {"app 430"}},
    {"MvFr", {"app 431"}}, {"MvFw", {"app 432"}}, {"MvBw", {"app 433"}}, {"MvBk", {"app 434"}},
    {"Lock", {"app 435"}}, {"Unlk", {"app 436"}}, {"DTRC", {"app 57"}}, {"DUNP", {"app 16"}},
    {"Stai", {"app 17"}}, {"DVX4", {"app 19"}}, {"ZQTe", {"app 625"}},
    {"SvRn", {"id4 280"}}, {"ClRn", {"id4 93"}}, {"Keep", {"id4 281"}}, {"ExCo", {"id4 319"}},
    {"EADS", {"id4 301"}}, {"ZERO", {"id4 362"}}, {"Read", {"id4 276"}}, {"ESwi", {"id4 406"}},
    {"OOTb", {"id4 361"}}, {"Heat", {"id4 360"}},
    {"AdWe", {"h GMBLBrain::ActivateInterface 33"}}, {"AdPe", {"h GMBLBrain::ActivateInterface 35"}},
    {"AdTm", {"h GMBLBrain::ActivateInterface 34"}}, {"AdTs", {"h GMBLBrain::ActivateInterface 32"}},
    {"AdZQ", {"h GMBLBrain::ActivateInterface 42"}}, {"AdGP", {"h GMBLBrain::ActivateInterface 38"}},
    {"AdOh", {"h GMBLBrain::ActivateInterface 36"}}, {"AdOo", {"h GMBLBrain::ActivateInterface 37"}},
    {"AdHN", {"h GMBLBrain::ActivateInterface 40"}}, {"AdTr", {"h GMBLBrain::ActivateInterface 41"}},
    {"Graf", {"new 197"}}, {"HstG", {"new 198"}}, {"FFTG", {"new 199"}}, {"StrG", {"new 200"}},
    {"Tabl", {"new 395"}}, {"Moov", {"new 400"}}, {"Pict", {"new 399"}}, {"Metr", {"new 402"}},
    {"Thrm", {"new 403"}}, {"Gage", {"new 407"}}, {"AMet", {"new 408"}}, {"Text", {"new 396"}},
    {"Anno", {"new 232"}}, {"Cons", {"new 227"}}, {"Rect", {"new 398"}}, {"Oval", {"new 397"}},
    {"HLPR", {"help 0"}}, {"HLHe", {"help 64"}}, {"HIHe", {"help 64"}}, {"HPHe", {"help 64"}},
    {"ArHe", {"help 64"}}, {"HTHe", {"help 64"}}, {"HlHe", {"help 64"}}, {"HCHe", {"help 64"}},
    {"HEHe", {"help 64"}}, {"HSHe", {"help 64"}}, {"TaHe", {"help 61"}}, {"PaHe", {"help 58"}},
    {"OvHe", {"help 57"}}, {"ReHe", {"help 59"}}, {"TeHe", {"help 62"}}, {"CoHe", {"help 63"}},
    {"PiHe", {"help 68"}}, {"DMHe", {"help 71"}}, {"TAHe", {"help 72"}}, {"MoHe", {"help 69"}},
    {"GaHe", {"help 122"}}, {"ThHe", {"help 120"}}, {"GCHe", {"help 52"}}, {"GHHe", {"help 54"}},
    {"GFHe", {"help 53"}}, {"DBHe", {"help 51"}}, {"AMHe", {"help 126"}},
    {"FNew", {"app 126"}}, {"Prin", {"app 137"}}, {"PrDt", {"app 162"}}, {"PrGr", {"app 163"}},
    {"TxBd", {"app 28"}}, {"TxIt", {"app 29"}}, {"TxUn", {"app 30"}},
    {"DBrw", {"id8 164"}}, {"Pred", {"app 472"}}, {"PagL", {"app 414=0"}},
    {"UEnW", {"h GDocument::UseEntireWindow"}}, {"FulS", {"h GMainWindow::OSToggleFullScreen"}},
    {"DFGS", {"h GPage::OnForceGraphSize"}}, {"ToLg", {"h ToggleLogFile"}},
    {"DCAu", {"h MessageBox", "app 18"}}, {"Auto", {"h GPage::OnAutoArrange"}},
    {"EDiA", {"h GMBLBrain::UserDisconnectSources"}},
    {"ZQBO", {"h GMBLBrevantaSource::OpenFileFromDevice"}}, {"ZQBA", {"h GMBLBrevantaSource::SaveFileToDevice"}},
    {"ZQBD", {"h GMBLBrevantaSource::DeleteFileOnDevice"}},
    {"ZQBI", {"h GMBLBrevantaSource::ImportFileFromDevice"}},
    {"StOf", {}}, {"StOn", {}}, {"DTS1", {}}, {"DJAW", {}},
};

// Run by the menu manager itself (toolkit dialogs and the quit).
const std::set<std::string> kMenuManagerSteps = {"Quit", "PgSe", "HAVX", "HATL"};

// Gives each test its own application object and switches the print dialog preference off, so that
// Prin sends its number directly unless a test asks for the dialog.
class DispatchTest : public ::testing::Test
{
protected:
    DispatchTest()
    {
        // The members are already built when this body runs, so the preferences are fetched with
        // the application object in place.
        fPrefs = GetAppPrefs();
        fSavedAlwaysShow = fPrefs->AlwaysShowDialog;
        fPrefs->AlwaysShowDialog = false;
    }
    // The body runs before the members are destroyed, so the preference is put back while the
    // application object still exists. Clearing the hook here also covers tests that set one
    // directly and leave early through a failed ASSERT.
    ~DispatchTest() override
    {
        fPrefs->AlwaysShowDialog = fSavedAlwaysShow;
        SetCommandDispatchHook(nullptr);
    }
    GDocument* Document() const { return fBrain.Get()->GetDocument(); }

    // Members are built in the order of declaration, so the top-level folder is set before the
    // application object is created and outlasts it on the way down.
    ScopedTopLevelFolder fTop{TestTopLevelFolder()};
    ScopedAppBrain fBrain;
    GPreferences* fPrefs = nullptr;
    bool fSavedAlwaysShow = true;
};
}   // namespace

TEST_F(DispatchTest, EveryCommandSendsWhatItsTableSays)
{
    // Walks the complete list of menu IDs and not just the table above, so an ID that starts to
    // send something without an entry in kExpected fails here.
    for (const MenuCommandID& id : GetMenuCommandIDs())
    {
        const std::string name = ConvertWideToUTF8(id);
        // A fresh recorder for each ID keeps one command's output out of the next comparison.
        DispatchRecorder recorder;
        const bool handled = DispatchMenuCommand(id, false);
        auto expected = kExpected.find(name);
        // An entry with an empty list differs from no entry: StOf must report that it was handled
        // although it sends nothing, while an ID missing from the table must report false.
        if (expected != kExpected.end())
        {
            EXPECT_TRUE(handled) << name;
            EXPECT_EQ(recorder.sent, expected->second) << name;
        }
        else
        {
            // Menus, dynamic families and items without an action, and the
            // steps the menu manager runs: nothing reaches the core.
            EXPECT_FALSE(handled) << name;
            EXPECT_TRUE(recorder.sent.empty()) << name;
        }
    }
}

TEST_F(DispatchTest, EveryDispatchedIdIsACommandIdAndTested)
{
    // Checks the tables in both directions. A dispatch row needs a fixed menu ID, must occur once
    // and must be listed in kExpected or kMenuManagerSteps; an entry in kExpected must in turn
    // have a row. Whoever adds a command has to extend both sides.
    std::set<std::string> rows;
    for (const GCommandRow& row : GetCommandDispatchRows())
    {
        const std::string name = ConvertWideToUTF8(row.id);
        EXPECT_TRUE(IsFixedMenuCommandID(row.id)) << name;
        // insert reports false in second when the name is already in the set, which is how a
        // duplicate row shows up.
        EXPECT_TRUE(rows.insert(name).second) << "twice: " << name;
        EXPECT_TRUE(kExpected.count(name) == 1 || kMenuManagerSteps.count(name) == 1) << name;
    }
    for (const auto& entry : kExpected)
        EXPECT_EQ(rows.count(entry.first), 1u) << entry.first;
}

TEST_F(DispatchTest, MatchingIsExact)
{
    DispatchRecorder recorder;
    // The IDs differ from real ones by case, by a space in front or behind, or by a missing or
    // added character. A lookup that trimmed, ignored case or compared only a prefix would accept
    // some of them.
    for (const wchar_t* id : {L"quit", L"FNew ", L"FNew1", L"fnew", L"coll", L"", L"FOp", L"FOpNN", L" FSav"})
        EXPECT_FALSE(DispatchMenuCommand(id, false)) << ConvertWideToUTF8(id);
    EXPECT_TRUE(recorder.sent.empty());
}

TEST_F(DispatchTest, TextStyleTogglesDoNothingWhileRefreshing)
{
    DispatchRecorder recorder;
    // The second argument marks a refresh. The command still counts as handled, but its number
    // must not go out, or merely updating the menu's check marks would change the text style.
    for (const wchar_t* id : {L"TxBd", L"TxIt", L"TxUn"})
        EXPECT_TRUE(DispatchMenuCommand(id, true));
    EXPECT_TRUE(recorder.sent.empty());
    // The same ID without the refresh flag does send, which shows that the flag held it back.
    DispatchMenuCommand(L"TxBd", false);
    EXPECT_EQ(recorder.sent, std::vector<std::string>({"app 28"}));
}

TEST_F(DispatchTest, NewDocumentHoldsQueuedMessagesUntilItExists)
{
    std::vector<bool> deliveryDuringSend;
    // The flag is sampled inside the hook, at the moment of sending; before and after the call it
    // is true, so only this shows that delivery was held.
    SetCommandDispatchHook([&](const GDispatchedCommand&) {
        deliveryDuringSend.push_back(gMessageDeliveryEnabled);
        return 1;
    });
    // Delivery has to be on at the start, or the last check could not tell a restored flag from
    // one that was never touched.
    ASSERT_TRUE(gMessageDeliveryEnabled);
    DispatchMenuCommand(L"FNew", false);
    // The single entry also proves that the command was sent exactly once.
    EXPECT_EQ(deliveryDuringSend, std::vector<bool>({false}));
    EXPECT_TRUE(gMessageDeliveryEnabled);
}

TEST_F(DispatchTest, PrintAsksTheOptionsDialogWhenThePreferenceSaysSo)
{
    // One run of a print command: how the preference stands, what the dialog returns, whether the
    // dialog changes the preference, and what must be sent as a result.
    struct Case
    {
        const wchar_t* id;
        bool alwaysShow;
        int dialogAnswer;        // 1 confirmed, 0 cancelled
        bool dialogTurnsItOff;   // the dialog switches the preference off
        std::vector<std::string> expected;
    };
    // The preference is looked at again after the dialog. For Prin, a confirmed dialog leads to
    // 136 while the preference is still on, but to 137 if the dialog has just switched it off. A
    // cancelled dialog sends nothing further. PrDt and PrGr keep their one number with or without
    // the dialog.
    const Case cases[] = {
        {L"Prin", true, 0, false, {"h GDocument::EditPrintOptions"}},
        {L"Prin", true, 1, false, {"h GDocument::EditPrintOptions", "app 136"}},
        {L"Prin", true, 1, true, {"h GDocument::EditPrintOptions", "app 137"}},
        {L"Prin", false, 1, false, {"app 137"}},
        {L"PrDt", true, 0, false, {"h GDocument::EditPrintOptions"}},
        {L"PrDt", true, 1, false, {"h GDocument::EditPrintOptions", "app 162"}},
        {L"PrGr", true, 0, false, {"h GDocument::EditPrintOptions"}},
        {L"PrGr", false, 1, false, {"app 163"}},
    };
    for (const Case& c : cases)
    {
        // Set again for each case, because the dialog in the third one leaves the preference off.
        fPrefs->AlwaysShowDialog = c.alwaysShow;
        GPreferences* prefs = fPrefs;
        // Plays the dialog: it may switch the preference off before it returns, as a user could,
        // and then gives the case's answer. Plain messages, which carry no handler name, get 0.
        DispatchRecorder recorder([&c, prefs](const GDispatchedCommand& sent) {
            if (sent.handler == L"GDocument::EditPrintOptions" && c.dialogTurnsItOff)
                prefs->AlwaysShowDialog = false;
            return sent.handler.empty() ? 0 : c.dialogAnswer;
        });
        DispatchMenuCommand(c.id, false);
        EXPECT_EQ(recorder.sent, c.expected) << ConvertWideToUTF8(c.id) << " " << c.alwaysShow << c.dialogAnswer;
    }
}

TEST_F(DispatchTest, GoToPageWrapsFromTheLastPageToTheFirst)
{
    // Real pages: the page commands reach the document (the add-page
    // dialog is confirmed).
    ScriptedDialogs dialogs({}, -5);
    EXPECT_TRUE(DispatchMenuCommand(L"NwPg", false));
    EXPECT_TRUE(DispatchMenuCommand(L"NwPg", false));
    // The document starts with one page, so two additions make three; the literal 3 in the checks
    // below depends on this.
    ASSERT_EQ(Document()->GetPageCount(), 3u);
    // Steps back from the end so that the first check can see an ordinary move forward as well as
    // the wrap.
    Document()->Message(kMsgPreviousPage, nullptr);
    const int32_t before = Document()->GetCurrentPageIndex();
    // Created only now, because the added pages had to reach the document; from here on the
    // commands are recorded.
    DispatchRecorder recorder;
    DispatchMenuCommand(L"PagL", false);
    // The expected page is worked out from the current one: from index 1 it is 2, and from index 2
    // it would be 0.
    EXPECT_EQ(recorder.sent, std::vector<std::string>({"app 414=" + std::to_string(before + 1 < 3 ? before + 1 : 0)}));
    recorder.sent.clear();
    // These messages go straight to the document and not through the dispatcher, so they move the
    // page without adding to the recorded list.
    while (Document()->GetCurrentPageIndex() + 1 < 3)
        Document()->Message(kMsgNextPage, nullptr);
    DispatchMenuCommand(L"PagL", false);
    EXPECT_EQ(recorder.sent, std::vector<std::string>({"app 414=0"}));
}

TEST_F(DispatchTest, PageCommandsReachTheDocumentAndGuardTheIndex)
{
    // No recorder is set in this test, so the commands act on the real document and the checks
    // read the page index and count it ends up with.
    ScriptedDialogs dialogs({}, -5);
    DispatchMenuCommand(L"NwPg", false);
    ASSERT_EQ(Document()->GetPageCount(), 2u);
    // A new page becomes the current one, so the index is 1 of two pages, and the next-page
    // command has nowhere to go.
    const int32_t last = Document()->GetCurrentPageIndex();
    ASSERT_EQ(last, 1);
    // Next on the last page and previous on the first stay inside the document.
    DispatchMenuCommand(L"NxPg", false);
    EXPECT_EQ(Document()->GetCurrentPageIndex(), 1);
    DispatchMenuCommand(L"PrPg", false);
    EXPECT_EQ(Document()->GetCurrentPageIndex(), 0);
    DispatchMenuCommand(L"PrPg", false);
    EXPECT_EQ(Document()->GetCurrentPageIndex(), 0);
    // Unlike NxPg, PagL wraps: from index 0 it goes to 1, and from 1 back to 0.
    DispatchMenuCommand(L"PagL", false);
    EXPECT_EQ(Document()->GetCurrentPageIndex(), 1);
    DispatchMenuCommand(L"PagL", false);
    EXPECT_EQ(Document()->GetCurrentPageIndex(), 0);
    DispatchMenuCommand(L"DlPg", false);
    EXPECT_EQ(Document()->GetPageCount(), 1u);
}

TEST_F(DispatchTest, HelpPagesOpenThroughTheBrowserSeam)
{
    std::vector<cppstring> opened;
    // The hook writes into a local vector, so it must be removed before the test returns.
    SetOpenURLHook([&](const cppstring& url) {
        opened.push_back(url);
        return 1;
    });
    DispatchMenuCommand(L"TaHe", false);
    DispatchMenuCommand(L"HSHe", false);
    DispatchMenuCommand(L"HLPR", false);
    // Removed ahead of the ASSERT, which can leave the test early; the fixture's destructor clears
    // only the command hook, not this one.
    SetOpenURLHook(nullptr);
    ASSERT_EQ(opened.size(), 3u);
    // Compares only the end, so whatever stands in front of the page name does not matter. The
    // size check comes first because the subtraction is unsigned and would wrap for a text shorter
    // than the ending.
    auto endsWith = [](const cppstring& text, const cppstring& end) {
        return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
    };
    // The order follows the three commands: TaHe, HSHe, then HLPR, whose number 0 leads to the
    // introduction page.
    EXPECT_TRUE(endsWith(opened[0], L"Table.html")) << opened[0];
    EXPECT_TRUE(endsWith(opened[1], L"HelperObjects.html")) << opened[1];
    EXPECT_TRUE(endsWith(opened[2], L"HelpIntro.html")) << opened[2];
}

TEST(DispatchWithoutApp, CommandsThatNeedTheDocumentDoNothing)
{
    ScopedTopLevelFolder top{TestTopLevelFolder()};
    // This test stands outside the fixture to run without an application object; one left over
    // from an earlier test would make the checks below meaningless.
    ASSERT_EQ(GetAppBrain(), nullptr);
    DispatchRecorder recorder;
    // The commands still report true: the result says that the ID is known, not that anything was
    // done.
    for (const wchar_t* id : {L"Pred", L"PagL", L"UEnW", L"FulS", L"DFGS", L"Auto", L"Graf", L"Text"})
        EXPECT_TRUE(DispatchMenuCommand(id, false));
    EXPECT_TRUE(recorder.sent.empty());
    // The rest still send their numbers; the core answers -1 without the
    // application object.
    SetCommandDispatchHook(nullptr);
    // With the hook gone these calls run into the core itself. They must come back without an
    // application object and still count as handled, whatever the core answers.
    EXPECT_TRUE(DispatchMenuCommand(L"FOpN", false));
    EXPECT_TRUE(DispatchMenuCommand(L"SvRn", false));
    EXPECT_TRUE(DispatchMenuCommand(L"Graf", false));
}
