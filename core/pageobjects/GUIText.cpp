/*
 * Holds a box of styled text: it draws the text, shrinks it to fit, stores it, and lets the person
 * edit it in place. The stored text is styledText; while the editor is open, m_edit has the
 * working copy, which DeactivateLocalEdit checks and takes over. Drawing works on a further copy,
 * so fitted sizes never reach the stored text. For undo, m_editBaseline marks the editor's text at
 * the last step, and m_writtenInstead lets a step store the text as it was before the typing.
 * Commands enter through Message, which renews the baseline once a recorded command has run.
 */
#include "core/pageobjects/GUIText.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "core/app/GApplicationBrain.h"
#include "core/foundation/GAssert.h"
#include "core/foundation/GCharEscapes.h"
#include "core/app/GDocument.h"
#include "core/drawing/GDrawing.h"
#include "core/objects/GFileIO.h"
#include "core/objects/GMessages.h"
#include "core/pages/GPage.h"
#include "core/foundation/GStringTable.h"
#include "core/foundation/GTextUtils.h"
#include "core/foundation/GTrace.h"
#include "core/resources/GXColor.h"
#include "core/resources/GXColorChooser.h"
#include "core/drawing/GXDrawingContext.h"
#include "core/drawing/GXStPen.h"
#include "core/drawing/GXStTextPen.h"

// The key of the text's area. InitializeElementAreas, ResizeElementAreas and GetTextDisplayRect
// must all use it to reach the same entry.
const wchar_t kAreaTextDisplay[] = L"GXE_TextDisplay";

namespace
{
// Taken off on each of the four sides after scaling, so width and height each lose twice this
// length.
constexpr double kTextBoxInset = 0.07;

bool FitsHeight(GXStTextPen& pen, const GStyledText& text, const GRealRect& rect)
{
    // The absolute value makes the result independent of which edge has the larger coordinate.
    // Text exactly as high as the box counts as fitting.
    const double height = std::fabs(rect.bottom - rect.top);
    return pen.OSGetStyledTextHeightWithin(text, rect, height) <= height;
}

// Control characters other than line breaks and tabs never enter a text.
cppstring WithoutControlCharacters(const cppstring& text)
{
    // A carriage return is among the characters dropped, so a CR LF line end is kept as a bare
    // line feed.
    cppstring kept;
    for (wchar_t c : text)
        if (c == L'\n' || c == L'\t' || (uint32_t(c) >= 0x20 && c != 0x7F))
            kept += c;
    return kept;
}
}   // namespace

// --- The options record ---------------------------------------------------------------

int32_t GetDefaultTextJustification()
{
    // The string table is asked once, on the first call, and the answer is kept for the rest of
    // the run. Text other than exactly "center" or "right" gives left.
    static const int32_t justification = [] {
        const cppstring text = GetStringByKey(L"IDSX_TEXT_JUSTIFICATION_DEFAULT");
        return text == L"center" ? int32_t(kJustifyCenter) : text == L"right" ? int32_t(kJustifyRight) : int32_t(kJustifyLeft);
    }();
    return justification;
}

SGUITextDlgOptions::SGUITextDlgOptions() : justification(GetDefaultTextJustification()) {}

SGUITextDlgOptions GetDefaultSGUITextDlgOptions()
{
    SGUITextDlgOptions options;
    GFontSpec font;
    // The font specification supplies the justification too, so it replaces the one the record's
    // constructor had set.
    SetDefaultFontSpec(font, false);
    options.fontName = font.Name;
    options.justification = font.Justification;
    options.backgroundColor = GetStandardColor(kStandardColorWhite);
    options.backgroundTransparent = false;
    options.makeAllTextVisible = true;
    return options;
}

// --- Fitting ------------------------------------------------------------------------------

void MakeAllTextVisible(GUIText* textBox, GStyledText* styledText, GXDrawingContext* context, const GRealRect& rect)
{
    OSAssert(styledText != nullptr, "GUIText", "MakeAllTextVisible", __LINE__);
    if (styledText == nullptr || styledText->m_runs.empty() || textBox == nullptr)
        return;
    // The heights are measured in the context the text will be drawn in. Text that already fits
    // returns below with its sizes unchanged.
    GXStTextPen pen(context, textBox->GetFontSpec());
    const double height = std::fabs(rect.bottom - rect.top);
    const double storedHeight = pen.OSGetStyledTextHeightWithin(*styledText, rect, height);
    if (storedHeight <= height)
        return;
    // The sizes as they came in are kept aside, because each try computes from them; scaling the
    // result of the previous try would add up rounding losses.
    std::vector<int32_t> stored;
    uint32_t smallest = UINT32_MAX;
    for (const GStyleRun& run : styledText->m_runs)
    {
        stored.push_back(run.m_font.Size);
        smallest = std::min(smallest, uint32_t(run.m_font.Size));
    }
    // The largest scale step (the smallest run at that size, the others in
    // proportion) that fits.  Wrapped text grows about with the square of
    // its size, so the search starts where that puts it and widens from
    // there; each step tried is one layout.  A stored size of 0 (or less) has
    // no scale step: only the point-by-point reduction below applies then.
    bool fits = false;
    if (smallest >= 1 && smallest != UINT32_MAX)
    {
        // With sizes 10 and 20, step 7 gives 7 and 14. The division rounds down, so 12 and 18 at
        // step 5 give 5 and 7. The product is formed in 64 bits so that it cannot overflow, and
        // runs of size 1 or less are left as they are.
        auto scaleTo = [&](uint32_t step) {
            for (size_t i = 0; i < styledText->m_runs.size(); ++i)
                if (stored[i] > 1)
                    styledText->m_runs[i].m_font.Size =
                        std::max<int32_t>(1, int32_t(int64_t(stored[i]) * int64_t(step) / int64_t(smallest)));
        };
        auto fitsAt = [&](uint32_t step) {
            scaleTo(step);
            return FitsHeight(pen, *styledText, rect);
        };
        // Steps up to lo fit (none when 0); hi does not.
        uint32_t lo = 0;
        uint32_t hi = smallest;
        if (smallest > 1)
        {
            // If the smallest size is 12 and the text is four times too high, the root of 1/4 puts
            // the guess at 6. The division is sound because storedHeight is greater than height
            // here. The guess is held between 1 and one below the smallest size, as the full size
            // is known not to fit.
            const double estimate = double(smallest) * std::sqrt(height / storedHeight);
            const uint32_t guess =
                uint32_t(std::min(double(smallest - 1), std::max(1.0, std::isfinite(estimate) ? estimate : 1.0)));
            if (fitsAt(guess))
            {
                lo = guess;
                // Doubling strides upward while the text fits: from 6 with hi at 12 the tries are
                // 7 and 9, and the next, 13, is out of range. That leaves 9 as fitting and 12 as
                // not, for the halving below.
                for (uint32_t widen = 1; lo + widen < hi; widen *= 2)
                {
                    if (!fitsAt(lo + widen))
                    {
                        hi = lo + widen;
                        break;
                    }
                    lo += widen;
                }
            }
            else
            {
                hi = guess;
                // The same strides downward: from a failed 6 the tries are 5, 3 and 1. The stride
                // is cut off at 1, and if that fails too, hi becomes 1 and lo stays 0.
                for (uint32_t widen = 1; hi > 1; widen *= 2)
                {
                    const uint32_t step = hi > widen ? hi - widen : 1;
                    if (fitsAt(step))
                    {
                        lo = step;
                        break;
                    }
                    hi = step;
                }
            }
            // Keeps lo fitting and hi not fitting until they are neighbours. With lo at 0 there is
            // nothing to halve, since even step 1 has failed.
            while (hi - lo > 1 && lo >= 1)
            {
                const uint32_t mid = lo + (hi - lo) / 2;
                if (fitsAt(mid))
                    lo = mid;
                else
                    hi = mid;
            }
        }
        fits = lo >= 1;
        // The last step tried need not be the one chosen, so the sizes are set once more. Without
        // a fitting step, step 1 is the start for the reduction below: 10 and 30 become 1 and 3.
        scaleTo(fits ? lo : 1);
    }
    if (fits)
        return;
    // The sizes above one come down a point at a time together until the text
    // fits or all are one; the first step that fits is found by halving.
    std::vector<int32_t> scaled;
    int32_t largest = 1;
    for (const GStyleRun& run : styledText->m_runs)
    {
        scaled.push_back(run.m_font.Size);
        largest = std::max(largest, run.m_font.Size);
    }
    // Subtracts from the sizes in scaled, not from the present ones, so the steps can be tried in
    // any order. A run stops at size 1 while larger ones go on shrinking.
    auto reduceBy = [&](int32_t step) {
        for (size_t i = 0; i < scaled.size(); ++i)
            if (scaled[i] > 1)
                styledText->m_runs[i].m_font.Size = std::max<int32_t>(1, scaled[i] - step);
    };
    // Step 0 is known not to fit. The other end, which brings all larger runs down to 1, is the
    // last resort and is not measured, so the text may still be too high there. For sizes 1 and 9
    // the tries start at 4; if 4 fits, 2 does not and 3 does, the 9 becomes 6.
    int32_t tooLarge = 0;
    int32_t enough = largest - 1;
    while (enough - tooLarge > 1)
    {
        const int32_t step = tooLarge + (enough - tooLarge) / 2;
        reduceBy(step);
        if (FitsHeight(pen, *styledText, rect))
            enough = step;
        else
            tooLarge = step;
    }
    reduceBy(enough);
}

// --- Life -----------------------------------------------------------------------------------

GUIText::GUIText(int type, GStdObject* parent, int32_t editorMode) : GUIObject(type, parent), m_edit(editorMode)
{
    // The text is set before the options, because SetSGUITextDlgOptions also changes the font name
    // and justification of the runs that exist by then.
    styledText.SetTextAndFont(GetStringByKey(L"IDSX_DEFAULT_TEXT"), fFontSpec);
    SetSGUITextDlgOptions(GetDefaultSGUITextDlgOptions());
    SetDefaultBounds();
    InitializeElementAreas();
}

GUIText::~GUIText()
{
    // Runs while the text and the editor are still alive, as both are needed to take over what was
    // typed.
    StopLocalEditWithoutUndo();
    m_edit.OSDestroy();
}

// Ends the edit with its text accepted, but with the flag off that RecordTypingStep tests, so no
// typing step is recorded. The former flag value is put back rather than true, so a call made
// while it is already off leaves it off.
void GUIText::StopLocalEditWithoutUndo()
{
    const bool records = m_commitRecordsUndo;
    m_commitRecordsUndo = false;
    StopLocalEdit(true);
    m_commitRecordsUndo = records;
}

// --- Stored form ------------------------------------------------------------------------------

void GUIText::WriteToXMBLStream(std::wostream* stream)
{
    if (stream == nullptr)
        return;
    // There are three sources in order of rank: the text a typing step has set in
    // m_writtenInstead, the open editor's working text, and the stored text. Writing during an
    // edit therefore includes what has been typed so far without closing the editor.
    GStyledText written = styledText;
    if (m_writtenInstead != nullptr)
        written = *m_writtenInstead;
    else if (IsLocalEditActive())
        m_edit.OSGetStyledText(&written);
    // Text the person typed is no longer the program's to replace.
    const bool autoCreated = fAutoCreated;
    if (written.m_text != styledText.m_text)
        fAutoCreated = false;
    // The base class writes with fAutoCreated lowered for this call only; the object's own flag is
    // put back straight after, since writing must not change the object.
    GUIObject::WriteToXMBLStream(stream);
    fAutoCreated = autoCreated;
    // Text in a single font gets a font element of its own after the one the base class handles.
    // It takes the box's justification and must come before the text element, because ProcessTag
    // uses the font it read when the text arrives.
    if (written.m_runs.size() == 1)
    {
        GFontSpec font = written.m_runs.front().m_font;
        font.Color = written.m_runs.front().m_font.Color;
        font.Justification = fFontSpec.Justification;
        font.WriteToXMBLStream(stream);
    }
    WriteValueTag(stream, kTagTextText, EscapeCharacters(written.m_text, true));
    written.WriteToXMBLStream(stream);
    WriteValueTag(stream, kTagTextMakeAllTextVisible, m_makeAllTextVisible ? L" 1 " : L" 0 ");
}

void GUIText::BeginReadFromFile()
{
    GUIObject::BeginReadFromFile();
    // The count and the run font belong to one read. If they were left over from an earlier one,
    // the box's own font element would be taken for the run's.
    m_fontElementsRead = 0;
    m_readRunFont.reset();
}

bool GUIText::ProcessTag(GFileIO* reader, int tag)
{
    StSilentBroadcast silent(this);
    switch (tag)
    {
    case kTagFont:
        // The first font element of a read belongs to the box and goes to the base class; a later
        // one is kept in m_readRunFont until the text element needs it.
        if (m_fontElementsRead++ == 0)
            return GUIObject::ProcessTag(reader, tag);
        // A single run's font: the text's, not the box's (which stays as
        // saved, so a box whose text has a font of its own opens as it was).
        m_readRunFont = GetScaledFontSpec(nullptr);
        m_readRunFont->ReadFromFile(reader);
        return true;
    case kTagTextMakeAllTextVisible:
        m_makeAllTextVisible = ConvertStringToInt(reader->GetTagContent(tag)) == 1;
        return true;
    case kTagStyleRun:
        return styledText.ProcessTag(reader, tag);
    case kTagTextText:
    {
        // The line ends stay as stored: the stored runs count their characters
        // (making them CR LF here would move every run after a line end).
        styledText.SetTextAndFont(UnescapeCharacters(reader->GetTagContent(tag)),
                                  m_readRunFont ? *m_readRunFont : GetScaledFontSpec(nullptr));
        return true;
    }
    default:
        return GUIObject::ProcessTag(reader, tag);
    }
}

void GUIText::AfterReadFromFile()
{
    // Text and runs arrive as separate elements, so they can be matched only when both are
    // complete: first no run may reach past the text, then the last run is stretched to its end.
    styledText.ClampRunsToText(GetScaledFontSpec(nullptr));
    styledText.ExtendLastRunToTextEnd();
}

// --- Options -----------------------------------------------------------------------------------

SGUITextDlgOptions GUIText::GetSGUITextDlgOptions() const
{
    SGUITextDlgOptions options;
    // The name and justification are those of the box; runs with a font of their own do not show
    // in the record.
    options.fontName = fFontSpec.Name;
    options.justification = fFontSpec.Justification;
    options.backgroundTransparent = IsBackgroundTransparent();
    options.backgroundColor = fBackgroundColor;
    options.makeAllTextVisible = m_makeAllTextVisible;
    return options;
}

void GUIText::SetSGUITextDlgOptions(const SGUITextDlgOptions& options)
{
    DisableBroadcasting();
    // A record without a name (the page's own default record) keeps the names.
    const bool setName = options.setFontName && !options.fontName.empty();
    // The old name is needed for the comparison in the loop, so fFontSpec is changed only after
    // the runs.
    const cppstring oldName = fFontSpec.Name;
    for (GStyleRun& run : styledText.m_runs)
    {
        // Only runs in the box's own font follow the change. With the box in font A and runs in A,
        // B and A, choosing C gives C, B and C. Justification, in contrast, goes to all runs.
        if (setName && run.m_font.Name == oldName)
            run.m_font.SetFontName(options.fontName);
        if (options.setJustification)
            run.m_font.Justification = options.justification;
    }
    if (setName)
        fFontSpec.SetFontName(options.fontName);
    if (options.setJustification)
        fFontSpec.Justification = options.justification;
    if (options.setBackground)
    {
        SetBackgroundTransparent(options.backgroundTransparent);
        fBackgroundColor = options.backgroundColor;
    }
    if (options.setMakeAllTextVisible)
        m_makeAllTextVisible = options.makeAllTextVisible;
    fNeedsRedraw = true;
    EnableBroadcasting();
}

void GUIText::CopyFromMostRecentlyCreated(GUIObject* source)
{
    // Only what the options record holds is copied; the text stays the new box's own. A source
    // that is not a GUIText is skipped after the assertion.
    auto* other = dynamic_cast<GUIText*>(source);
    OSAssert(other != nullptr, "GUIText", "CopyFromMostRecentlyCreated", __LINE__);
    if (other != nullptr)
        SetSGUITextDlgOptions(other->GetSGUITextDlgOptions());
}

// --- Answers and dump ----------------------------------------------------------------------------

cppstring GUIText::GetJAWSString() { return GUIObject::GetJAWSString() + styledText.m_text + L"|"; }

cppstring GUIText::GetRMBMenuName() const { return GetStringByKey(L"IDSX_RMB_TEXT"); }

void GUIText::TraceTextLines(const cppstring& title)
{
    const GFontSpec& f = fFontSpec;
    auto flag = [](bool b) { return cppstring(b ? L"1" : L"0"); };
    // Shows the stored text and the box's font, so during an edit the typing not yet taken over
    // does not appear.
    cppstring text = title + styledText.m_text + L"\r";
    text += L"    Font name: " + f.Name + L" size " + ConvertLongToString(f.Size) + L" Text Color " +
            ColorToText(f.Color) + L"\r";
    text += L"    Bold " + flag(f.IsBold()) + L" Italic " + flag(f.IsItalic()) + L" Under " + flag(f.IsUnderline()) +
            L"\r";
    text += L"    VisibleFlag: " + flag(m_makeAllTextVisible) + L"\r";
    Trace(text, nullptr, nullptr, -1);
}

void GUIText::DebugTrace()
{
    GUIObject::DebugTrace();
    TraceTextLines(L"    Text: ");
}

// --- Areas and drawing ------------------------------------------------------------------------------

void GUIText::InitializeElementAreas()
{
    GXElementArea area;
    area.priority = 2;
    area.cursorKind = kCursorArrow;
    area.handleCode = kPressObjectDrag;
    // The whole entry is replaced, its rectangle included, so the resize that fills in the
    // rectangle has to follow.
    Area(kAreaTextDisplay) = area;
    ResizeElementAreas(nullptr);
}

void GUIText::SetXBounds(const GRealRect& bounds)
{
    GUIObject::SetXBounds(bounds);
    // An open editor has to follow the box. The areas are recomputed first, because the editor
    // gets its place from the text area. Without an active page or a drawing context the editor is
    // not moved.
    if (!m_edit.IsOpen())
        return;
    GApplicationBrain* brain = GetAppBrain();
    GPage* page = brain != nullptr ? brain->GetActivePage() : nullptr;
    GXDrawingContext* context = page != nullptr ? page->GetDrawingContext() : nullptr;
    if (context == nullptr)
        return;
    ResizeElementAreas(context);
    m_edit.OSSetBounds(context, GetTextDisplayRect());
}

void GUIText::ResizeElementAreas(GXDrawingContext* context)
{
    // The base class goes first, then the text area is derived from the content area. Code that
    // changes the bounds must come through here before it reads GetTextDisplayRect.
    GUIObject::ResizeElementAreas(context);
    GRealRect r = GetContentAreaRect();
    const double inset = OSScaleLayoutLength(kTextBoxInset);
    r = GRealRect(r.left + inset, r.top + inset, r.right - inset, r.bottom - inset);
    Area(kAreaTextDisplay).rect = r;
}

GRealRect GUIText::GetTextDisplayRect() const
{
    // Looks the area up without creating it; an empty rectangle is the answer when there is none.
    auto found = GetAreas().find(kAreaTextDisplay);
    return found != GetAreas().end() ? found->second.rect : GRealRect();
}

void GUIText::XDrawSelf(GXDrawingContext* context)
{
    const GRealRect content = GetContentAreaRect();
    if (!IsBackgroundTransparent())
    {
        GXStPen pen(context, fBackgroundColor, 0.0, 1, fBackgroundColor, 0);
        pen.OSRectangle(content);
        pen.OSMoveTo(GRealPoint(content.left, content.bottom));
        pen.OSLineTo(GRealPoint(content.right, content.bottom));
        pen.OSLineTo(GRealPoint(content.right, content.top));
        pen.OSLineTo(GRealPoint(content.left, content.top));
    }
    // During an edit only the background is painted; the text is left to the editor, as drawing
    // the stored text as well would show both.
    if (IsLocalEditActive())
        return;
    // Clamping and fitting change the runs, so they work on a copy and the stored sizes stay as
    // chosen.
    GStyledText drawn = styledText;
    drawn.ClampRunsToText(fFontSpec);
    const GRealRect display = GetTextDisplayRect();
    if (m_makeAllTextVisible)
        FitToDisplay(&drawn, context, display);
    GXStTextPen pen(context, fFontSpec);
    pen.OSDrawStyledTextInRect(drawn, display, content);
}

void GUIText::FitToDisplay(GStyledText* drawn, GXDrawingContext* context, const GRealRect& display)
{
    // A print lays out on its own output: it is fitted anew every time.
    const bool keep = context != nullptr && context->OnScreen;
    FittedSizes key;
    if (keep)
    {
        // The key takes the text before it is fitted, sizes included. Taken after fitting, it
        // would not match the unfitted text of the next draw.
        key.text = *drawn;
        key.width = display.GetWidth();
        key.height = display.GetHeight();
        key.xScale = context->XScale;
        key.yScale = context->YScale;
        // On a match the kept sizes replace a new search, which costs several layouts. The
        // comparison of counts keeps the index below within the kept sizes.
        if (m_fitted.SameAs(key) && m_fitted.sizes.size() == drawn->m_runs.size())
        {
            for (size_t i = 0; i < drawn->m_runs.size(); ++i)
                drawn->m_runs[i].m_font.Size = m_fitted.sizes[i];
            return;
        }
    }
    MakeAllTextVisible(this, drawn, context, display);
    if (!keep)
        return;
    for (const GStyleRun& run : drawn->m_runs)
        key.sizes.push_back(run.m_font.Size);
    key.valid = true;
    // Only the last fit is kept, so a change of text, size or scale replaces it.
    m_fitted = std::move(key);
}

bool GUIText::FittedSizes::SameAs(const FittedSizes& other) const
{
    // The flag tested is that of the kept entry; a key being looked up is not yet valid. The
    // lengths are compared exactly, as a needless new fit costs only time.
    return valid && width == other.width && height == other.height && xScale == other.xScale &&
           yScale == other.yScale && text == other.text;
}

// --- Editing ----------------------------------------------------------------------------------------

bool GUIText::ActivateLocalEdit(const cppstring& initialText)
{
    // A locked box does not open. An editor already open counts as success, and the initial text
    // is then not used.
    if (fLocked)
        return false;
    if (m_edit.IsOpen())
        return true;
    if (!GXEdit::OSCanOpen())
        return false;
    GApplicationBrain* brain = GetAppBrain();
    GPage* page = brain != nullptr ? brain->GetActivePage() : nullptr;
    GXDrawingContext* context = page != nullptr ? page->GetDrawingContext() : nullptr;
    m_edit.OSCreate(this, 105, fFontSpec, 0, cppstring(), fBackgroundColor, IsBackgroundTransparent());
    if (context != nullptr)
        m_edit.OSSetBounds(context, GetTextDisplayRect());
    // Initial text that survives the filter becomes the editor's whole content instead of the
    // stored text. If nothing is left of it, the stored text is loaded as usual.
    const cppstring typed = WithoutControlCharacters(initialText);
    if (!typed.empty())
        m_edit.OSInsertText(typed);
    else
    {
        GStyledText loaded = styledText;
        loaded.ClampRunsToText(fFontSpec);
        m_edit.OSSetStyledText(loaded);
    }
    if (context != nullptr)
        m_edit.OSSetBounds(context, GetTextDisplayRect());
    // The shipped prompt of a new box and the starting text of a page are
    // placeholders, selected whole, so what the person types replaces them.
    if (typed.empty() && (fAutoCreated || styledText.m_text == GetStringByKey(L"IDSX_DEFAULT_TEXT")))
        m_edit.OSSelectPlaceholder();
    else
        m_edit.OSSetSelection(m_selectionStart, m_selectionEnd);
    // The baseline is read back from the editor rather than copied from styledText, so changes the
    // editor makes while loading do not count as typing. Initial text is part of the baseline, and
    // m_baselineChanged then tells the commit that there is something to take over all the same.
    m_edit.OSGetStyledText(&m_editBaseline);
    m_baselineChanged = !typed.empty();
    m_baselinePending = false;
    XInvalidate();
    return true;
}

void GUIText::DeactivateLocalEdit(bool accept)
{
    if (!m_edit.IsOpen())
        return;
    GStyledText edited;
    // Text and selection must be read before the editor is destroyed. The selection is kept even
    // when the text is rejected, and the next edit starts from it.
    m_edit.OSGetStyledText(&edited);
    m_edit.OSGetSelection(m_selectionStart, m_selectionEnd);
    m_edit.OSDestroy();
    // Text or styling changed since the last step get a step of their own,
    // taken with the editor closed; an unchanged commit records nothing.
    const bool typed = edited != m_editBaseline;
    if (accept && (typed || m_baselineChanged))
    {
        // Dropping characters can leave runs reaching past the end, so they are clamped afterwards
        // and only then compared with the stored text.
        edited.m_text = WithoutControlCharacters(edited.m_text);
        edited.ClampRunsToText(fFontSpec);
        if (edited != styledText)
        {
            // Recorded before styledText changes, because the step may need it as the earlier
            // state. When only m_baselineChanged is set, nothing was typed since the last baseline
            // and no typing step is added.
            if (typed)
                RecordTypingStep(edited);
            if (edited.m_text != styledText.m_text)
                fAutoCreated = false;
            styledText.m_text = edited.m_text;
            styledText.m_runs = edited.m_runs;
        }
    }
    m_baselineChanged = false;
    m_baselinePending = false;
    XInvalidate();
}

void GUIText::XMouseUp(const GXMouseEvent& event, const GRealPoint& point, const GRealPoint& previous)
{
    GUIObject::XMouseUp(event, point, previous);
    // The base class handles the release first; then the editor opens on the stored text.
    StartLocalEdit(cppstring());
}

void GUIText::XEditKey(int32_t code)
{
    if (code != kEditKeyEscape)
        return;
    // Escape ends the edit with accept false, so the working text is dropped.
    StopLocalEdit(false);
    XInvalidate();
}

bool GUIText::HandleEditCommand(int command)
{
    // An open editor handles the command itself. Without one only paste does something: it opens
    // the editor with the clipboard's text in place of the stored text.
    if (IsLocalEditActive())
        return m_edit.OSHandleEditMenuMessage(command);
    if (command == kMsgEditPaste)
    {
        cppstring text;
        OSGetTextClipData(text);
        StartLocalEdit(text);
        return true;
    }
    return false;
}

// Must be called before the command changes the text. Typing since the baseline first becomes a
// step of its own, then the command's step follows: typing "ab" and then making it bold gives two
// steps.
void GUIText::RecordTextUndo(const wchar_t* labelKey)
{
    const bool editing = IsLocalEditActive();
    if (editing)
    {
        GStyledText current;
        m_edit.OSGetStyledText(&current);
        if (current != m_editBaseline)
            RecordTypingStep(current);
    }
    if (GApplicationBrain* brain = GetAppBrain())
        brain->RecordComboUndo(GetStringByKey(labelKey), false, true);
    if (editing)
    {
        // The first flag makes the commit take over the command's result although nothing more is
        // typed. The second asks Message to read the baseline again after the command.
        m_baselineChanged = true;
        m_baselinePending = true;
    }
}

void GUIText::RecordTypingStep(const GStyledText& edited)
{
    GApplicationBrain* brain = GetAppBrain();
    GDocument* document = brain != nullptr ? brain->GetDocument() : nullptr;
    // Not while the object goes, an undo restores, or a step is being taken.
    if (!m_commitRecordsUndo || document == nullptr || document->RestoringUndo || m_writtenInstead != nullptr)
        return;
    // The state to go back to is the baseline once this edit has one that counts, and the stored
    // text before that.
    const GStyledText before = m_baselineChanged ? m_editBaseline : styledText;
    // WriteToXMBLStream writes this text while the step is taken. The pointer refers to a local
    // copy, so it must be null again before the return.
    m_writtenInstead = &before;
    brain->RecordComboUndo(GetStringByKey(L"IDSX_TEXT_ACTION_TYPING"), false, true);
    m_writtenInstead = nullptr;
    // Moving the baseline to the recorded text keeps the same typing from being recorded twice.
    m_editBaseline = edited;
    m_baselineChanged = true;
}

int GUIText::GetSelectionStyleState(int kind, int32_t size)
{
    bool on = false;
    switch (kind)
    {
    case 1:
        on = m_edit.IsOpen() && m_edit.OSGetSelectionFontSize() == size;
        break;
    case 3:
        on = m_edit.OSGetSelectionBoldState();
        break;
    case 4:
        on = m_edit.OSGetSelectionItalicState();
        break;
    case 5:
        on = m_edit.OSGetSelectionUnderlineState();
        break;
    default:
        break;
    }
    // The answer is 1 for on and 2 for off, never 0; a kind not listed above counts as off.
    return on ? 1 : 2;
}

bool GUIText::IsEnabledForMessage(int message)
{
    const bool editing = IsLocalEditActive();
    int32_t start = 0;
    int32_t end = 0;
    if (editing)
        m_edit.OSGetSelection(start, end);
    switch (message)
    {
    case kMsgEditCut:
        // While editing, cut needs a selection that is not empty; otherwise the base class decides
        // about the whole object.
        return editing ? start != end : GUIObject::IsEnabledForMessage(message);
    case kMsgEditCopy:
        return editing ? start != end : true;
    case kMsgEditPaste:
        // Text on the clipboard is enough in either state. Page objects there count only when no
        // edit is open.
        if (OSIsTextClipDataAvailable())
            return true;
        if (editing)
            return false;
        if (GPage* page = GetOwningPage())
            return page->OSPageObjectsAvailableInClipboard();
        return false;
    case kMsgEditDelete:
        if (!editing)
            return GUIObject::IsEnabledForMessage(message);
        // With a bare caret, delete needs a character after it: in "abc" it is off at position 3
        // and on at position 2. An empty text leaves it on.
        return !(start == end && size_t(start) >= m_edit.OSGetText().size() && !m_edit.OSGetText().empty());
    case kMsgEditSelectAll:
        return true;
    case kMsgTextBold:
    case kMsgTextItalic:
    case kMsgTextUnderline:
    case kMsgTextColor:
    case kMsgTextSize:
    case kMsgInsertSymbol:
    case kMsgPageKey:
        return editing;
    default:
        return false;
    }
}

int GUIText::Message(int message, void* data)
{
    // The command must run before the baseline is read, so that its result is not later taken for
    // typing.
    const int result = HandleMessage(message, data);
    // The command of a step is done: typing counts from its result.
    if (m_baselinePending)
    {
        m_baselinePending = false;
        if (m_edit.IsOpen())
            m_edit.OSGetStyledText(&m_editBaseline);
    }
    return result;
}

int GUIText::HandleMessage(int message, void* data)
{
    switch (message)
    {
    case kMsgDebugDump:
        DebugTrace();
        return 0;
    case kMsgSetAutoCreatedText:
        OSAssert(data != nullptr, "GUIText", "Message", __LINE__);
        // Replaces the text only while it is still the program's own. The flag stays set, so a
        // later message can replace the text again.
        if (data != nullptr && fAutoCreated)
        {
            styledText.SetTextAndFont(*static_cast<const cppstring*>(data), fFontSpec);
            XInvalidate();
        }
        return 0;
    case kMsgWriteYourself:
        WriteToXMBLStream(static_cast<std::wostream*>(data));
        return 0;
    case kMsgEditCut:
        // The step is recorded before the command runs, so it holds the text as it was before the
        // cut.
        RecordTextUndo(L"IDSX_TEXT_ACTION_CUT");
        return HandleEditCommand(message) ? 1 : 0;
    case kMsgEditCopy:
    case kMsgEditSelectAll:
        return HandleEditCommand(message) ? 1 : 0;
    case kMsgEditPaste:
        RecordTextUndo(L"IDSX_TEXT_ACTION_PASTE");
        return HandleEditCommand(message) ? 1 : 0;
    case kMsgEditDelete:
        RecordTextUndo(L"IDSX_TEXT_ACTION_DELETE");
        return HandleEditCommand(message) ? 1 : 0;
    case kMsgTextBold:
    case kMsgTextItalic:
    case kMsgTextUnderline:
    case kMsgTextSize:
        if (!fLocked && m_edit.IsOpen())
        {
            int32_t start = 0;
            int32_t end = 0;
            m_edit.OSGetSelection(start, end);
            // With a bare caret no step is recorded, yet the editor still gets the style message.
            if (start != end)
                RecordTextUndo(L"IDSX_TEXT_ACTION_FONT_FEATURE");
            m_edit.OSHandleStyleMessages(message, data);
        }
        return 0;
    case kMsgTextColor:
    {
        if (fLocked || !m_edit.IsOpen())
            return 0;
        GColor color = m_edit.OSGetSelectionFontColor();
        // A cancelled choice leaves before a step is recorded, so it makes no empty undo entry.
        if (!OSChooseColor(&color))
            return 0;
        int32_t start = 0;
        int32_t end = 0;
        m_edit.OSGetSelection(start, end);
        if (start != end)
            RecordTextUndo(L"IDSX_TEXT_ACTION_CHANGE_COLOR");
        m_edit.OSHandleStyleMessages(kMsgTextColor, &color);
        return 0;
    }
    case kMsgInsertSymbol:
    {
        OSAssert(data != nullptr, "GUIText", "Message", __LINE__);
        if (fLocked || data == nullptr || !m_edit.IsOpen())
            return 0;
        // Filtered before the step is recorded, so a symbol made up only of dropped characters
        // changes nothing and leaves no step.
        const cppstring text = WithoutControlCharacters(*static_cast<const cppstring*>(data));
        if (text.empty())
            return 0;
        RecordTextUndo(L"IDSX_TEXT_ACTION_TYPING");
        m_edit.OSInsertText(text);
        if (GApplicationBrain* brain = GetAppBrain())
            if (GDocument* document = brain->GetDocument())
                document->SetModified(true);
        return 0;
    }
    case kMsgPageKey:
    {
        // A printable key typed on the selected box opens its editor with
        // the character typed at the saved selection.
        const int32_t key = data != nullptr ? *static_cast<const int32_t*>(data) : kPageKeyOther;
        if (key < 0x20 || fLocked || IsLocalEditActive())
            return 0;
        StartLocalEdit(cppstring());
        // Opening can be refused, so the state is tested again before the character goes in. The
        // character is inserted after the baseline was taken and so counts as typing.
        if (!IsLocalEditActive())
            return 0;
        m_edit.OSInsertText(cppstring(1, wchar_t(key)));
        return 1;
    }
    case kMsgAboutToDelete:
        // The editor closes before the base class handles the deletion, and without a typing step.
        StopLocalEditWithoutUndo();
        return GUIObject::Message(message, data);
    case kMsgLocalEditDone:
        // Another object opened its editor, or every edit ends.
        if (data != nullptr && *static_cast<const uint32_t*>(data) == GetID())
            return 0;
        // Reached when the message names another object or none; what was typed is accepted, not
        // dropped.
        StopLocalEdit(true);
        return 0;
    case kMsgDeselectAndEndEdit:
        SetSelected(false);
        StopLocalEdit(true);
        return 0;
    default:
        return GUIObject::Message(message, data);
    }
}
