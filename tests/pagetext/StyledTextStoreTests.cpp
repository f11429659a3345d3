// The stored form of styled text and text boxes: runs written and read back,
// the repair of runs read after the text, runs from damaged documents made
// safe before anything draws or edits them, and plain text objects on a page
// going through the document stream with their options.
#include "tests/pagetext/PageTextTestSupport.h"

#include "core/foundation/GTextUtils.h"

namespace
{
// Writes the runs, then reads them into a styled text holding the text with
// one run over it, as a text box reads TextText before its runs.
GStyledText ReadRunsAfterText(const cppstring& text, const std::vector<GStyleRun>& stored)
{
    // The runs go out one after another in the order given, with no element around them, so the
    // reader below meets one StyleRun tag per run until the stream ends.
    std::wostringstream out;
    for (GStyleRun run : stored)
        run.WriteToXMBLStream(&out);
    GStyledText styled;
    // Leaves one run of size 12 over the whole text, which the stored runs then have to displace.
    // For an empty text that run is (0, 0).
    styled.SetTextAndFont(text, TextFont(12));
    std::wistringstream in(out.str());
    GFileIO reader(&in, 0, cppstring());
    // Every tag in this stream belongs to a run, so a false return means that a run was not
    // recognised.
    for (int tag = reader.GetNextTag(); tag != kTagEndOfStream; tag = reader.GetNextTag())
        EXPECT_TRUE(styled.ProcessTag(&reader, tag));
    return styled;
}

// Reduces the runs to their offsets, in the order of m_runs, so a comparison checks count and
// order as well but leaves the fonts out. Ends are exclusive: (0, 3) covers "abc" of "abcde".
std::vector<std::pair<uint32_t, uint32_t>> Ranges(const GStyledText& styled)
{
    std::vector<std::pair<uint32_t, uint32_t>> ranges;
    for (const GStyleRun& run : styled.m_runs)
        ranges.emplace_back(run.m_start, run.m_end);
    return ranges;
}

using RangeList = std::vector<std::pair<uint32_t, uint32_t>>;

// The strings files give the blanks around the offsets.
class StyleRunStore : public PageTextTest
{
};
}   // namespace

TEST_F(StyleRunStore, ARunIsWrittenWithBlanksAroundItsOffsetsAndComesBackEqual)
{
    // The low byte of each channel is zero, so the equality check below holds whether or not the
    // stored form keeps that byte.
    GFontSpec font = TextFont(18, GColor(0x1200, 0x3400, 0xAB00));
    font.Styles[kFontStyleBold] = true;
    font.Styles[kFontStyleUnderline] = true;
    font.Justification = kJustifyRight;
    // Both offsets lie within the sixteen characters of the text read back below, so the trimming
    // of overruns cannot change them.
    GStyleRun run(3, 11, font);
    std::wostringstream out;
    run.WriteToXMBLStream(&out);
    const cppstring text = out.str();
    EXPECT_NE(text.find(L"<Start> 3 </Start>"), cppstring::npos) << text;
    EXPECT_NE(text.find(L"<End> 11 </End>"), cppstring::npos) << text;

    // The run set with the text, (0, 16), overlaps (3, 11) and is removed whole. One run is left,
    // and characters 0 to 2 and 11 to 15 have none.
    const GStyledText back = ReadRunsAfterText(L"0123456789ABCDEF", {run});
    ASSERT_EQ(back.m_runs.size(), 1u);
    EXPECT_EQ(back.m_runs[0], run);
    // An absent stream writes nothing and does not fail.
    run.WriteToXMBLStream(nullptr);
}

TEST_F(StyleRunStore, RunsReadAfterTheTextReplaceTheRunsTheyOverlap)
{
    // The stored ranges are read in the order listed; the expected ones are the final m_runs in
    // their order.
    struct Case
    {
        const wchar_t* text;
        RangeList stored;
        RangeList expected;
    };
    // In the first case the text starts with (0, 5). Reading (0, 3) removes it, and (3, 5) merely
    // touches the end of (0, 3), so both stay. In the second, (0, 12) gives way to (0, 10), which
    // gives way to (5, 8); the characters on either side are left without a run.
    const Case cases[] = {
        // The default run goes with the first stored run; the second leaves the first.
        {L"abcde", {{0, 3}, {3, 5}}, {{0, 3}, {3, 5}}},
        // A later run removes every earlier run it overlaps, whole.
        {L"abcdefghijkl", {{0, 10}, {5, 8}}, {{5, 8}}},
        // An empty text keeps its empty default run beside a stored (0, 0).
        {L"", {{0, 0}}, {{0, 0}, {0, 0}}},
        // A run that starts after another ends leaves it.
        {L"abcdefghijkl", {{0, 4}, {6, 12}}, {{0, 4}, {6, 12}}},
    };
    for (const Case& c : cases)
    {
        std::vector<GStyleRun> stored;
        for (const auto& range : c.stored)
            stored.emplace_back(range.first, range.second, TextFont(14));
        EXPECT_EQ(Ranges(ReadRunsAfterText(c.text, stored)), c.expected) << c.text;
    }
}

TEST_F(StyleRunStore, ARunEndingBeyondTheTextIsTrimmedWithATraceLine)
{
    // The capture has to exist before the runs are read, because the trace line is written during
    // the read.
    TraceCapture trace;
    // The text has 12 characters, so (2, 40) becomes (2, 12): the start stays and the end moves.
    // The trace line gives the end as it was stored.
    const GStyledText styled = ReadRunsAfterText(L"twelve chars", {GStyleRun(2, 40, TextFont(12))});
    EXPECT_EQ(Ranges(styled), (RangeList{{2, 12}}));
    EXPECT_NE(trace.Text().find(L"Fixing a style run overrun -- style run end (40) beyond length of text (12)."),
              cppstring::npos)
        << trace.Text();
}

TEST_F(StyleRunStore, TagsOtherThanStyleRunAreLeftToTheOwner)
{
    GStyledText styled;
    styled.SetTextAndFont(L"abc", TextFont(12));
    std::wistringstream in(L"<TextText>abc</TextText>\n");
    GFileIO reader(&in, 0, cppstring());
    // False tells the caller that the tag was not taken, so the object holding the text can handle
    // it itself.
    EXPECT_FALSE(styled.ProcessTag(&reader, reader.GetNextTag()));
    // A refused tag leaves the text's runs as they were.
    EXPECT_EQ(Ranges(styled), (RangeList{{0, 3}}));
}

TEST_F(StyleRunStore, RunsFromADamagedDocumentAreClampedAndEmptyOrTurnedRunsDropped)
{
    struct Case
    {
        const wchar_t* text;
        RangeList runs;
        RangeList expected;
    };
    // In the first case (3, 1) ends before it starts and goes, (0, 2) stays, and (2, 9) is cut to
    // (2, 5). In the second, (10, 20) lies wholly past the five characters, so nothing of it
    // remains. In the last, two empty runs become one, so even an empty text keeps a run.
    const Case cases[] = {
        {L"hello", {{3, 1}, {0, 2}, {2, 9}}, {{0, 2}, {2, 5}}},
        {L"hello", {{10, 20}, {1, 4}}, {{1, 4}}},
        // Nothing usable: one run over the whole text, in the first run's font.
        {L"hello", {{7, 3}, {4, 4}}, {{0, 5}}},
        {L"", {{0, 0}, {0, 0}}, {{0, 0}}},
    };
    for (const Case& c : cases)
    {
        GStyledText styled;
        // Text and runs are set directly and not through ProcessTag, which would trim an overrun
        // while reading. ClampRunsToText therefore sees the ranges exactly as listed.
        styled.m_text = c.text;
        for (const auto& range : c.runs)
            styled.m_runs.emplace_back(range.first, range.second, TextFont(9));
        styled.ClampRunsToText(TextFont(30));
        EXPECT_EQ(Ranges(styled), c.expected) << c.text;
        // The stored runs have size 9 and the font passed in has size 30. Finding 9 in each case,
        // the one with no usable run included, shows that the argument does not take the place of
        // a stored font.
        EXPECT_EQ(styled.m_runs.front().m_font.Size, 9) << c.text;
    }
}

// --- Text boxes on a page ---------------------------------------------------------------

TEST_F(PageTextTest, ANewPlainTextObjectHasTheDefaultTextAndOptions)
{
    // Created through the factory without Make, which would set bounds and hide the default size
    // of 1.5 by 2 checked below.
    auto* text = dynamic_cast<GUITextEdit*>(CreateUIObjectByType(kStdTypePageText, Page()));
    ASSERT_NE(text, nullptr);
    Page()->AppendChild(text);
    EXPECT_EQ(text->styledText.m_text, S(L"IDSX_DEFAULT_TEXT"));
    ASSERT_EQ(text->styledText.m_runs.size(), 1u);
    // The single run has to reach the end of the default text, whatever length that text has.
    EXPECT_EQ(text->styledText.m_runs[0].m_end, text->styledText.m_text.size());
    EXPECT_EQ(text->styledText.m_runs[0].m_font.Name, GetDefaultFontSpec(false).Name);
    EXPECT_EQ(text->styledText.m_runs[0].m_font.Justification, GetDefaultFontSpec(false).Justification);
    EXPECT_FALSE(text->IsBackgroundTransparent());
    EXPECT_EQ(RGBOf(text->GetBackgroundColor()), 0xFFFFFFu);
    EXPECT_TRUE(text->GetMakeAllTextVisible());
    EXPECT_NEAR(text->GetXBounds().GetWidth(), 1.5, 1e-9);
    EXPECT_NEAR(text->GetXBounds().GetHeight(), 2.0, 1e-9);
    EXPECT_EQ(text->GetRMBMenuName(), S(L"IDSX_RMB_TEXT"));
    EXPECT_TRUE(text->CopiesAsText(3));
    EXPECT_FALSE(text->CopiesAsPicture(3));
}

TEST_F(PageTextTest, StyledRunsOfAPlainTextObjectGoThroughTheDocumentStream)
{
    auto* text = Make<GUITextEdit>(kStdTypePageText, GRealRect(1.0, 1.0, 4.0, 3.0));
    GFontSpec serif = TextFont(20, GColor(0xFF00, 0, 0));
    serif.Family = kFontFamilySerif;
    serif.Styles[kFontStyleBold] = true;
    GFontSpec mono = TextFont(9, GColor(0, 0, 0xFF00));
    mono.Family = kFontFamilyMonospace;
    mono.Styles[kFontStyleItalic] = true;
    GFontSpec under = TextFont(14, GColor(0, 0x8000, 0));
    under.Styles[kFontStyleUnderline] = true;
    under.Justification = kJustifyCenter;
    // The angle brackets and the ampersand would be taken for markup if they were written as they
    // stand, and the line break must survive too. The runs split the 23 characters into "Big
    // <red>" (0 to 9), " & small" (9 to 17) and the line break with "under" (17 to 23).
    text->styledText.m_text = L"Big <red> & small\nunder";
    text->styledText.m_runs = {GStyleRun(0, 9, serif), GStyleRun(9, 17, mono), GStyleRun(17, 23, under)};
    // Both flags are set against the defaults of a new object, so a flag lost on the way would
    // come back as the default and fail the test.
    text->SetMakeAllTextVisible(false);
    text->SetBackgroundTransparent(true);

    // The page read is a further page of the document. The first one stays, so the original object
    // is still there to compare with.
    GPage* page = ReadPage(WritePage());
    const auto texts = ObjectsOf<GUITextEdit>(page);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0]->styledText, text->styledText);
    EXPECT_FALSE(texts[0]->GetMakeAllTextVisible());
    EXPECT_TRUE(texts[0]->IsBackgroundTransparent());
    EXPECT_EQ(texts[0]->GetXBounds(), text->GetXBounds());
}

TEST_F(PageTextTest, ASingleRunIsWrittenWithASecondFontThatTheTextTakesOnReading)
{
    auto* text = Make<GUITextEdit>(kStdTypePageText, GRealRect(1.0, 1.0, 4.0, 3.0));
    // The object's font and the run's font must differ, or the test could not tell which one was
    // read into which place. The object is justified right; the run is justified left, blue and of
    // size 24.
    GFontSpec objectFont = text->GetFontSpec();
    objectFont.Justification = kJustifyRight;
    text->SetFontSpec(objectFont);
    text->styledText.SetTextAndFont(L"one run", TextFont(24, GColor(0, 0, 0xFF00)));
    text->styledText.m_runs[0].m_font.Justification = kJustifyLeft;

    const cppstring written = WritePage();
    size_t fonts = 0;
    // The search text is the opening tag alone, so a closing tag is not counted.
    for (size_t at = written.find(L"<Font>"); at != cppstring::npos; at = written.find(L"<Font>", at + 1))
        ++fonts;
    // The object's font, the second font and the run's font.
    EXPECT_EQ(fonts, 3u) << written;

    // Read back, the object keeps its own font and the run its own; without
    // the runs (a shorter file) the text takes the second font.
    cppstring withoutRuns = written;
    const size_t runs = withoutRuns.find(L"<StyleRun>");
    const size_t runsEnd = withoutRuns.rfind(L"</StyleRun>");
    ASSERT_TRUE(runs != cppstring::npos && runsEnd != cppstring::npos);
    // 11 is the length of "</StyleRun>". Erasing from the first opening tag through the last
    // closing one would take out several runs as well as one.
    withoutRuns.erase(runs, runsEnd + 11 - runs);
    // Both forms must give the same run. With the runs present, size 24 and blue come from the
    // stored run; without them they can come from the second font alone.
    for (const cppstring& stored : {written, withoutRuns})
    {
        GPage* page = ReadPage(stored);
        const auto texts = ObjectsOf<GUITextEdit>(page);
        ASSERT_EQ(texts.size(), 1u);
        EXPECT_EQ(texts[0]->GetFontSpec(), objectFont);
        ASSERT_EQ(texts[0]->styledText.m_runs.size(), 1u);
        const GFontSpec& run = texts[0]->styledText.m_runs[0].m_font;
        EXPECT_EQ(run.Size, 24);
        EXPECT_EQ(RGBOf(run.Color), 0x0000FFu);
        EXPECT_EQ(texts[0]->styledText.m_text, L"one run");
    }
}

TEST_F(PageTextTest, StoredRunsThatOverrunTheTextAreMadeSafeOnReading)
{
    auto* text = Make<GUITextEdit>(kStdTypePageText, GRealRect(1.0, 1.0, 4.0, 3.0));
    text->styledText.m_text = L"h\u00e9llo w\u00f6rld";
    // The text has 11 characters, so the three runs are a turned one, an empty one and one that
    // overruns. The two accented letters take two bytes each in UTF-8, which makes byte offsets
    // differ from character offsets when the text is drawn.
    text->styledText.m_runs = {GStyleRun(7, 3, TextFont(12)), GStyleRun(4, 4, TextFont(12)),
                               GStyleRun(5, 400, TextFont(30))};
    GPage* page = ReadPage(WritePage());
    const auto texts = ObjectsOf<GUITextEdit>(page);
    ASSERT_EQ(texts.size(), 1u);
    const GStyledText& read = texts[0]->styledText;
    // With no runs at all the loop below would pass without checking anything.
    ASSERT_FALSE(read.m_runs.empty());
    // The exact ranges are not fixed here, just the rule that each run is non-empty and ends
    // within the text.
    for (const GStyleRun& run : read.m_runs)
    {
        EXPECT_LT(run.m_start, run.m_end);
        EXPECT_LE(run.m_end, read.m_text.size());
    }
    // Drawing the text reads no offset beyond it (the sanitizer watches).
    GraphImage image(300, 200);
    // Moves the box to the image's corner. At 72 pixels an inch it then covers 288 by 180 pixels
    // and fits the 300 by 200 image; at its old place it would reach down to row 216.
    texts[0]->SetXBounds(GRealRect(0.0, 0.0, 4.0, 2.5));
    texts[0]->XDraw(&image.context);
    EXPECT_GT(image.Ink(), 0);
}

TEST_F(PageTextTest, TheFitFlagReadsOnOnlyForTheNumberOne)
{
    auto* text = Make<GUITextEdit>(kStdTypePageText, GRealRect(1.0, 1.0, 4.0, 3.0));
    const cppstring written = WritePage();
    const cppstring on = L"<TextMakeAllTextVisible> 1 </TextMakeAllTextVisible>";
    // The loop below replaces this element at the position found, so it has to be present.
    ASSERT_NE(written.find(on), cppstring::npos) << written;
    struct Case
    {
        const wchar_t* value;
        bool on;
    };
    // A value other than 1 turns the flag off and does not fall back to the default: " 2 " and "x"
    // both give false although a new object starts with true. The blanks around the number make no
    // difference.
    for (const Case& c : {Case{L" 2 ", false}, Case{L" 1 ", true}, Case{L"1", true}, Case{L"x", false}})
    {
        // Each case changes a fresh copy of the written page and looks just at the page it read,
        // since the pages of earlier cases stay in the document.
        cppstring changed = written;
        changed.replace(changed.find(on), on.size(),
                        cppstring(L"<TextMakeAllTextVisible>") + c.value + L"</TextMakeAllTextVisible>");
        const auto texts = ObjectsOf<GUITextEdit>(ReadPage(changed));
        ASSERT_EQ(texts.size(), 1u);
        EXPECT_EQ(texts[0]->GetMakeAllTextVisible(), c.on) << c.value;
    }
    (void)text;
}

TEST_F(PageTextTest, AnObjectWhoseWriteOnFlagIsClearedIsLeftOut)
{
    auto* kept = Make<GUITextEdit>(kStdTypePageText, GRealRect(1.0, 1.0, 4.0, 3.0));
    auto* dropped = Make<GUITextEdit>(kStdTypePageText, GRealRect(1.0, 4.0, 4.0, 6.0));
    kept->styledText.SetTextAndFont(L"kept", kept->GetFontSpec());
    dropped->styledText.SetTextAndFont(L"dropped", dropped->GetFontSpec());
    // The object stays on the page; the flag acts when the page is written.
    dropped->WriteOn = false;
    const cppstring written = WritePage();
    EXPECT_NE(written.find(L"kept"), cppstring::npos);
    EXPECT_EQ(written.find(L"dropped"), cppstring::npos);
}

TEST_F(PageTextTest, OptionsRenameOnlyTheRunsInTheObjectsFontAndApplyTheFlaggedValues)
{
    auto* text = Make<GUITextEdit>(kStdTypePageText, GRealRect(1.0, 1.0, 4.0, 3.0));
    const cppstring ownName = text->GetFontSpec().Name;
    GFontSpec other = TextFont(12);
    other.Name = L"OtherFamily";
    text->styledText.m_text = L"abcdef";
    text->styledText.m_runs = {GStyleRun(0, 3, text->GetFontSpec()), GStyleRun(3, 6, other)};
    const cppstring otherName = text->styledText.m_runs[1].m_font.Name;
    // If the two names were equal, both runs would count as being in the object's font and the
    // check on the second run would mean nothing.
    ASSERT_NE(otherName, ownName);

    // Starting from the object's present options keeps the fields that are not changed here at
    // their current values.
    SGUITextDlgOptions options = text->GetSGUITextDlgOptions();
    options.fontName = L"Monospace";
    options.justification = kJustifyCenter;
    // With this flag off, the transparent background asked for on the next line must be ignored.
    options.setBackground = false;
    options.backgroundTransparent = true;
    options.makeAllTextVisible = false;
    text->SetSGUITextDlgOptions(options);
    // Compared with the object's font and not with the literal name, so the test asks that run and
    // object agree after the change.
    EXPECT_EQ(text->styledText.m_runs[0].m_font.Name, text->GetFontSpec().Name);
    EXPECT_EQ(text->styledText.m_runs[1].m_font.Name, otherName);
    EXPECT_EQ(text->styledText.m_runs[0].m_font.Justification, kJustifyCenter);
    // Justification reaches both runs, unlike the font name, which changes just in the run that
    // had the object's font.
    EXPECT_EQ(text->styledText.m_runs[1].m_font.Justification, kJustifyCenter);
    EXPECT_EQ(text->GetFontSpec().Justification, kJustifyCenter);
    // The background was not flagged.
    EXPECT_FALSE(text->IsBackgroundTransparent());
    EXPECT_FALSE(text->GetMakeAllTextVisible());
}

TEST_F(PageTextTest, ANewTextBoxCopiesTheOptionsOfTheLastOneMade)
{
    auto* first = Make<GUITextEdit>(kStdTypePageText, GRealRect(1.0, 1.0, 4.0, 3.0));
    SGUITextDlgOptions options = first->GetSGUITextDlgOptions();
    options.justification = kJustifyRight;
    options.backgroundColor = GColor(0xFF00, 0xFF00, 0);
    options.makeAllTextVisible = false;
    // Applying the options to the first box also makes them the ones that a later box can copy.
    first->SetSGUITextDlgOptions(options);
    auto* second = Make<GUITextEdit>(kStdTypePageText, GRealRect(1.0, 4.0, 4.0, 6.0));
    // The copy is a step of its own after creation; Make does not ask for it.
    second->ApplyMostRecentlyCreatedSettings();
    EXPECT_EQ(second->GetFontSpec().Justification, kJustifyRight);
    EXPECT_EQ(RGBOf(second->GetBackgroundColor()), 0xFFFF00u);
    EXPECT_FALSE(second->GetMakeAllTextVisible());
}

TEST_F(PageTextTest, OnlyAnAutoCreatedTextBoxTakesTheTextOfMessage514)
{
    auto* plain = Make<GUITextEdit>(kStdTypePageText, GRealRect(1.0, 1.0, 4.0, 3.0));
    auto* automatic = Make<GUITextEdit>(kStdTypePageText, GRealRect(1.0, 4.0, 4.0, 6.0));
    automatic->SetAutoCreated(true);
    const cppstring before = plain->styledText.m_text;
    cppstring text = L"Collecting";
    // The message carries a pointer to the new text. Both boxes get the same message, so the
    // auto-created flag alone decides the outcome.
    plain->Message(kMsgSetAutoCreatedText, &text);
    automatic->Message(kMsgSetAutoCreatedText, &text);
    EXPECT_EQ(plain->styledText.m_text, before);
    EXPECT_EQ(automatic->styledText.m_text, text);
    // The runs are replaced along with the text: one run remains.
    EXPECT_EQ(automatic->styledText.m_runs.size(), 1u);
}

TEST_F(PageTextTest, TheDumpsNameTheKindAndTheTextBoxLines)
{
    auto* text = Make<GUITextEdit>(kStdTypePageText, GRealRect(1.0, 1.0, 4.0, 3.0));
    auto* annotation = Make<GUITextAnnotation>(kStdTypePageTextAnnotation, GRealRect(1.0, 4.0, 3.0, 5.0));
    annotation->styledText.SetTextAndFont(L"label", annotation->GetFontSpec());
    // The capture starts after the objects are made, so it holds the trace of the two dumps and
    // nothing from the setup.
    TraceCapture trace;
    text->Message(kMsgDebugDump, nullptr);
    annotation->Message(kMsgDebugDump, nullptr);
    // Both dumps are in this one string, so the last check, that no "Text: " line occurs, covers
    // the annotation too. The "TextEdit: " line does not match it, because there the colon does
    // not follow "Text" directly.
    const cppstring dump = trace.Text();
    EXPECT_NE(dump.find(L"    TextEdit: \r"), cppstring::npos) << dump;
    EXPECT_NE(dump.find(L"    TextAnnotation: label\r"), cppstring::npos) << dump;
    EXPECT_NE(dump.find(L"    VisibleFlag: 0\r"), cppstring::npos) << dump;
    // The plain text object leaves out the text box's own lines.
    EXPECT_EQ(dump.find(L"    Text: "), cppstring::npos) << dump;
}
