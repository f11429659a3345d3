// Styled text in the multi-line edit field: runs as tags of the buffer and
// back, the style of the selection, style commands on text typed through
// synthetic key events, and annotations that grow with their text.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "tests/gui_controls/ControlsGuiSupport.h"
#include "core/foundation/GAssert.h"
#include "core/drawing/GDrawing.h"
#include "core/resources/GFontSpec.h"
#include "core/objects/GMessages.h"
#include "core/objects/GStdTypes.h"
#include "core/pageobjects/GStyledText.h"
#include "core/resources/GXColor.h"
#include "core/drawing/GXDrawingContext.h"
#include "core/drawing/GXEdit.h"
#include "core/drawing/GXStTextPen.h"
#include "gui/shell/LXPage.h"
#include "core/platform/linux/GXEditWidgets.h"

namespace
{

// Fields that are not passed keep the values of a new GFontSpec, which tests compare with
// GFontSpec() itself.
GFontSpec Font(const wchar_t* name, int32_t family, int32_t size)
{
    GFontSpec font;
    font.Name = name;
    font.Family = family;
    font.Size = size;
    return font;
}

// Runs are half-open character ranges. Nothing here checks that they cover the text, so the caller
// counts: "text" takes one run from 0 to 4.
GStyledText Styled(const cppstring& text, const std::vector<GStyleRun>& runs)
{
    GStyledText styled;
    styled.m_text = text;
    styled.m_runs = runs;
    return styled;
}

// Tags at a character offset, lowest priority first.
std::vector<Glib::RefPtr<Gtk::TextTag>> TagsAt(Gtk::TextView& view, int offset)
{
    std::vector<Glib::RefPtr<Gtk::TextTag>> tags;
    Gtk::TextBuffer::iterator iter = view.get_buffer()->get_iter_at_offset(offset);
    // GTK hands over the list but not the tags in it. So each wrapper takes a reference of its own
    // (the true argument) and only the list is freed; without that reference a wrapper would later
    // release one that it does not own.
    GSList* list = gtk_text_iter_get_tags(iter.gobj());
    for (GSList* item = list; item != nullptr; item = item->next)
        tags.push_back(Glib::wrap(GTK_TEXT_TAG(item->data), true));
    g_slist_free(list);
    return tags;
}

// The family that the view shows at the offset: the newest tag's that sets it.
Glib::ustring FamilyAt(Gtk::TextView& view, int offset)
{
    Glib::ustring family;
    for (const Glib::RefPtr<Gtk::TextTag>& tag : TagsAt(view, offset))
        if (tag->property_family_set())
            family = tag->property_family().get_value();
    return family;
}

// Fields are opened on fOwner unless a test brings an owner of its own. The owner is a member of
// the fixture and the fields are locals of the test bodies, so a field is gone before the owner
// whose address it was given.
class StyledEditTest : public PageTest
{
protected:
    StyledEditTest() { fOwner.SetXBounds(GRealRect(1.0, 1.0, 5.0, 3.0)); }

    // The owner is a parameter since its type decides how the field behaves: one owned by an
    // annotation grows with its text. Events are drained so that a test starts with the toolkit's
    // pending work done.
    void Open(GXEdit& edit, GUIObject& owner, const cppstring& text = cppstring())
    {
        edit.OSCreate(&owner, 105, GFontSpec(), 0, text, GColor(65535, 65535, 65535, 0xFFFF, 0), false);
        edit.OSSetBounds(fPage->GetDrawingContext(), GRealRect(0.0, 0.0, 3.0, 1.0));
        DrainEvents();
    }
    void Open(GXEdit& edit, const cppstring& text = cppstring()) { Open(edit, fOwner, text); }

    // Dereferences without a check, so the field has to be open and multi-line; a single-line
    // field edits in an entry, not in a text view.
    static Gtk::TextView& View(GXEdit& edit) { return *edit.GetWidgets()->GetTextView(); }
    static GStyledText ReadBack(GXEdit& edit)
    {
        GStyledText styled;
        edit.OSGetStyledText(&styled);
        return styled;
    }
    static std::vector<std::pair<uint32_t, uint32_t>> Ranges(const GStyledText& styled)
    {
        std::vector<std::pair<uint32_t, uint32_t>> ranges;
        for (const GStyleRun& run : styled.m_runs)
            ranges.emplace_back(run.m_start, run.m_end);
        return ranges;
    }
    static void Select(GXEdit& edit, int32_t start, int32_t end) { edit.OSSetSelection(start, end); }

    KeyRecordingObject fOwner{kStdTypePageText};
};

using RangeList = std::vector<std::pair<uint32_t, uint32_t>>;
}

TEST_F(StyledEditTest, RunsBecomeTagsAndComeBackAsRuns)
{
    GFontSpec first = Font(L"DejaVu Sans", kFontFamilySansSerif, 18);
    first.Styles[kFontStyleBold] = true;
    first.Justification = kJustifyCenter;
    GFontSpec second = Font(L"DejaVu Serif", kFontFamilySerif, 10);
    second.Styles[kFontStyleItalic] = true;
    // The channels differ from each other and use their low bytes, so swapped channels or a cut to
    // 8 bits would be noticed: 0x0001 would come back as 0.
    second.Color = GColor(0x1234, 0xABCD, 0x0001, 0xFFFF, kColorIndexCustom);
    GFontSpec third = Font(L"DejaVu Sans Mono", kFontFamilyMonospace, 24);
    third.Styles[kFontStyleUnderline] = true;
    third.Styles[kFontStyleStrikethrough] = true;
    third.Justification = kJustifyRight;
    // Runs count characters, not UTF-8 bytes. "Heading" and its line break make 8; "body ", three
    // letters and a line break add 9, which gives 17; "code" ends at 21. Each accented letter
    // takes two bytes in UTF-8, so byte offsets would be 2 too large from the second run's end on.
    const GStyledText styled = Styled(L"Heading\nbody \u00E9t\u00E9\ncode",
                                      {GStyleRun(0, 8, first), GStyleRun(8, 17, second), GStyleRun(17, 21, third)});

    GXEdit edit(kEditModeWrapped);
    Open(edit, L"old text");
    edit.OSSetStyledText(styled);
    EXPECT_EQ(styled.m_text, edit.OSGetText());

    // Each run is a tag from its start to the end of the buffer.
    Gtk::TextView& view = View(edit);
    // This one has to stop the test on failure, since element 0 is read further down. At offset 20
    // all three tags overlap; the last one has the highest priority, so the third run's look wins
    // there.
    ASSERT_EQ(1u, TagsAt(view, 0).size());
    EXPECT_EQ(2u, TagsAt(view, 8).size());
    EXPECT_EQ(3u, TagsAt(view, 20).size());
    const Glib::RefPtr<Gtk::TextTag> tag = TagsAt(view, 0)[0];
    EXPECT_EQ("DejaVu Sans,Sans", tag->property_family().get_value());
    EXPECT_EQ(18 * 1024, tag->property_size().get_value());
    EXPECT_EQ(700, tag->property_weight().get_value());
    EXPECT_EQ(Pango::STYLE_NORMAL, tag->property_style().get_value());
    EXPECT_EQ(Gtk::JUSTIFY_CENTER, tag->property_justification().get_value());
    // Every property is set, also where the run has the default value.
    EXPECT_TRUE(tag->property_underline_set());
    EXPECT_TRUE(tag->property_strikethrough_set());
    EXPECT_TRUE(tag->property_foreground_set());

    const GStyledText back = ReadBack(edit);
    EXPECT_EQ(styled.m_text, back.m_text);
    // The extra parentheses keep the preprocessor from splitting the braced list into several
    // macro arguments at its commas. A mismatch must stop the test, as the loop indexes three
    // runs.
    ASSERT_EQ((RangeList{{0, 8}, {8, 17}, {17, 21}}), Ranges(back));
    const GFontSpec expected[] = {first, second, third};
    for (size_t i = 0; i < 3; ++i)
    {
        SCOPED_TRACE(i);
        const GFontSpec& font = back.m_runs[i].m_font;
        EXPECT_EQ(expected[i].Name, font.Name);
        EXPECT_EQ(expected[i].Size, font.Size);
        EXPECT_EQ(expected[i].Justification, font.Justification);
        for (int style : {kFontStyleBold, kFontStyleItalic, kFontStyleUnderline, kFontStyleStrikethrough})
            EXPECT_EQ(expected[i].Styles[style], font.Styles[style]) << style;
        EXPECT_EQ(expected[i].Color.red, font.Color.red);
        EXPECT_EQ(expected[i].Color.green, font.Color.green);
        EXPECT_EQ(expected[i].Color.blue, font.Color.blue);
        // Not carried by tags: a default font's values.
        EXPECT_EQ(GFontSpec().Family, font.Family);
        EXPECT_EQ(GFontSpec().Color.alpha, font.Color.alpha);
        EXPECT_EQ(GFontSpec().Color.index, font.Color.index);
    }
}

// The first load puts bold on 0 to 3, the very range that the second text fills. A tag that
// outlived the first load would make "xyz" bold or split it, so one plain run shows that the tags
// went with the text.
TEST_F(StyledEditTest, LoadingReplacesTextAndEarlierTags)
{
    GFontSpec bold = Font(L"DejaVu Sans", kFontFamilySansSerif, 12);
    bold.Styles[kFontStyleBold] = true;
    GXEdit edit(kEditModeWrapped);
    Open(edit);
    edit.OSSetStyledText(Styled(L"abcdef", {GStyleRun(0, 3, bold), GStyleRun(3, 6, GFontSpec())}));
    edit.OSSetStyledText(Styled(L"xyz", {GStyleRun(0, 3, GFontSpec())}));
    const GStyledText back = ReadBack(edit);
    EXPECT_EQ(L"xyz", back.m_text);
    ASSERT_EQ((RangeList{{0, 3}}), Ranges(back));
    EXPECT_FALSE(back.m_runs[0].m_font.IsBold());
}

TEST_F(StyledEditTest, EqualRunsStayApartAndEmptyTextIsOneRun)
{
    GXEdit edit(kEditModeUnwrapped);
    Open(edit);
    const GFontSpec font = Font(L"DejaVu Serif", kFontFamilySerif, 16);
    // A run boundary comes from where a tag starts, not from a change of font, so two runs with
    // the same font keep their boundary at 4.
    edit.OSSetStyledText(Styled(L"same style", {GStyleRun(0, 4, font), GStyleRun(4, 10, font)}));
    EXPECT_EQ((RangeList{{0, 4}, {4, 10}}), Ranges(ReadBack(edit)));

    // Even with no text and no runs given, one run comes back, so a reader can use element 0
    // without a check.
    edit.OSSetStyledText(Styled(L"", {}));
    const GStyledText empty = ReadBack(edit);
    EXPECT_EQ(L"", empty.m_text);
    ASSERT_EQ((RangeList{{0, 0}}), Ranges(empty));
    EXPECT_EQ(GFontSpec().Size, empty.m_runs[0].m_font.Size);
    EXPECT_FALSE(empty.m_runs[0].m_font.IsBold());
}

TEST_F(StyledEditTest, FamilyAndJustificationMapping)
{
    struct Case
    {
        int32_t family;
        const char* familyText;
        int32_t justification;
        Gtk::Justification viewJustification;
        int32_t readJustification;
    };
    // A justification outside the known ones is shown and read back as left: 7 and -1 do not
    // survive the round trip. kFontFamilyNone falls back to Sans like the sans-serif family, while
    // the unknown family 9 gets the bare name without a fallback.
    const Case cases[] = {
        {kFontFamilyNone, "DejaVu Serif,Sans", kJustifyLeft, Gtk::JUSTIFY_LEFT, kJustifyLeft},
        {kFontFamilySansSerif, "DejaVu Serif,Sans", kJustifyCenter, Gtk::JUSTIFY_CENTER, kJustifyCenter},
        {kFontFamilyMonospace, "DejaVu Serif,Monospace", kJustifyRight, Gtk::JUSTIFY_RIGHT, kJustifyRight},
        {kFontFamilySerif, "DejaVu Serif,Serif", 7, Gtk::JUSTIFY_LEFT, kJustifyLeft},
        {9, "DejaVu Serif", -1, Gtk::JUSTIFY_LEFT, kJustifyLeft},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.familyText);
        GFontSpec font = Font(L"DejaVu Serif", c.family, 12);
        font.Justification = c.justification;
        GXEdit edit(kEditModeWrapped);
        Open(edit);
        edit.OSSetStyledText(Styled(L"text", {GStyleRun(0, 4, font)}));
        EXPECT_EQ(c.familyText, FamilyAt(View(edit), 1));
        EXPECT_EQ(c.viewJustification, TagsAt(View(edit), 1)[0]->property_justification().get_value());
        const GFontSpec back = ReadBack(edit).m_runs[0].m_font;
        EXPECT_EQ(L"DejaVu Serif", back.Name);
        EXPECT_EQ(c.readJustification, back.Justification);
    }
    // A name that is not an installed font reads back as the default font's.
    GXEdit edit(kEditModeWrapped);
    Open(edit);
    edit.OSSetStyledText(Styled(L"text", {GStyleRun(0, 4, Font(L"No Such Face", kFontFamilySerif, 12))}));
    EXPECT_EQ(OSDefaultFontName(), ReadBack(edit).m_runs[0].m_font.Name);
}

TEST_F(StyledEditTest, TypedTextTakesTheStyleOfTheRunItIsTypedInto)
{
    GFontSpec bold = Font(L"DejaVu Sans", kFontFamilySansSerif, 20);
    bold.Styles[kFontStyleBold] = true;
    GFontSpec serif = Font(L"DejaVu Serif", kFontFamilySerif, 9);
    GXEdit edit(kEditModeWrapped);
    Open(edit);
    edit.OSSetStyledText(Styled(L"Title plain", {GStyleRun(0, 6, bold), GStyleRun(6, 11, serif)}));
    // Inside the first run, and where the second run starts: the earlier
    // run's style carries on.
    Select(edit, 2, 2);
    TypeText(View(edit), "XY");
    // The two letters moved the start of the second run from 6 to 8. Its tag does not take in text
    // inserted at its first position, but the first run's tag reaches to the end of the buffer and
    // so covers the Z: the runs become 0 to 9 and 9 to 14.
    Select(edit, 8, 8);
    TypeText(View(edit), "Z");
    // At the very end of the text the runs' tags end: typed text is
    // untagged and reads back in the default font.
    Select(edit, 14, 14);
    TypeText(View(edit), "!");
    const GStyledText back = ReadBack(edit);
    EXPECT_EQ(L"TiXYtle Zplain!", back.m_text);
    ASSERT_EQ((RangeList{{0, 9}, {9, 14}, {14, 15}}), Ranges(back));
    EXPECT_TRUE(back.m_runs[0].m_font.IsBold());
    EXPECT_EQ(20, back.m_runs[0].m_font.Size);
    EXPECT_FALSE(back.m_runs[1].m_font.IsBold());
    EXPECT_EQ(9, back.m_runs[1].m_font.Size);
    EXPECT_EQ(GFontSpec().Size, back.m_runs[2].m_font.Size);
    EXPECT_EQ(GFontSpec().Name, back.m_runs[2].m_font.Name);
}

TEST_F(StyledEditTest, StyleCommandsApplyToTheSelectionWhileEditing)
{
    GXEdit edit(kEditModeWrapped);
    Open(edit);
    TypeText(View(edit), "one two three");
    // Without tags: not bold, not italic, not underlined, 12 points, black.
    EXPECT_FALSE(edit.OSGetSelectionBoldState());
    EXPECT_FALSE(edit.OSGetSelectionItalicState());
    EXPECT_FALSE(edit.OSGetSelectionUnderlineState());
    EXPECT_EQ(12, edit.OSGetSelectionFontSize());
    const GColor none = edit.OSGetSelectionFontColor();
    EXPECT_EQ(0, none.red + none.green + none.blue);
    EXPECT_EQ(0xFFFF, none.alpha);
    EXPECT_EQ(0, none.index);

    // "two" selected with shift and arrows from its end.
    SendKey(View(edit), kKeyEnd);
    // The caret starts at 13, the end of the text. Six steps left bring it to 7, just behind the
    // word, and three more with shift held extend the selection to 4. The smaller end is reported
    // as the start although the caret stands there.
    for (int i = 0; i < 6; ++i)
        SendKey(View(edit), kKeyLeft);
    for (int i = 0; i < 3; ++i)
        SendKey(View(edit), kKeyLeft, GDK_SHIFT_MASK);
    int32_t start = 0, end = 0;
    edit.OSGetSelection(start, end);
    ASSERT_EQ(4, start);
    ASSERT_EQ(7, end);

    edit.OSHandleStyleMessages(kMsgTextBold, nullptr);
    edit.OSHandleStyleMessages(kMsgTextItalic, nullptr);
    edit.OSHandleStyleMessages(kMsgTextUnderline, nullptr);
    GColor red(0xFFFF, 0x1000, 0x0002, 0xFFFF, kStandardColorRed);
    edit.OSHandleStyleMessages(kMsgTextColor, &red);
    // The size travels in the pointer value itself and is not an address, whereas the colour
    // command gets a pointer to a GColor. It is sent last, so its tag has the highest priority,
    // which the look at the newest tag below relies on.
    edit.OSHandleStyleMessages(kMsgTextSize, reinterpret_cast<void*>(intptr_t(14)));

    EXPECT_TRUE(edit.OSGetSelectionBoldState());
    EXPECT_TRUE(edit.OSGetSelectionItalicState());
    EXPECT_TRUE(edit.OSGetSelectionUnderlineState());
    EXPECT_EQ(14, edit.OSGetSelectionFontSize());
    const GColor color = edit.OSGetSelectionFontColor();
    EXPECT_EQ(0xFFFF, color.red);
    EXPECT_EQ(0x1000, color.green);
    EXPECT_EQ(0x0002, color.blue);
    // The index is not part of a tag: kStandardColorRed went in, and 0 comes back as for text
    // without a colour.
    EXPECT_EQ(0, color.index);
    // The size property is in Pango units.
    EXPECT_EQ(14 * 1024, TagsAt(View(edit), 5).back()->property_size().get_value());

    const GStyledText back = ReadBack(edit);
    ASSERT_EQ((RangeList{{0, 4}, {4, 7}, {7, 13}}), Ranges(back));
    const GFontSpec& styled = back.m_runs[1].m_font;
    EXPECT_TRUE(styled.IsBold());
    EXPECT_TRUE(styled.IsItalic());
    EXPECT_TRUE(styled.IsUnderline());
    EXPECT_EQ(14, styled.Size);
    EXPECT_EQ(0x1000, styled.Color.green);
    for (size_t i : {size_t(0), size_t(2)})
    {
        EXPECT_FALSE(back.m_runs[i].m_font.IsBold());
        EXPECT_EQ(12, back.m_runs[i].m_font.Size);
    }

    // Bold toggles by the selection's start: "two th" starts bold, so all of
    // it becomes normal weight.
    Select(edit, 4, 10);
    edit.OSHandleStyleMessages(kMsgTextBold, nullptr);
    EXPECT_FALSE(edit.OSGetSelectionBoldState());
    // The selection held bold "two" and normal " th". Had each part been toggled on its own, " th"
    // would now be bold, so every run is checked.
    for (const GStyleRun& run : ReadBack(edit).m_runs)
        EXPECT_FALSE(run.m_font.IsBold()) << run.m_start;
    // Toggled again it is bold from its start.
    edit.OSHandleStyleMessages(kMsgTextItalic, nullptr);
    // An empty selection reports the style at the caret. The italic command met a selection that
    // starts in italic type, so it removed the style; " th" was upright before and must not have
    // gained it.
    Select(edit, 8, 8);
    EXPECT_FALSE(edit.OSGetSelectionItalicState());
}

TEST_F(StyledEditTest, StyleCommandsWithoutSelectionOrOnAnEntryChangeNothing)
{
    GXEdit edit(kEditModeWrapped);
    Open(edit, L"plain");
    Select(edit, 2, 2);
    // Every command gets 30 as its argument, so a size command that ignored the empty selection
    // would show. The colour command is left out, as it takes an address and 30 is none.
    for (int message : {int(kMsgTextBold), int(kMsgTextItalic), int(kMsgTextUnderline), int(kMsgTextSize), 99})
        edit.OSHandleStyleMessages(message, reinterpret_cast<void*>(intptr_t(30)));
    EXPECT_EQ((RangeList{{0, 5}}), Ranges(ReadBack(edit)));
    EXPECT_FALSE(edit.OSGetSelectionBoldState());

    // An unknown command adds a tag that sets nothing.
    Select(edit, 0, -1);
    edit.OSHandleStyleMessages(99, nullptr);
    const GStyledText back = ReadBack(edit);
    EXPECT_EQ(12, back.m_runs[0].m_font.Size);
    EXPECT_FALSE(back.m_runs[0].m_font.IsBold());

    // In a single-line field the style command does nothing and the queries answer with the
    // defaults. Setting or reading styled text there counts as misuse instead and ends the
    // program.
    GXEdit line(kEditModeSingleLine);
    Open(line, L"12.5");
    line.OSHandleStyleMessages(kMsgTextBold, nullptr);
    EXPECT_FALSE(line.OSGetSelectionBoldState());
    EXPECT_EQ(12, line.OSGetSelectionFontSize());
    EXPECT_EQ(L"12.5", line.OSGetText());
}

// A field without widgets answers these four queries with what untagged text has. The colour query
// is not one of them: on a closed field it ends the program.
TEST_F(StyledEditTest, StateQueriesOfAClosedFieldGiveDefaults)
{
    GXEdit edit(kEditModeWrapped);
    EXPECT_FALSE(edit.OSGetSelectionBoldState());
    EXPECT_FALSE(edit.OSGetSelectionItalicState());
    EXPECT_FALSE(edit.OSGetSelectionUnderlineState());
    EXPECT_EQ(12, edit.OSGetSelectionFontSize());
}

TEST_F(StyledEditTest, MisuseByTheOwnerEndsTheProgram)
{
    // Both helpers are declared before the fields and so outlive them. ProcessExit is thrown where
    // the program would end, which lets one test go through five misuses, with the assert state
    // reset after each.
    ScriptedDialogs dialogs;
    ThrowingProcessExit exit;
    GXEdit closed(kEditModeWrapped);
    EXPECT_THROW(closed.OSGetSelectionFontColor(), ProcessExit);
    ResetAssertStateForTesting();
    EXPECT_THROW(closed.OSHandleStyleMessages(kMsgTextBold, nullptr), ProcessExit);
    ResetAssertStateForTesting();

    GXEdit line(kEditModeSingleLine);
    Open(line, L"1");
    EXPECT_THROW(line.OSSetStyledText(Styled(L"x", {})), ProcessExit);
    ResetAssertStateForTesting();
    GStyledText target;
    EXPECT_THROW(line.OSGetStyledText(&target), ProcessExit);
    ResetAssertStateForTesting();

    GXEdit text(kEditModeWrapped);
    Open(text, L"1");
    EXPECT_THROW(text.OSGetStyledText(nullptr), ProcessExit);
    ResetAssertStateForTesting();
    ASSERT_EQ(5u, dialogs.Shown().size());
    // The dialogs stand in the order of the calls: 0 is the colour query on the closed field, 4
    // the call with a null target.
    EXPECT_NE(cppstring::npos, dialogs.Shown()[0].text.find(L"GXEdit_Linux, OSGetSelectionFontColor"));
    EXPECT_NE(cppstring::npos, dialogs.Shown()[4].text.find(L"GXEdit_Linux, OSGetStyledText"));
}

TEST_F(StyledEditTest, AnnotationFieldGrowsWithItsText)
{
    KeyRecordingObject annotation(kStdTypePageTextAnnotation);
    annotation.SetXBounds(GRealRect(1.0, 1.0, 2.0, 1.5));
    GXEdit edit(kEditModeUnwrapped);
    Open(edit, annotation);
    Gtk::TextView& view = View(edit);

    // The size request is the unwrapped extent of the text as the canvas
    // measures it, one logical unit a pixel.
    auto measured = [&]() {
        // The expected size is worked out anew from the buffer at each call, so it follows
        // whatever was typed, styled or loaded by then.
        GStyledText styled;
        GXEdit::OSBufferToStyledText(view.get_buffer()->gobj(), styled);
        GXDrawingContext context;
        // gdk_cairo_create returns a reference that the caller owns; Adopt takes it over, so no
        // destroy call follows.
        context.CairoContext =
            GXCairoRef::Adopt(gdk_cairo_create(ControlsGuiEnvironment::Canvas()->get_window()->gobj()));
        GXStTextPen pen(&context, GFontSpec());
        // A width of 10000 is far beyond the lines used here, so nothing wraps. Fractions are then
        // cut off, not rounded: 31.9 gives 31.
        const GRealPoint extent = pen.OSGetStyledTextExtent(styled, GRealRect(0.0, 0.0, 10000.0, 0.0));
        return std::make_pair(int(std::trunc(extent.x)), int(std::trunc(extent.y)));
    };
    // Reads the size that the field asks for, not the one it was allocated, so no layout pass is
    // needed after typing.
    auto request = [&]() {
        int width = 0, height = 0;
        view.get_size_request(width, height);
        return std::make_pair(width, height);
    };

    TypeText(view, "Peak");
    const auto shortText = request();
    EXPECT_EQ(measured(), shortText);
    TypeText(view, " of the second run, far wider than the annotation was");
    const auto longLine = request();
    EXPECT_EQ(measured(), longLine);
    EXPECT_GT(longLine.first, shortText.first + 200);
    EXPECT_EQ(shortText.second, longLine.second);
    SendKey(view, kKeyReturn);
    TypeText(view, "2");
    const auto twoLines = request();
    // The width is that of the widest line, so a second line with just "2" adds height alone.
    EXPECT_EQ(longLine.first, twoLines.first);
    EXPECT_GT(twoLines.second, longLine.second);

    // Larger type makes it larger still.
    edit.OSSetSelection(0, -1);
    edit.OSHandleStyleMessages(kMsgTextSize, reinterpret_cast<void*>(intptr_t(30)));
    const auto larger = request();
    EXPECT_EQ(measured(), larger);
    EXPECT_GT(larger.first, twoLines.first);
    EXPECT_GT(larger.second, twoLines.second);
    // A loaded styled text is measured with its runs.
    edit.OSSetStyledText(Styled(L"Big", {GStyleRun(0, 3, Font(L"DejaVu Sans", kFontFamilySansSerif, 48))}));
    const auto loaded = request();
    EXPECT_EQ(measured(), loaded);
    // Only the height is compared: three letters, even at 48 points, may be narrower than the long
    // line, but they stand taller than two lines at the default size.
    EXPECT_GT(loaded.second, twoLines.second);
    // Never wrapped.
    EXPECT_EQ(Gtk::WRAP_NONE, view.get_wrap_mode());
}

TEST_F(StyledEditTest, TextObjectFieldKeepsItsSizeAndWraps)
{
    GXEdit edit(kEditModeWrapped);
    Open(edit);   // 3 x 1 inch: 216 x 72 pixels
    Gtk::TextView& view = View(edit);
    TypeText(view, "A text object wraps long lines at the width of its field instead of growing");
    // Display lines depend on the view's layout, so pending events run before they are queried.
    DrainEvents();
    int width = 0, height = 0;
    view.get_size_request(width, height);
    EXPECT_EQ(216, width);
    EXPECT_EQ(72, height);
    EXPECT_EQ(Gtk::WRAP_WORD_CHAR, view.get_wrap_mode());
    // No line break was typed, yet the text has a second display line.
    Gtk::TextBuffer::iterator line = view.get_buffer()->begin();
    ASSERT_TRUE(view.forward_display_line(line));
    EXPECT_GT(line.get_offset(), 0);
    EXPECT_LT(line.get_offset(), view.get_buffer()->size());
}
