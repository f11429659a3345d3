// The Document element read back: what each tag does, the clamps, the user
// parameters through the pending record, the replay window, and tags that
// are passed over.
#include "tests/docformat/DocFormatTestSupport.h"

#include "core/collection/GMBLBrain.h"
#include "core/dialogs/GReplayWindow.h"

namespace
{
// Fixture for tests that read hand-written element text. The helpers build the markup as plain
// strings, ReadBody parses it into fDocument, and the tests then compare the members of fDocument.
// A test that needs something in the document before the read calls Empty and ReadText itself,
// because ReadBody empties the document first.
class Reading : public DocFormatTest
{
protected:
    // Reads a Document element with the body into the emptied document.
    void ReadBody(const cppstring& body)
    {
        Empty();
        ReadText(L"<Document>\n" + body + L"</Document>\n");
    }
    // The content goes in as it stands, without escaping. A caller can therefore nest an element,
    // as NoSuchTag does with <Inner>, and has to write special characters as references itself,
    // such as &#178;.
    static cppstring Tag(const cppstring& name, const cppstring& content)
    {
        return L"<" + name + L">" + content + L"</" + name + L">\n";
    }
    // Six tags of one user parameter; an empty text leaves its tag out.
    static cppstring Parameter(const cppstring& value, const cppstring& places, const cppstring& increment,
                               const cppstring& editable, const cppstring& units, const cppstring& name)
    {
        cppstring text;
        // The name comes last on purpose: the fields ahead of it are the ones expected on the
        // parameter of that name. With the name first, the values would belong to the next
        // parameter.
        const std::pair<const wchar_t*, cppstring> tags[] = {
            {L"MathConstantValue", value},         {L"MathConstantNumPlaces", places},
            {L"MathConstantIncrement", increment}, {L"MathConstantEditable", editable},
            {L"MathConstantUnits", units},         {L"MathConstantName", name}};
        // An empty string cannot ask for an empty tag, only for none. Parameter(L"2", L"", L"",
        // L"", L"", L"second") yields just the value tag and the name tag.
        for (const auto& tag : tags)
            if (!tag.second.empty())
                text += Tag(tag.first, tag.second);
        return text;
    }
    // Gives null when the name is unknown. The pointer goes into the UserParameters vector, so it
    // must not be used after another read or anything else that changes that vector.
    const GUserParameter* Find(const cppstring& name) const
    {
        const int32_t index = fDocument->GetUserParameterIndex(name);
        return index < 0 ? nullptr : &fDocument->UserParameters[size_t(index)];
    }
};
}   // namespace

TEST_F(Reading, PointCountsAreClamped)
{
    struct Case
    {
        const wchar_t* content;
        int32_t expected;
    };
    // The range is 3 to 97, both ends included: 1 and -5 rise to 3, 200 drops to 97, and 8 passes
    // unchanged. Text that is no number, x, also ends at 3.
    const Case cases[] = {{L"1", 3}, {L"200", 97}, {L"8", 8}, {L"3", 3}, {L"97", 97}, {L"x", 3}, {L"-5", 3}};
    for (const Case& c : cases)
    {
        ReadBody(Tag(L"NumDerivativePoints", c.content) + Tag(L"NumSmoothingPoints", c.content));
        EXPECT_EQ(fDocument->NumDerivativePoints, c.expected) << ConvertWideToUTF8(c.content);
        EXPECT_EQ(fDocument->NumSmoothingPoints, c.expected) << ConvertWideToUTF8(c.content);
    }
}

TEST_F(Reading, AFlagIsSetOnlyByTheInteger1)
{
    struct Flag
    {
        const wchar_t* tag;
        // A pointer to member lets one loop set and check each flag of the table, so a new flag
        // needs only a new row.
        bool GDocument::*member;
    };
    const Flag flags[] = {{L"ShowGraphMatchOnToolbar", &GDocument::ShowGraphMatchOnToolbar},
                          {L"GraphMatchUseConstant", &GDocument::GraphMatchUseConstant},
                          {L"GraphMatchUseLinear", &GDocument::GraphMatchUseLinear},
                          {L"GraphMatchUseQuadratic", &GDocument::GraphMatchUseQuadratic},
                          {L"Stationery", &GDocument::Stationery},
                          {L"AllowOptionsDialogs", &GDocument::AllowOptionsDialogs},
                          {L"AllowAutoCurveFit", &GDocument::AllowAutoCurveFit},
                          {L"SensorConflictEnabled", &GDocument::SensorConflictEnabled},
                          {L"ShowZeroOnToolbar", &GDocument::ShowZeroOnToolbar}};
    // The content is judged as a number, so 01 counts as 1. Being non-zero is not enough: 2 gives
    // false, and so do empty text and words.
    const std::pair<const wchar_t*, bool> contents[] = {{L"1", true},  {L"01", true}, {L"0", false},
                                                        {L"2", false}, {L"", false},  {L"yes", false}};
    for (const Flag& flag : flags)
        for (const auto& content : contents)
        {
            // Starting from the opposite value means a tag that was ignored cannot pass. For
            // content 2 the flag is first true and has to become false.
            fDocument->*flag.member = !content.second;
            ReadBody(Tag(flag.tag, content.first));
            EXPECT_EQ(fDocument->*flag.member, content.second)
                << ConvertWideToUTF8(flag.tag) << " " << ConvertWideToUTF8(content.first);
        }
}

TEST_F(Reading, HeaderValues)
{
    // Set beforehand so that the false expected further down is a change and not the starting
    // value.
    fDocument->ZeroButtonTurnedOn = true;
    ReadBody(Tag(L"Version", L"1.2.3") + Tag(L"ApplicationBuildDateTime", L"Mar  4 2021 09:05:00") +
             Tag(L"FileIDString", L"id-42") + Tag(L"CreatorOS", L"") + Tag(L"CreatorApp", L"2") +
             Tag(L"AbsoluteVersion", L"0") + Tag(L"GraphMatchNumSections", L"6") + Tag(L"MathType", L"3") +
             Tag(L"CreationDateTime", L"01/02/20 8:15") + Tag(L"ShowZeroOnToolbar", L"1") +
             Tag(L"PageBounds", L"0.5 0.25 10.5 8") + Tag(L"ScreenResolution", L"0 0 1280 1024"));
    EXPECT_EQ(fDocument->Version, L"1.2.3");
    EXPECT_EQ(fDocument->ApplicationBuildDateTime, L"Mar  4 2021 09:05:00");
    EXPECT_EQ(fDocument->FileIDString, L"id-42");
    // An empty number tag counts as 0.
    EXPECT_EQ(fDocument->CreatorOS, 0);
    EXPECT_EQ(fDocument->CreatorApp, 2);
    // This value stays text, unlike CreatorApp above, which becomes a number.
    EXPECT_EQ(fDocument->AbsoluteVersion, L"0");
    EXPECT_EQ(fDocument->GraphMatchNumSections, 6);
    EXPECT_EQ(fDocument->MathType, 3u);
    EXPECT_EQ(fDocument->CreationDateTime, L"01/02/20 8:15");
    EXPECT_TRUE(fDocument->ShowZeroOnToolbar);
    EXPECT_FALSE(fDocument->ZeroButtonTurnedOn);
    // The four numbers stand in the order of the rectangle's constructor: left, top, right,
    // bottom.
    EXPECT_EQ(fDocument->PageBounds, GRealRect(0.5, 0.25, 10.5, 8));
    EXPECT_EQ(fDocument->ScreenResolution, GIntRect(0, 0, 1280, 1024));
}

TEST_F(Reading, PageBoundsWithoutFourNumbersAreLeftAsTheyWere)
{
    // Too few numbers, a word among them, nothing at all, and nan, which C number parsing would
    // accept but which does not count as a number here. The rectangle is taken whole or not at
    // all, so the leading 1 and 2 must not get into it.
    for (const wchar_t* content : {L"1 2 3", L"1 2 x 4", L"", L"1 2 nan 4"})
    {
        fDocument->PageBounds = GRealRect(0, 0, 11, 8.5);
        ReadBody(Tag(L"PageBounds", content));
        EXPECT_EQ(fDocument->PageBounds, GRealRect(0, 0, 11, 8.5)) << ConvertWideToUTF8(content);
    }
}

TEST_F(Reading, TheAngleUnitOfTheFileIsTheProcesssOwn)
{
    // Both values are read in turn because the unit is shared by the process and may hold either
    // one beforehand. A read that did nothing would fail one of the two checks.
    ReadBody(Tag(L"Radians", L"0"));
    EXPECT_FALSE(GetUseRadians());
    ReadBody(Tag(L"Radians", L"1"));
    EXPECT_TRUE(GetUseRadians());
}

TEST_F(Reading, EachCoherenceMarkInvertsTheParseFlag)
{
    // One mark turns true into false; two turn it to false and back to true. The second read gives
    // true only if the flag starts as true again, and not as the false left by the first.
    ReadBody(Tag(L"FileCoherence", L"1") + Tag(L"Version", L"9"));
    EXPECT_FALSE(fDocument->ParseOK);
    ReadBody(Tag(L"FileCoherence", L"1") + Tag(L"FileCoherence", L"1"));
    EXPECT_TRUE(fDocument->ParseOK);
}

TEST_F(Reading, FitDescriptionsPairWithTheirEquation)
{
    // The description before any equation is dropped, "line" goes to A*x+B, and "second" is
    // dropped because that equation already has one. A*x^2 gets an empty description, so both
    // lists keep the same length and one index serves for both.
    ReadBody(Tag(L"CustomCurveFitDescription", L"orphan") + Tag(L"CustomCurveFit", L"A*x+B") +
             Tag(L"CustomCurveFitDescription", L"line") + Tag(L"CustomCurveFitDescription", L"second") +
             Tag(L"CustomCurveFit", L"A*x^2"));
    EXPECT_EQ(fDocument->CustomCurveFit, (std::vector<cppstring>{L"A*x+B", L"A*x^2"}));
    EXPECT_EQ(fDocument->CustomCurveFitDescription, (std::vector<cppstring>{L"line", L""}));
}

TEST_F(Reading, UserParametersComeFromTheirTags)
{
    // The reference &#178; is the superscript two, U+00B2, so the units are expected as the
    // decoded character.
    ReadBody(Parameter(L"9.81", L"2", L"0.5", L"0", L"m/s&#178;", L"g") +
             Parameter(L"1.5", L"4", L"0.1", L"1", L"kg", L"mass"));
    const GUserParameter* g = Find(L"g");
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->Value, 9.81);
    EXPECT_EQ(g->NumPlaces, 2);
    EXPECT_EQ(g->Increment, 0.5);
    EXPECT_FALSE(g->Editable);
    EXPECT_EQ(g->Units, L"m/s\u00B2");
    EXPECT_EQ(g->CustomName, 1);
    const GUserParameter* mass = Find(L"mass");
    ASSERT_NE(mass, nullptr);
    EXPECT_TRUE(mass->Editable);
    EXPECT_EQ(mass->Units, L"kg");
}

TEST_F(Reading, AParameterNameThatIsTakenKeepsTheFirst)
{
    ReadBody(Parameter(L"1", L"3", L"1", L"1", L"", L"k") + Parameter(L"2", L"3", L"1", L"1", L"", L"k"));
    ASSERT_NE(Find(L"k"), nullptr);
    EXPECT_EQ(Find(L"k")->Value, 1.0);

    // The pi of the file meets the pi the document already has.
    Empty();
    // The document's own pi has to be there before the file is read, hence Empty and ReadText in
    // place of ReadBody, which would empty the document after this call.
    fDocument->EnsurePiParameter();
    const size_t before = fDocument->UserParameters.size();
    ReadText(L"<Document>\n" + Parameter(L"3", L"1", L"1", L"1", L"", S(L"IDSX_PI")) + L"</Document>\n");
    EXPECT_EQ(fDocument->UserParameters.size(), before);
    EXPECT_NE(Find(S(L"IDSX_PI"))->Value, 3.0);
}

TEST_F(Reading, AFieldLeftOutKeepsThePreviousParametersValueOnlyWithinTheFile)
{
    // The second parameter has only a value and a name. Its 5 places, increment 0.25, locked state
    // and unit N are what the first one left behind.
    ReadBody(Parameter(L"1", L"5", L"0.25", L"0", L"N", L"first") + Parameter(L"2", L"", L"", L"", L"", L"second"));
    const GUserParameter* second = Find(L"second");
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->Value, 2.0);
    EXPECT_EQ(second->NumPlaces, 5);
    EXPECT_EQ(second->Increment, 0.25);
    EXPECT_FALSE(second->Editable);
    EXPECT_EQ(second->Units, L"N");

    // The next file starts from the defaults.
    ReadBody(Parameter(L"3", L"", L"", L"", L"", L"third"));
    // Expected are 3 places, increment 1, editable and no units. Nothing of the 5, 0.25 and N from
    // the previous file may show up here.
    const GUserParameter* third = Find(L"third");
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(third->NumPlaces, 3);
    EXPECT_EQ(third->Increment, 1.0);
    EXPECT_TRUE(third->Editable);
    EXPECT_EQ(third->Units, L"");
}

TEST_F(Reading, TheOneTagFormOfAParameter)
{
    // The single tag holds value, places, increment, editable and name, separated by any number of
    // spaces; the word after the name is dropped. It has no place for units, so V comes from the
    // separate units tag ahead of it, the only tag this Parameter call writes.
    ReadBody(Parameter(L"", L"", L"", L"", L"V", L"") + Tag(L"MathConstant", L" 4.5  2 0.5 0 volts extra"));
    const GUserParameter* volts = Find(L"volts");
    ASSERT_NE(volts, nullptr);
    EXPECT_EQ(volts->Value, 4.5);
    EXPECT_EQ(volts->NumPlaces, 2);
    EXPECT_EQ(volts->Increment, 0.5);
    EXPECT_FALSE(volts->Editable);
    EXPECT_EQ(volts->Units, L"V");
}

TEST_F(Reading, DecimalPlacesFromAFileAreBounded)
{
    // Both numbers fit in 32 bits, so the bounds 0 and 15 are what changes them: 2000000000
    // becomes 15 and -4 becomes 0.
    ReadBody(Parameter(L"1", L"2000000000", L"1", L"1", L"", L"wide") +
             Parameter(L"1", L"-4", L"1", L"1", L"", L"narrow"));
    EXPECT_EQ(Find(L"wide")->NumPlaces, 15);
    EXPECT_EQ(Find(L"narrow")->NumPlaces, 0);
}

TEST_F(Reading, TagsWrittenButNotReadArePassedOver)
{
    // The tag for this value is the last in the body. Finding "after" in it proves that reading
    // went on past the skipped tags, including the one with an element nested inside.
    fDocument->CreationDateTime = L"before";
    // Has to exist before the read, since the trace line is written while the tags are parsed.
    TraceCapture trace;
    ReadBody(Tag(L"Copyright", L"c") + Tag(L"FileName", L"x.cmbl") + Tag(L"ModifiedDateTime", L"now") +
             Tag(L"CurrentPageIndex", L"7") + Tag(L"NoSuchTag", L"<Inner>1</Inner>") +
             Tag(L"CreationDateTime", L"after"));
    EXPECT_EQ(fDocument->CreationDateTime, L"after");
    EXPECT_NE(fDocument->FileName, L"x.cmbl");
    EXPECT_NE(trace.Text().find(L"Ignoring tag"), cppstring::npos);
    EXPECT_TRUE(fDocument->ParseOK);
}

TEST_F(Reading, PagesAreAppendedAfterThoseThereAre)
{
    // The page must be there before the read, so the document is emptied by hand here. One page
    // plus two from the file makes three, and the ID shows that the old page is still the first.
    Empty();
    AddPage();
    const uint32_t first = fDocument->GetPageAt(0)->GetID();
    ReadText(L"<Document>\n<Page>\n</Page>\n<Page>\n</Page>\n</Document>\n");
    ASSERT_EQ(fDocument->GetPageCount(), 3u);
    EXPECT_EQ(fDocument->GetPageAt(0)->GetID(), first);
}

TEST_F(Reading, TheCoordinatorsElementIsPassedOverWithoutACoordinator)
{
    // With no object to take the element, its whole content has to be skipped up to the end tag.
    // The Version that follows shows that reading picks up again at the right place.
    fBrain.Get()->SetOwnedObjectForTesting(kStdTypeMBLBrain, nullptr);
    ReadBody(L"<MBLBrain>\n<Version>inside</Version>\n</MBLBrain>\n" + Tag(L"Version", L"after"));
    EXPECT_EQ(fDocument->Version, L"after");
}

TEST_F(Reading, ReplayTagsWithoutAReplayWindowHaveNoEffect)
{
    fBrain.Get()->SetOwnedObjectForTesting(kStdTypeMainWindow, nullptr);
    ASSERT_EQ(fBrain.Get()->GetReplayWindow(), nullptr);
    TraceCapture trace;
    ReadBody(Tag(L"ReplayWindowPosition", L"1 100 100 400 300 2") + Tag(L"ReplayWindowSpeed", L"2") +
             Tag(L"ReplayWindowRepeat", L"1") + Tag(L"Version", L"after"));
    EXPECT_EQ(fDocument->Version, L"after");
    // The replay tags are known ones even when there is no window to apply them to, so they must
    // not be reported like unknown tags.
    EXPECT_EQ(trace.Text().find(L"Ignoring tag"), cppstring::npos);
}

TEST_F(Reading, TheReplayWindowKeepsItsSizeAndMovesInProportionToTheScreen)
{
    GReplayWindow* replay = fBrain.Get()->GetReplayWindow();
    ASSERT_NE(replay, nullptr);
    struct Case
    {
        const wchar_t* fileScreen;   // empty: none read
        GIntRect currentScreen;
        int32_t left;
        int32_t top;
    };
    // Each coordinate is scaled by current screen size over file screen size: 100 * 640 / 1280 =
    // 50 and 80 * 512 / 1024 = 40. With no file screen, or one of zero width, there is no ratio
    // and the position is used as it stands, on both axes.
    const Case cases[] = {{L"", GIntRect(0, 0, 640, 512), 100, 80},
                          {L"0 0 1280 1024", GIntRect(0, 0, 640, 512), 50, 40},
                          {L"0 0 1280 1024", GIntRect(0, 0, 1280, 1024), 100, 80},
                          {L"0 0 0 1024", GIntRect(0, 0, 640, 512), 100, 80}};
    for (const Case& c : cases)
    {
        // Hidden first, so that the window can only be visible later because of the leading 1 in
        // the position tag.
        replay->Hide();
        // Gives the window a size of 300 by 200. The 9999 values in the tag must not replace it.
        replay->SetWindowPosition(GIntRect(5, 5, 305, 205));
        gScreenPixelRect = c.currentScreen;
        // Clears what the case before read, so that a case without the tag has no file screen.
        fDocument->ScreenResolution = GIntRect();
        cppstring body = c.fileScreen[0] != 0 ? Tag(L"ScreenResolution", c.fileScreen) : cppstring();
        // The screen size is put ahead of the position, so it is known when the position is
        // scaled.
        ReadBody(body + Tag(L"ReplayWindowPosition", L"1 100 80 9999 9999 3") + Tag(L"ReplayWindowSpeed", L"3") +
                 Tag(L"ReplayWindowRepeat", L"1"));
        EXPECT_TRUE(replay->OSIsWindowVisible());
        EXPECT_EQ(replay->GetWindowPosition(), GIntRect(c.left, c.top, c.left + 300, c.top + 200))
            << ConvertWideToUTF8(c.fileScreen);
        EXPECT_EQ(replay->GetSpeed(), 3.0);
        EXPECT_TRUE(replay->GetRepeat());
    }

    // A hidden window stays hidden; huge coordinates do not overflow.
    replay->Hide();
    gScreenPixelRect = GIntRect(0, 0, 2147483647, 2147483647);
    // Scaling 2147483647 by 2147483647 / 1 gives about 4.6e18, far beyond 32 bits, and the result
    // has to stop at the largest 32-bit value. The leading 0 leaves the window hidden.
    ReadBody(Tag(L"ScreenResolution", L"0 0 1 1") + Tag(L"ReplayWindowPosition", L"0 2147483647 -2147483648 0 0"));
    EXPECT_FALSE(replay->OSIsWindowVisible());
    EXPECT_EQ(replay->GetWindowPosition().left, 2147483647);
}
