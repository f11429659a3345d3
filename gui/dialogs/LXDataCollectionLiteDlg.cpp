/*
 * Builds the data-collection dialog as a notebook that shows one page at a time, for time-based
 * collection or for events with entry, and connects each page's controls to its panel. Both panels
 * work on the shell's working record, whose UserCollectMode selects the page and the panel in use.
 * A new choice in a mode box stores the mode, swaps the page and initializes the matching panel,
 * in that order. OK lets the active panel read its controls before the shell finishes. Pages and
 * labels are resized from measured text, so larger fonts and longer strings still fit.
 */
#include "gui/dialogs/LXDataCollectionLiteDlg.h"

#include <algorithm>

#include "core/collection/GCollectionRecord.h"
#include "core/dialogs/GDialogs.h"
#include "core/foundation/GStringTable.h"
#include "core/foundation/GTextUtils.h"

namespace
{
// Per column of the events-with-entry page: the x, y of its name row and of
// its short-name row, the y of the captions of both rows, and the y of the
// units caption.
struct DataCollectionViewColumnPlace
{
    int nameY, nameCaptionY, shortY, shortCaptionY, unitsCaptionY;
};
// The units entry has no y of its own: it shares shortY with the short-name entry. In the first
// column both entries sit at 80, with their captions at 90 and 88.
const DataCollectionViewColumnPlace kDataCollectionViewColumns[3] = {
    {52, 54, 80, 90, 88}, {112, 114, 142, 146, 148}, {174, 176, 204, 208, 210}};
// Captions, then symbol buttons, of each column's name, short name, units.
const int kDataCollectionViewCaptionIDs[3][3] = {{1845, 1847, 1849}, {1851, 1853, 1855}, {1857, 1859, 1861}};
// Indexed by column, then 0 for name, 1 for short name and 2 for units. The first row is not
// consecutive (2082, then 2086), so an ID has to be looked up here and cannot be computed from
// column and field.
const int kDataCollectionViewSymbolIDs[3][3] = {{2082, 2086, 2087}, {2088, 2089, 2090}, {2091, 2092, 2093}};

// The pages' size and the margin their texts keep from the edges.
const int kDataCollectionViewPageWidth = 496;
const int kDataCollectionViewPageHeight = 300;
const int kDataCollectionViewMargin = 18;
const int kTooManySamplesX = 22;
// At its base height of 18 the label ends at 282 + 18 = 300, exactly the base page height. A
// second line of text therefore needs a taller page, which FitTooManySamplesLabel provides.
const int kTooManySamplesY = 282;
const int kTooManySamplesWidth = 442;
const int kTooManySamplesHeight = 18;
// The samples row: the caption ends where the count begins, less a gap.
const int kDataCollectionViewSamplesX = 368;
const int kDataCollectionViewSamplesY = 184;
const int kDataCollectionViewSamplesWidth = 92;
const int kDataCollectionViewSamplesHeight = 16;
const int kDataCollectionViewSamplesCaptionX = 168;
// The caption's right edge is 168 + 192 = 360, which leaves a gap of 8 before the count at 368.
// FitSamplesRow keeps this gap when it moves the two.
const int kDataCollectionViewSamplesCaptionWidth = 192;

// A one-line, left-justified caption at its place, vertically centred,
// growing to the right and down where its text needs more room, so that no
// text is cut; its font is known once the label has its style.
void PlaceDataCollectionCaption(Gtk::Fixed& fixed, Gtk::Label& label, int x, int y, int width, int height)
{
    label.set_line_wrap(false);
    label.set_justify(Gtk::JUSTIFY_LEFT);
    label.set_alignment(0.0, 0.5);
    label.set_size_request(width, height);
    fixed.put(label, x, y);
    Gtk::Label* caption = &label;
    // The handler keeps a pointer to the label, so the label must stay at its address; being the
    // label's own signal, it cannot fire after the label is gone. The original width and height
    // are captured as lower bounds, so repeated style changes do not add up, and a smaller font
    // lets the caption shrink back. With no padding, a 50-pixel text in a place 42 wide asks for
    // 50, while a 30-pixel text keeps 42.
    label.signal_style_changed().connect([caption, width, height](const Glib::RefPtr<Gtk::Style>&) {
        int textWidth = 0, textHeight = 0;
        caption->get_layout()->get_pixel_size(textWidth, textHeight);
        int padX = 0, padY = 0;
        caption->get_padding(padX, padY);
        caption->set_size_request(std::max(width, textWidth + 2 * padX), std::max(height, textHeight + 2 * padY));
    });
}
}   // namespace

LXDataCollectionLiteDlg::LXDataCollectionLiteDlg(GCollectionRecord* record)
    : fTimeTab("Collection"), fTimeModeLabel("Mode:"), fLengthLabel("Length:"), fRateFrame("Sampling Rate:"),
      fSamplesPerUnit("samples/millisecond"), fUnitsPerSample("milliseconds/sample"),
      fSamplesCaption("(runtime)Samples to be Collected:"), fSamples("101 (runTime)"),
      fTooManySamples("runtime -- info3"), fEWETab("Collection"), fEWEModeLabel("Mode:"),
      fNumColumnsLabel("Number of Columns:"), fObjections("runtime")
{
    set_title(ConvertWideToUTF8(GetStringByKey(L"IDSX_DATA_COLLECT_CAPTION")));
    get_vbox()->pack_start(fNotebook);
    AddStandardButtons(true, true, true, [this] { return OnOK(); }, [this] { OnHelp(); });
    BuildTimePage();
    BuildEWEPage();
    // The first page is chosen from the caller's record, because the shell receives that record
    // only on the next line. Without a record the dialog opens on the time-based page. The panel
    // comes last, since it is initialized with the shell's working record.
    BuildPages(record != nullptr ? record->UserCollectMode : kCollectModeTimeBased);
    fShell.Initialize(GetPlatformWindow(), record);
    InitializeActivePanel();
}

// The body runs before any member is destroyed, so the focus handlers are cut off while the shell
// and the time panel they use still exist.
LXDataCollectionLiteDlg::~LXDataCollectionLiteDlg()
{
    // The entries lose the focus as they go.
    for (sigc::connection& connection : fLeaveConnections)
        connection.disconnect();
}

// Places and registers the time page's controls first, then connects their signals. The page is a
// member and is built once; BuildPages only puts it into the notebook or takes it out.
void LXDataCollectionLiteDlg::BuildTimePage()
{
    using P = GDataCollectionTimePanel;
    fTimePage.set_size_request(kDataCollectionViewPageWidth, kDataCollectionViewPageHeight);
    PlaceDataCollectionCaption(fTimePage, fTimeModeLabel, 38, 24, 42, 16);
    Place(fTimePage, fTimeMode, 86, 20, 204, 28);
    RegisterControl(P::kModeComboID, fTimeMode);
    PlaceDataCollectionCaption(fTimePage, fLengthLabel, 22, 60, 54, 16);
    RegisterControl(P::kLengthLabelID, fLengthLabel);
    fLength.set_activates_default(true);
    Place(fTimePage, fLength, 78, 56, 80, 28);
    RegisterControl(P::kLengthEditID, fLength);
    Place(fTimePage, fTimeUnit, 162, 56, 134, 28);
    RegisterControl(P::kTimeUnitComboID, fTimeUnit);
    PlaceTriStateCheck(fTimePage, fSampleAtZero, "Sample at Time _Zero", 308, 48, 160, 20);
    RegisterControl(P::kSampleAtZeroCheckID, fSampleAtZero);
    PlaceTriStateCheck(fTimePage, fContinuous, "_Continuous Data Collection", 36, 92, 274, 20);
    RegisterControl(P::kContinuousCheckID, fContinuous);
    // The frame lies under the rate fields, which sit in the same area.
    Place(fTimePage, fRateFrame, 24, 120, 440, 56);
    RegisterControl(P::kRateFrameID, fRateFrame);
    fRate.set_activates_default(true);
    Place(fTimePage, fRate, 30, 140, 80, 28);
    RegisterControl(P::kRateEditID, fRate);
    PlaceDataCollectionCaption(fTimePage, fSamplesPerUnit, 114, 144, 128, 16);
    RegisterControl(P::kSamplesPerUnitLabelID, fSamplesPerUnit);
    fPeriod.set_activates_default(true);
    Place(fTimePage, fPeriod, 246, 140, 80, 28);
    RegisterControl(P::kPeriodEditID, fPeriod);
    PlaceDataCollectionCaption(fTimePage, fUnitsPerSample, 330, 144, 128, 16);
    RegisterControl(P::kUnitsPerSampleLabelID, fUnitsPerSample);
    PlaceCaption(fTimePage, fSamplesCaption, kDataCollectionViewSamplesCaptionX, kDataCollectionViewSamplesY,
                 kDataCollectionViewSamplesCaptionWidth, kDataCollectionViewSamplesHeight, true);
    RegisterControl(P::kSamplesCaptionLabelID, fSamplesCaption);
    fSamples.set_line_wrap(false);
    fSamples.set_justify(Gtk::JUSTIFY_LEFT);
    fSamples.set_alignment(0.0, 0.5);
    Place(fTimePage, fSamples, kDataCollectionViewSamplesX, kDataCollectionViewSamplesY,
          kDataCollectionViewSamplesWidth, kDataCollectionViewSamplesHeight);
    RegisterControl(P::kSamplesLabelID, fSamples);
    // After the caption's own fitting, and whenever the panel sets the count.
    fSamplesCaption.signal_style_changed().connect([this](const Glib::RefPtr<Gtk::Style>&) { FitSamplesRow(); });
    // The row depends on the font of both labels and on the count's text, so each of these
    // triggers a new fit. FitSamplesRow changes sizes and positions but no text, and so does not
    // set off the text signal again.
    fSamples.signal_style_changed().connect([this](const Glib::RefPtr<Gtk::Style>&) { FitSamplesRow(); });
    fSamples.property_label().signal_changed().connect([this] { FitSamplesRow(); });
    // The information text is the panel's to write, not the person's; a
    // text longer than its place scrolls.
    fWarnings.set_editable(false);
    fWarnings.set_cursor_visible(false);
    fWarnings.set_wrap_mode(Gtk::WRAP_WORD);
    // Lines wrap at words, so only the height can overflow and only a vertical bar is offered.
    fWarningsScroll.set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
    fWarningsScroll.add(fWarnings);
    Place(fTimePage, fWarningsScroll, 18, 208, 438, 70);
    RegisterControl(P::kWarningsTextID, fWarnings);
    PlaceWrappedLabel(fTimePage, fTooManySamples, kTooManySamplesX, kTooManySamplesY, kTooManySamplesWidth,
                      kTooManySamplesHeight);
    RegisterControl(P::kTooManySamplesLabelID, fTooManySamples);
    fTooManySamples.signal_style_changed().connect(
        [this](const Glib::RefPtr<Gtk::Style>&) { FitTooManySamplesLabel(); });

    // The mode box goes to the dialog and not to the panel, because a new mode replaces the page
    // and the panel itself. The other signals concern only the time panel.
    fTimeMode.signal_changed().connect(Forward(*this, &LXDataCollectionLiteDlg::OnModeChanged));
    fTimeUnit.signal_changed().connect(Forward(fTimePanel, &GDataCollectionTimePanel::OnTimeUnitChanged));
    fLength.signal_changed().connect(Forward(fTimePanel, &GDataCollectionTimePanel::OnLengthChanged));
    fRate.signal_changed().connect(Forward(fTimePanel, &GDataCollectionTimePanel::OnRateChanged));
    fPeriod.signal_changed().connect(Forward(fTimePanel, &GDataCollectionTimePanel::OnPeriodChanged));
    fSampleAtZero.signal_clicked().connect(Forward(fTimePanel, &GDataCollectionTimePanel::OnSampleAtZeroClicked));
    fContinuous.signal_clicked().connect(Forward(fTimePanel, &GDataCollectionTimePanel::OnContinuousClicked));
    // Leaving an entry that sets the run, by any way the focus goes.
    for (Gtk::Entry* entry : {&fLength, &fRate, &fPeriod})
        fLeaveConnections.push_back(entry->property_is_focus().signal_changed().connect([this, entry] {
            // Acts only when the focus has left, not when it arrives. The mode test matters during
            // a page swap: OnModeChanged stores the new mode before the time page is removed, so a
            // focus loss caused by the removal does not reach a panel that is no longer active.
            if (!entry->property_is_focus() && !IsSuppressed() &&
                fShell.GetWorkingRecord()->UserCollectMode == kCollectModeTimeBased)
                fTimePanel.ShowRunRate();
        }));
}

// The count shows whole: a text too long for its place moves it and its
// caption to the left, as far as the caption can go, and the page widens
// for what is still missing.
void LXDataCollectionLiteDlg::FitSamplesRow()
{
    int textWidth = 0, textHeight = 0;
    fSamples.get_layout()->get_pixel_size(textWidth, textHeight);
    int padX = 0, padY = 0;
    fSamples.get_padding(padX, padY);
    const int width = std::max(kDataCollectionViewSamplesWidth, textWidth + 2 * padX);
    const int height = std::max(kDataCollectionViewSamplesHeight, textHeight + 2 * padY);
    int captionWidth = 0, captionHeight = 0;
    fSamplesCaption.get_size_request(captionWidth, captionHeight);
    int captionText = 0, captionTextHeight = 0;
    fSamplesCaption.get_layout()->get_pixel_size(captionText, captionTextHeight);
    fSamplesCaption.get_padding(padX, padY);
    captionText += 2 * padX;
    const int captionRight = kDataCollectionViewSamplesCaptionX + kDataCollectionViewSamplesCaptionWidth;
    const int rightLimit = kDataCollectionViewPageWidth - kDataCollectionViewMargin;
    // Room is how far the caption's text can move left before it crosses the page margin; shift is
    // what the count needs, limited to that room. For a count 150 wide and a caption text of 200,
    // the count would end at 518, past the limit of 478, so it needs 40. Room is 360 - 200 - 18 =
    // 142, so the shift is 40 and the count moves to x = 328.
    const int room = std::max(0, captionRight - captionText - kDataCollectionViewMargin);
    const int shift = std::min(room, std::max(0, kDataCollectionViewSamplesX + width - rightLimit));
    const int x = kDataCollectionViewSamplesX - shift;
    fSamples.set_size_request(width, height);
    fTimePage.move(fSamples, x, kDataCollectionViewSamplesY);
    // A caption moved left keeps no more than its text's width; in its
    // place, its own width.
    captionWidth = shift > 0 ? captionText
                             : std::min(std::max(kDataCollectionViewSamplesCaptionWidth, captionText), captionRight);
    fSamplesCaption.set_size_request(captionWidth, captionHeight);
    // Anchored by its right edge, so the gap of 8 to the count remains. In the example above the
    // caption starts at 360 - 40 - 200 = 120 and ends at 320, before the count at 328.
    fTimePage.move(fSamplesCaption, captionRight - shift - captionWidth, kDataCollectionViewSamplesY);
    int pageWidth = 0, pageHeight = 0;
    fTimePage.get_size_request(pageWidth, pageHeight);
    // The width is computed afresh, so the page narrows again when the count gets shorter; the
    // height is kept, because FitTooManySamplesLabel sets it. If the count were 300 wide with the
    // same caption, the shift would stop at 142, the count would start at 226 and the page would
    // become 226 + 300 + 18 = 544 wide.
    fTimePage.set_size_request(std::max(kDataCollectionViewPageWidth, x + width + kDataCollectionViewMargin),
                               std::max(kDataCollectionViewPageHeight, pageHeight));
}

void LXDataCollectionLiteDlg::FitTooManySamplesLabel()
{
    // Measured on the warning's own text whether it shows or not, so the
    // page does not change size as the count crosses the limit.
    Glib::RefPtr<Pango::Layout> layout =
        fTooManySamples.create_pango_layout(ConvertWideToUTF8(GetStringByKey(L"IDSX_TOO_MANY_SAMPLES")));
    int padX = 0, padY = 0;
    fTooManySamples.get_padding(padX, padY);
    // Pango measures layout widths in its own units, hence the scale factor. The padding comes off
    // first, so that lines break where they would in the label.
    layout->set_width((kTooManySamplesWidth - 2 * padX) * Pango::SCALE);
    layout->set_wrap(Pango::WRAP_WORD);
    int textWidth = 0, textHeight = 0;
    layout->get_pixel_size(textWidth, textHeight);
    const int height = std::max(kTooManySamplesHeight, textHeight + 2 * padY);
    fTooManySamples.set_size_request(kTooManySamplesWidth, height);
    int pageWidth = 0, pageHeight = 0;
    fTimePage.get_size_request(pageWidth, pageHeight);
    // Keeps a width that FitSamplesRow may have enlarged and recomputes only the height. A text 34
    // pixels high gives 282 + 34 + 2 = 318; even the base height of 18 gives 302, slightly more
    // than the base page.
    fTimePage.set_size_request(std::max(pageWidth, kDataCollectionViewPageWidth),
                               std::max(kDataCollectionViewPageHeight, kTooManySamplesY + height + 2));
}

// A caption, its entry (Enter presses OK) and the entry's symbol button to
// its right, each registered under its ID.
void LXDataCollectionLiteDlg::PlaceEWEField(Gtk::Label& caption, const char* text, int captionX, int captionY,
                                            int captionWidth, int captionID, Gtk::Entry& entry, int entryX, int entryY,
                                            int entryWidth, int entryHeight, int entryID, Gtk::Button& symbols,
                                            int symbolsID)
{
    caption.set_text(text);
    PlaceDataCollectionCaption(fEWEPage, caption, captionX, captionY, captionWidth, 16);
    RegisterControl(captionID, caption);
    entry.set_activates_default(true);
    Place(fEWEPage, entry, entryX, entryY, entryWidth, entryHeight);
    RegisterControl(entryID, entry);
    // The button follows the entry's right edge at a gap of 10. For the short name that is 138 +
    // 104 + 10 = 252, so the button ends at 278, just before the units caption at 286.
    Place(fEWEPage, symbols, entryX + entryWidth + 10, entryY, 26, 28);
    RegisterControl(symbolsID, symbols);
}

void LXDataCollectionLiteDlg::BuildEWEPage()
{
    using P = GDataCollectionEWEPanel;
    fEWEPage.set_size_request(kDataCollectionViewPageWidth, kDataCollectionViewPageHeight);
    PlaceDataCollectionCaption(fEWEPage, fEWEModeLabel, 38, 24, 42, 16);
    Place(fEWEPage, fEWEMode, 86, 20, 204, 28);
    RegisterControl(P::kModeComboID, fEWEMode);
    PlaceCaption(fEWEPage, fNumColumnsLabel, 292, 24, 148, 16, true);
    RegisterControl(P::kNumColumnsLabelID, fNumColumnsLabel);
    Place(fEWEPage, fNumColumns, 440, 20, 42, 28);
    RegisterControl(P::kNumColumnsComboID, fNumColumns);
    for (int n = 0; n < 3; ++n)
    {
        EWEColumnWidgets& c = fColumns[n];
        const DataCollectionViewColumnPlace& at = kDataCollectionViewColumns[n];
        PlaceEWEField(c.nameLabel, "Column Name:", 32, at.nameCaptionY, 100, kDataCollectionViewCaptionIDs[n][0],
                      c.name, 138, at.nameY, 284, 26, P::NameEntryID(n), c.nameSymbols,
                      kDataCollectionViewSymbolIDs[n][0]);
        PlaceEWEField(c.shortNameLabel, "Short Name:", 32, at.shortCaptionY, 100, kDataCollectionViewCaptionIDs[n][1],
                      c.shortName, 138, at.shortY, 104, 28, P::ShortNameEntryID(n), c.shortNameSymbols,
                      kDataCollectionViewSymbolIDs[n][1]);
        PlaceEWEField(c.unitsLabel, "Units:", 286, at.unitsCaptionY, 38, kDataCollectionViewCaptionIDs[n][2], c.units,
                      328, at.shortY, 94, 28, P::UnitsEntryID(n), c.unitsSymbols, kDataCollectionViewSymbolIDs[n][2]);

        Gtk::Button* buttons[3] = {&c.nameSymbols, &c.shortNameSymbols, &c.unitsSymbols};
        for (int k = 0; k < 3; ++k)
        {
            const int id = kDataCollectionViewSymbolIDs[n][k];
            // The ID is captured by value, as the loop's variable is gone by the time of a click.
            // It tells the panel which field's button was pressed.
            buttons[k]->signal_clicked().connect([this, id] {
                if (!IsSuppressed())
                    fEWEPanel.OnInsertSymbolButton(id);
            });
        }
    }
    PlaceTriStateCheck(fEWEPage, fAverage, "runtime (Average for 10 seconds) ", 24, 236, 452, 20);
    RegisterControl(P::kAverageCheckID, fAverage);
    PlaceWrappedLabel(fEWEPage, fObjections, 18, 258, 460, 38);
    RegisterControl(P::kObjectionsLabelID, fObjections);

    fEWEMode.signal_changed().connect(Forward(*this, &LXDataCollectionLiteDlg::OnModeChanged));
    fNumColumns.signal_changed().connect(Forward(fEWEPanel, &GDataCollectionEWEPanel::OnNumberOfColumnsChanged));
}

// Leaves the notebook with the one page for the mode, or with none for a mode that has no page
// here. Both pages are members of the dialog, so removing one does not destroy it, and it can be
// added again with its registered controls.
void LXDataCollectionLiteDlg::BuildPages(int32_t mode)
{
    while (fNotebook.get_n_pages() > 0)
        fNotebook.remove_page(-1);
    if (mode == kCollectModeTimeBased)
    {
        fNotebook.append_page(fTimePage, fTimeTab);
        fNotebook.set_tab_label_text(fTimePage, fTimeTab);
    }
    else if (mode == kCollectModeEventsWithEntry)
    {
        fNotebook.append_page(fEWEPage, fEWETab);
        fNotebook.set_tab_label_text(fEWEPage, fEWETab);
    }
    // This shows every child, including controls that were hidden before. A panel that hides some
    // must therefore be initialized after this call, as both callers do.
    show_all_children();
}

void LXDataCollectionLiteDlg::InitializeActivePanel()
{
    GCollectionRecord* work = fShell.GetWorkingRecord();
    if (work->UserCollectMode == kCollectModeTimeBased)
        fTimePanel.Initialize(GetPlatformWindow(), work);
    else if (work->UserCollectMode == kCollectModeEventsWithEntry)
        fEWEPanel.Initialize(GetPlatformWindow(), work);
    SetCurrentPage(0);
}

void LXDataCollectionLiteDlg::OnModeChanged()
{
    GCollectionRecord* work = fShell.GetWorkingRecord();
    int row = -1;
    if (work->UserCollectMode == kCollectModeTimeBased)
        row = fTimeMode.get_active_row_number();
    else if (work->UserCollectMode == kCollectModeEventsWithEntry)
        row = fEWEMode.get_active_row_number();
    // The row number is stored as the mode without translation, so the order of the rows in both
    // mode boxes must match the kCollectMode values. It has to be stored before the next two
    // calls, because InitializeActivePanel reads the mode from the record to pick the panel.
    work->UserCollectMode = row;
    BuildPages(row);
    InitializeActivePanel();
}

bool LXDataCollectionLiteDlg::OnOK()
{
    // Only the panel of the current mode is asked for its controls; the other may never have been
    // initialized. The shell's OnOK comes afterwards and supplies the result.
    const int32_t mode = fShell.GetWorkingRecord()->UserCollectMode;
    if (mode == kCollectModeTimeBased)
        fTimePanel.GetControls();
    else if (mode == kCollectModeEventsWithEntry)
        fEWEPanel.GetControls();
    return fShell.OnOK();
}

void LXDataCollectionLiteDlg::OnHelp() { fShell.OnHelp(); }
