// The Document element as it is written: the order of its children, the
// header's texts, and numbers with "." whatever the user's locale.
#include "tests/docformat/DocFormatTestSupport.h"

#include "core/foundation/GAssert.h"
#include "core/dialogs/GReplayWindow.h"

namespace
{
// Adds nothing to the base fixture; it only gives these tests their suite name. Each test sets
// fields of the fixture's document, turns it into text with Write() or a saved file, and compares
// whole lines or the sequence of tags with what it expects.
class Layout : public DocFormatTest
{
};

// Every child of Document in writing order, for a document with the given
// pages, data sets, user parameters, fit equations and replay window.
std::vector<std::string> ExpectedTags(size_t pages, size_t dataSets, size_t parameters, size_t customFits,
                                      bool replayWindow)
{
    // These tags come once each, whatever the document holds. The caller compares the whole
    // vector, so a header tag that is added, dropped or moved in the writer has to be changed here
    // at the same place.
    std::vector<std::string> tags = {"FileCoherence",
                                     "Version",
                                     "charset",
                                     "ApplicationBuildDateTime",
                                     "Copyright",
                                     "FileName",
                                     "FileIDString",
                                     "CreatorOS",
                                     "CreatorApp",
                                     "AbsoluteVersion",
                                     "Radians",
                                     "NumDerivativePoints",
                                     "NumSmoothingPoints",
                                     "ShowZeroOnToolbar",
                                     "ShowGraphMatchOnToolbar",
                                     "GraphMatchUseConstant",
                                     "GraphMatchUseLinear",
                                     "GraphMatchUseQuadratic",
                                     "GraphMatchNumSections",
                                     "Stationery",
                                     "CreationDateTime",
                                     "ModifiedDateTime",
                                     "PageBounds",
                                     "ScreenResolution",
                                     "MathType",
                                     "AllowOptionsDialogs",
                                     "AllowAutoCurveFit"};
    // An equation and its description alternate: two fits give CustomCurveFit,
    // CustomCurveFitDescription, CustomCurveFit, CustomCurveFitDescription, not two runs of equal
    // tags.
    for (size_t i = 0; i < customFits; ++i)
    {
        tags.push_back("CustomCurveFit");
        tags.push_back("CustomCurveFitDescription");
    }
    // The replay tags are left out altogether when there is no window, so SensorConflictEnabled
    // then directly follows the fits or, without fits, AllowAutoCurveFit.
    if (replayWindow)
        for (const char* tag : {"ReplayWindowPosition", "ReplayWindowSpeed", "ReplayWindowRepeat"})
            tags.push_back(tag);
    tags.push_back("SensorConflictEnabled");
    // The six tags stay together for each parameter, so two parameters give twelve tags, with the
    // second MathConstantValue after the first MathConstantName.
    for (size_t i = 0; i < parameters; ++i)
        for (const char* tag : {"MathConstantValue", "MathConstantNumPlaces", "MathConstantIncrement",
                                "MathConstantEditable", "MathConstantUnits", "MathConstantName"})
            tags.push_back(tag);
    // A count of zero inserts nothing, so a document without pages or data sets needs no case of
    // its own.
    tags.insert(tags.end(), pages, "Page");
    tags.push_back("CurrentPageIndex");
    tags.insert(tags.end(), dataSets, "DataSet");
    tags.push_back("DataSourceServer");
    tags.push_back("MBLBrain");
    // The same tag as the first one: it encloses all the other children.
    tags.push_back("FileCoherence");
    return tags;
}
}   // namespace

TEST_F(Layout, ChildrenComeInTheirOrder)
{
    // Tops up to two pages, whatever number the fixture starts with, to match the count given to
    // ExpectedTags below.
    while (fDocument->GetPageCount() < 2)
        AddPage();
    for (const wchar_t* name : {L"Run 1", L"Run 2", L"Run 3"})
        AddColumn(AddDataSet(name), L"Time", {0, 1});
    // One entry in each list: the two are written as pairs and must have equal lengths.
    fDocument->CustomCurveFit = {L"A*x+B"};
    fDocument->CustomCurveFitDescription = {L"line"};
    GUserParameter mass;
    mass.Name = L"mass";
    fDocument->UserParameters.push_back(mass);

    const cppstring text = Write();
    // Asked of the running fixture rather than assumed, as is the number of parameters, which may
    // include some that were there before "mass".
    const bool replay = fBrain.Get()->GetReplayWindow() != nullptr;
    EXPECT_EQ(TopLevelTags(text), ExpectedTags(2, 3, fDocument->UserParameters.size(), 1, replay));
    const std::vector<cppstring> lines = Lines(text);
    // Has to stop the test on failure: front(), back() and lines[1] need the lines to exist, and
    // size() - 2 would wrap round to a huge index for fewer than two.
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines.front(), L"<Document>");
    EXPECT_EQ(lines.back(), L"</Document>");
    EXPECT_EQ(lines[1], L"  <FileCoherence>1</FileCoherence>");
    EXPECT_EQ(lines[lines.size() - 2], L"  <FileCoherence>1</FileCoherence>");
    // No declaration line before the element.
    EXPECT_EQ(text.compare(0, 10, L"<Document>"), 0);
}

TEST_F(Layout, HeaderTexts)
{
    fDocument->FileName = L"Pendulum.cmbl";
    fDocument->CreationDateTime = L"03/04/21 9:05";
    fDocument->NumDerivativePoints = 9;
    fDocument->NumSmoothingPoints = 15;
    fDocument->ShowZeroOnToolbar = true;
    fDocument->GraphMatchNumSections = 5;
    fDocument->Stationery = true;
    fDocument->MathType = 2;
    fDocument->AllowAutoCurveFit = false;
    fDocument->SensorConflictEnabled = false;
    SetUseRadians(false);
    fDocument->GetCurrentPage()->SetXBounds(GRealRect(0, 0, 11, 8.5));
    // ScreenResolution is written from this global, so a fixed rectangle makes the expected line
    // the same on every machine.
    gScreenPixelRect = GIntRect(0, 0, 1600, 900);

    const cppstring text = Write();
    // A tag to look up and the complete line expected for it, with its indentation of two spaces.
    // The line is an owned string because some are put together at run time.
    struct Case
    {
        const wchar_t* tag;
        cppstring line;
    };
    const Case cases[] = {
        {L"Version", L"  <Version>" + GetAppPrefs()->ApplicationVersion + L"</Version>"},
        {L"charset", L"  <charset>" + S(L"IDSX_UNICODE_FILE_ENCODING") + L"</charset>"},
        {L"FileName", L"  <FileName>Pendulum.cmbl</FileName>"},
        {L"FileIDString", L"  <FileIDString>" + fDocument->FileIDString + L"</FileIDString>"},
        {L"CreatorOS", L"  <CreatorOS></CreatorOS>"},
        {L"CreatorApp", L"  <CreatorApp>2</CreatorApp>"},
        {L"AbsoluteVersion", L"  <AbsoluteVersion>" + S(L"IDSX_ABSOLUTE_FILE_VERSION") + L"</AbsoluteVersion>"},
        {L"Radians", L"  <Radians>0</Radians>"},
        {L"NumDerivativePoints", L"  <NumDerivativePoints>9</NumDerivativePoints>"},
        {L"NumSmoothingPoints", L"  <NumSmoothingPoints>15</NumSmoothingPoints>"},
        {L"ShowZeroOnToolbar", L"  <ShowZeroOnToolbar>1</ShowZeroOnToolbar>"},
        {L"GraphMatchNumSections", L"  <GraphMatchNumSections>5</GraphMatchNumSections>"},
        {L"Stationery", L"  <Stationery>1</Stationery>"},
        {L"CreationDateTime", L"  <CreationDateTime>03/04/21 9:05</CreationDateTime>"},
        {L"ModifiedDateTime", L"  <ModifiedDateTime>" + OSGetDateTimeText() + L"</ModifiedDateTime>"},
        {L"PageBounds", L"  <PageBounds>0 0 11 8.5</PageBounds>"},
        {L"ScreenResolution", L"  <ScreenResolution>0 0 1600 900</ScreenResolution>"},
        {L"MathType", L"  <MathType>2</MathType>"},
        {L"AllowOptionsDialogs", L"  <AllowOptionsDialogs>1</AllowOptionsDialogs>"},
        {L"AllowAutoCurveFit", L"  <AllowAutoCurveFit>0</AllowAutoCurveFit>"},
        {L"SensorConflictEnabled", L"  <SensorConflictEnabled>0</SensorConflictEnabled>"},
        {L"CurrentPageIndex", L"  <CurrentPageIndex>0</CurrentPageIndex>"},
    };
    // One loop checks all the tags, so the message names the one that failed; the others are still
    // checked.
    for (const Case& c : cases)
        EXPECT_EQ(TopLevelLine(text, c.tag), c.line) << ConvertWideToUTF8(c.tag);
}

TEST_F(Layout, ADocumentReadFromAnOlderFileIsWrittenInTheCurrentForm)
{
    // What is written has the running program's form, so a later read must
    // not convert it again.
    fDocument->AbsoluteVersion = L"0";
    EXPECT_EQ(TopLevelLine(Write(), L"AbsoluteVersion"),
              L"  <AbsoluteVersion>" + S(L"IDSX_ABSOLUTE_FILE_VERSION") + L"</AbsoluteVersion>");
}

TEST_F(Layout, TextsThatWouldEndTheirElementComeBack)
{
    fDocument->CustomCurveFit = {L"A*x+B"};
    // Holds its own end tag, an ampersand and angle brackets. Written without escaping, the
    // element would end right after "fits ".
    fDocument->CustomCurveFitDescription = {L"fits </CustomCurveFitDescription> & <more>"};
    const cppstring text = Write();
    // Emptied before reading, so that the description found below comes from the text and not from
    // the document that was written.
    Empty();
    ReadText(text);
    ASSERT_EQ(fDocument->CustomCurveFitDescription.size(), 1u);
    EXPECT_EQ(fDocument->CustomCurveFitDescription[0], L"fits </CustomCurveFitDescription> & <more>");
    EXPECT_TRUE(fDocument->ParseOK);
}

TEST_F(Layout, UnequalFitListsEndTheProgram)
{
    // Turns the end of the program into a ProcessExit exception, and has to exist before Write()
    // for EXPECT_THROW to catch it.
    ThrowingProcessExit exits;
    fDocument->CustomCurveFit = {L"A*x+B", L"A*x^2"};
    fDocument->CustomCurveFitDescription = {L"line"};
    EXPECT_THROW(Write(), ProcessExit);
    ResetAssertStateForTesting();
    // Both lists are emptied so that they match again: with two equations and one description,
    // another write of this document would end the program too.
    fDocument->CustomCurveFit.clear();
    fDocument->CustomCurveFitDescription.clear();
}

TEST_F(Layout, SavedNumbersUseAPointUnderACommaLocaleWhichComesBackAfterwards)
{
    GetAppPrefs()->SetNumberLocale(CommaLocale());
    // The checks below prove nothing unless the comma is really in force at the time of saving.
    ASSERT_EQ(GetAppPrefs()->DecimalSeparator, L',');
    fDocument->GetCurrentPage()->SetXBounds(GRealRect(0.25, 0, 10.75, 8.5));
    GUserParameter g;
    g.Name = L"g";
    g.Value = 9.81;
    g.Increment = 0.5;
    fDocument->UserParameters.push_back(g);
    AddColumn(AddDataSet(L"Run 1"), L"Position", {1.5, -2.25});

    const std::string path = fFiles.Path() + "comma.cmbl";
    ASSERT_TRUE(SaveTo(path));
    const cppstring text = ReadDocumentFile(path);
    EXPECT_EQ(TopLevelLine(text, L"PageBounds"), L"  <PageBounds>0.25 0 10.75 8.5</PageBounds>");
    // Parameters keep twelve decimals, so 9.81 gets its trailing zeros, while the page bounds
    // above drop theirs.
    EXPECT_NE(text.find(L"<MathConstantValue>9.810000000000</MathConstantValue>"), cppstring::npos);
    EXPECT_NE(text.find(L"<MathConstantIncrement>0.500000000000</MathConstantIncrement>"), cppstring::npos);
    // Column values stand one to a line without indentation. The line breaks in the pattern keep
    // 1.5 from matching the end of a longer number such as 11.5.
    EXPECT_NE(text.find(L"\n1.5\n-2.25\n"), cppstring::npos);
    EXPECT_EQ(text.find(L"9,81"), cppstring::npos);
    EXPECT_EQ(text.find(L"1,5"), cppstring::npos);
    // Saving must leave the user's separator as it was, both in the preferences and in the text
    // shown for a number.
    EXPECT_EQ(GetAppPrefs()->DecimalSeparator, L',');
    EXPECT_EQ(ConvertRealToDisplayString(1.5, 1, true), L"1,5");
}

TEST_F(Layout, NumbersFollowTheFilePrecision)
{
    AddColumn(AddDataSet(L"Run 1"), L"X", {1.0 / 3.0});
    // Two thirds shows that the last of the twelve digits is rounded: cutting it off would give
    // 0.666666666666.
    fDocument->GetCurrentPage()->SetXBounds(GRealRect(0, 0, 2.0 / 3.0, 1));
    const std::string path = fFiles.Path() + "precision.cmbl";
    ASSERT_TRUE(SaveTo(path));
    const cppstring text = ReadDocumentFile(path);
    // The line breaks on both sides make the match exact: a thirteenth digit would fail it.
    EXPECT_NE(text.find(L"\n0.333333333333\n"), cppstring::npos);
    EXPECT_EQ(TopLevelLine(text, L"PageBounds"), L"  <PageBounds>0 0 0.666666666667 1</PageBounds>");
}

TEST_F(Layout, TheReplayWindowIsWrittenWhenThereIsOne)
{
    GReplayWindow* replay = fBrain.Get()->GetReplayWindow();
    ASSERT_NE(replay, nullptr);
    replay->SetWindowPosition(GIntRect(10, 20, 310, 220));
    replay->Show();
    replay->SetSpeed(2.5);
    replay->SetRepeat(true);
    const cppstring text = Write();
    // The rectangle's four numbers come in the order they were set, and the speed stands at the
    // end as well as in its own tag below.
    EXPECT_EQ(TopLevelLine(text, L"ReplayWindowPosition"),
              L"  <ReplayWindowPosition>1 10 20 310 220 2.5</ReplayWindowPosition>");
    EXPECT_EQ(TopLevelLine(text, L"ReplayWindowSpeed"), L"  <ReplayWindowSpeed>2.5</ReplayWindowSpeed>");
    EXPECT_EQ(TopLevelLine(text, L"ReplayWindowRepeat"), L"  <ReplayWindowRepeat>1</ReplayWindowRepeat>");

    // Without a main-window object there is no replay window and no tag.
    fBrain.Get()->SetOwnedObjectForTesting(kStdTypeMainWindow, nullptr);
    const cppstring without = Write();
    // The pattern has no closing bracket, so it rules out all three replay tags at once.
    EXPECT_EQ(without.find(L"<ReplayWindow"), cppstring::npos);
    // Pages and parameters are counted from the document, as this test adds none; the zeros stand
    // for its data sets and fits.
    EXPECT_EQ(TopLevelTags(without), ExpectedTags(fDocument->GetPageCount(), 0, fDocument->UserParameters.size(), 0,
                                                  false));
}
