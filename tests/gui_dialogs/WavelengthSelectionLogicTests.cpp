// The wavelength selection logic on a headless host with a real spectrum
// graph: where the list opens, the count against the limit, clicks and
// drags on the graph, full spectrum, the modes without a radio, and the
// factory that shows nothing on this platform.
#include "tests/gui_dialogs/DialogGuiSupport.h"

#include <cairo.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "core/app/GApplicationBrain.h"
#include "core/dialogs/GDialogs.h"
#include "core/dialogs/GSelectWavelengthsDlg.h"
#include "core/dialogs/SWavelengthSelection.h"
#include "core/drawing/GXDrawingContext.h"
#include "core/foundation/GStringTable.h"
#include "core/foundation/GTextUtils.h"
#include "core/graphs/GUIGraph2D.h"
#include "core/objects/GMessenger.h"
#include "core/objects/GStdTypes.h"
#include "core/pages/GPage.h"
#include "core/pages/GXMouseEvent.h"
#include "tests/support/AssertionSupport.h"
#include "tests/support/KelmoraTestSupport.h"
#include "tests/support/PlainGraphSupport.h"

// Declared by hand at global scope. Inside the namespace below it would name a different function,
// and the fixture's call would not link.
GStdObject* CreateUIObjectByType(int type, GStdObject* owner);

namespace wavelength_selection
{
using Kind = HeadlessDialog::Kind;
using SW = GSelectWavelengthsDlg;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// n wavelengths 400, 410, ... nm; the spectrum's values given or all 1.
SWavelengthSelection Record(size_t n, std::vector<size_t> selected = {}, uint32_t mode = 0,
                            std::vector<double> values = {})
{
    SWavelengthSelection record;
    if (values.empty())
        values.assign(n, 1.0);
    // Column 0 is filled with zeros and column 1 carries the values, so a test that changes the
    // spectrum writes to spectrumColumns[1]. The wavelengths themselves are kept apart, in
    // record.wavelengths.
    record.spectrumColumns = {std::vector<double>(n, 0.0), values};
    record.columnDescriptions = {{L"Wavelength", L"λ", L"nm"}, {L"Absorbance", L"A", L""}};
    for (size_t i = 0; i < n; ++i)
    {
        record.wavelengths.push_back(400.0 + 10.0 * double(i));
        record.wavelengthLabels.push_back(std::to_wstring(400 + 10 * i) + L" nm");
    }
    // Both flag lists get one entry per wavelength. The indices in selected are used unchecked and
    // must be below n.
    record.selected.assign(n, false);
    record.selectable.assign(n, true);
    for (size_t i : selected)
        record.selected[i] = true;
    record.mode = mode;
    record.eventColumnName = L"Concentration";
    record.titleText = L"Spectrometer";
    return record;
}

// Walks the flags from the front, so the result is ascending whatever order the wavelengths were
// picked in; expected lists must be written in that order.
std::vector<size_t> Selected(const SWavelengthSelection& record)
{
    std::vector<size_t> indices;
    for (size_t i = 0; i < record.selected.size(); ++i)
        if (record.selected[i])
            indices.push_back(i);
    return indices;
}

// Stands in for the dialog's window: it creates the controls by ID, routes their changes to the
// logic and keeps the record being edited. The handlers capture this and the logic is given the
// record's address, so a host has to stay where it was built. Tests read results from host.record,
// not from the record they passed in, which was copied.
class WavelengthHost
{
public:
    WavelengthHost(SWavelengthSelection initial, GUIGraph2D* graph) : record(std::move(initial)), fGraph(graph)
    {
        // Joins the same group as the three shown radios. A record whose mode has no radio is
        // expected to open with those three off.
        fHost.AddHiddenRadio(1);
        fHost.AddRadio(SW::kFullSpectrumRadioID, 1);
        fHost.AddRadio(SW::kEventsWithEntryRadioID, 1);
        fHost.AddRadio(SW::kTimeBasedRadioID, 1);
        for (int k = 0; k < SW::kVisibleWavelengths; ++k)
        {
            fHost.Add(SW::kFirstWavelengthCheckID + k, Kind::kCheck);
            // k is captured by value, because the loop variable is gone by the time a box is
            // clicked.
            fHost.OnChange(SW::kFirstWavelengthCheckID + k, [this, k] { logic.OnWavelengthCheck(k); });
        }
        fHost.Add(SW::kScrollBarID, Kind::kScrollbar);
        fHost.Add(SW::kSelectionCaptionID, Kind::kLabel);
        fHost.Add(SW::kRangesCheckID, Kind::kCheck);
        for (int id : {SW::kEventColumnNameID, SW::kEventText2ID, SW::kEventText3ID})
            fHost.Add(id, Kind::kEntry);
        for (int id : {SW::kEventColumnNameLabelID, SW::kEventText2LabelID, SW::kEventText3LabelID})
            fHost.Add(id, Kind::kLabel);
        for (int id : std::vector<int>{SW::kSelectionDependentID, SW::kEventControlAID, SW::kEventControlBID, SW::kEventControlCID,
                       SW::kControlsID, SW::kGraphToolAID, SW::kGraphToolBID, int(kDialogOKControl)})
            fHost.Add(id, Kind::kButton);
        fHost.Add(SW::kGraphID, Kind::kOther);
        fHost.OnChange(SW::kFullSpectrumRadioID, [this] { logic.OnFullSpectrum(); });
        fHost.OnChange(SW::kEventsWithEntryRadioID, [this] { logic.OnEventsWithEntry(); });
        fHost.OnChange(SW::kTimeBasedRadioID, [this] { logic.OnTimeBased(); });
        fHost.OnChange(SW::kScrollBarID, [this] { logic.OnScrollWavelengths(); });
        fHost.OnChange(SW::kEventColumnNameID, [this] { logic.OnEventColumnNameChanged(); });
        // Comes last, once the controls it fills exist and their handlers are connected.
        logic.Initialize(fHost.GetPlatformWindow(), &record, graph);
    }
    HeadlessDialog::Control& Get(int id) { return fHost.Get(id); }
    HeadlessDialog::Control& Box(int k) { return fHost.Get(SW::kFirstWavelengthCheckID + k); }
    void Click(int id) { fHost.UserClick(id); }
    void Type(int id, const cppstring& text) { fHost.UserType(id, text); }
    void Scroll(int position) { fHost.UserScroll(SW::kScrollBarID, position); }
    int Focused() const { return fHost.focused; }
    bool OKEnabled() { return Get(kDialogOKControl).enabled; }
    // A release of button 1 on the graph at the data point.
    void ReleaseAt(double x, double y)
    {
        // Goes the way of a real click: the data point becomes a pixel through the graph, and the
        // logic has to find its way back to a wavelength. The graph must therefore have been laid
        // out first.
        GXMouseEvent event;
        event.button = 1;
        event.buttonDown = false;
        event.point = fGraph->DataPointToPixel(GRealPoint(x, y), false);
        logic.HandleHostedPageElementMouseEvent(event, fGraph);
    }

    // Declared before logic, so it is destroyed after it and the pointer handed to Initialize
    // stays good for the logic's whole life.
    SWavelengthSelection record;
    GSelectWavelengthsDlg logic;

private:
    HeadlessDialog fHost;
    GUIGraph2D* fGraph;
};

// Puts a real Cartesian graph on the active page and lays it out against an off-screen image, so
// that clicks can be converted without a display. Hosts in one test share this graph, including
// its marks and its selection, so what one host leaves there is seen by the next.
class WavelengthSelection : public testing::Test
{
protected:
    WavelengthSelection()
    {
        fSurface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 576, 432);
        fCairo = cairo_create(fSurface);
        // Maps an 8 by 6 page to 576 by 432 pixels, 72 to the unit, in agreement with the
        // resolution set below.
        fContext.SetTransformation(GRealRect(0.0, 0.0, 8.0, 6.0), GRealRect(0.0, 0.0, 576.0, 432.0));
        fContext.SetCairo(fCairo);
        fContext.Resolution = 72;
        GPage* page = fBrain.Get()->GetActivePage();
        fGraph = dynamic_cast<GUIGraph2D*>(CreateUIObjectByType(kStdTypePageGraphCartesian, page));
        UsePlainGraphSettings(fGraph);
        fGraph->SetXBounds(GRealRect(1.0, 1.0, 7.0, 5.0));
        // The page takes the graph over; the destructor removes it through DeleteAllChildren and
        // does not delete fGraph itself.
        page->AppendChild(fGraph);
        // The axes run from 390 to 700 and from 0 to 2. The longest record used, 30 wavelengths
        // from 400 to 690, fits inside, while 380 and a height of 2.5 fall outside, which the
        // click test relies on.
        fGraph->SetXMin(390.0, false);
        fGraph->SetXMax(700.0, false);
        fGraph->SetYMin(0.0, false, false);
        fGraph->SetYMax(2.0, false, false);
        // Laid out, so that points convert between the page and the data.
        fGraph->ResizeElementAreas(&fContext);
        ClearPendingMessages();
    }
    ~WavelengthSelection() override
    {
        if (GPage* page = fBrain.Get()->GetActivePage())
            page->DeleteAllChildren();
        // The context lets go of the cairo handle before the handle is destroyed, and the handle
        // goes before the surface it draws on.
        fContext.SetCairo(nullptr);
        cairo_destroy(fCairo);
        cairo_surface_destroy(fSurface);
    }

    cairo_surface_t* fSurface = nullptr;
    cairo_t* fCairo = nullptr;
    GXDrawingContext fContext;

    // Declared ahead of fBrain so that the folder is set while the brain is built and remains set
    // until the brain is gone.
    ScopedTopLevelFolder fTop{TestTopLevelFolder()};
    ScopedAppBrain fBrain;
    GUIGraph2D* fGraph = nullptr;
};

TEST_F(WavelengthSelection, TheListOpensAtTheFirstSelectedWavelengthAsFarAsItGoes)
{
    struct Case
    {
        size_t count, first;
        uint32_t opensAt;
        int visibleBoxes;
    };
    // With 20 rows, 25 wavelengths can start no later than 25 - 20 = 5, so a first selection at 10
    // opens at 5 while one at 2 opens at 2. Exactly 20 can start only at 0. The short list of 12
    // is not held back: it opens at 3 and fills 12 - 3 = 9 boxes.
    const Case cases[] = {{25, 10, 5, 20}, {25, 2, 2, 20}, {12, 3, 3, 9}, {20, 7, 0, 20}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.count) + " wavelengths, first at " + std::to_string(c.first));
        // The last wavelength is selected too, so opening at the last selected one instead of the
        // first would show up as a wrong start.
        WavelengthHost host(Record(c.count, {c.first, c.count - 1}), fGraph);
        EXPECT_EQ(host.logic.GetFirstVisible(), c.opensAt);
        // A bar over fewer than 20 rows cannot leave its start.
        if (c.count >= 20)
        {
            EXPECT_EQ(host.Get(SW::kScrollBarID).value, double(c.opensAt));
        }
        int visible = 0;
        for (int k = 0; k < SW::kVisibleWavelengths; ++k)
            visible += host.Box(k).visible ? 1 : 0;
        EXPECT_EQ(visible, c.visibleBoxes);
        EXPECT_EQ(host.Box(0).text, host.record.wavelengthLabels[c.opensAt]);
        // Boxes count from the top of the list, not from wavelength 0: wavelength 10 in a list
        // opened at 5 is box 5.
        EXPECT_EQ(host.Box(int(c.first - c.opensAt)).active, true);
        EXPECT_EQ(fGraph->markedRows, host.record.selected) << "the graph marks the selection";
    }
}

TEST_F(WavelengthSelection, ABoxFlipsItsWavelengthOnlyWhenSelectableAndTheCaptionCounts)
{
    SWavelengthSelection record = Record(30, {0});
    record.selectable[3] = false;
    WavelengthHost host(record, fGraph);
    host.Click(SW::kFirstWavelengthCheckID + 2);
    EXPECT_EQ(Selected(host.record), (std::vector<size_t>{0, 2}));
    EXPECT_FALSE(host.Box(3).enabled);
    // Calls the handler directly, past the disabled box, to show that the logic itself refuses a
    // wavelength that is not selectable.
    host.logic.OnWavelengthCheck(3);
    EXPECT_EQ(Selected(host.record), (std::vector<size_t>{0, 2}));
    EXPECT_EQ(host.Get(SW::kSelectionCaptionID).text,
              ReplaceAll(S(L"IDSX_SELECT_WAVELENGTHS_CHECKBOX_CAPTION"),
                         S(L"IDSX_SELECT_WAVELENGTHS_CHECKBOX_CAPTION_SUB"), L"2"));
    // A second click on each box takes its wavelength out again, leaving none selected.
    host.Click(SW::kFirstWavelengthCheckID + 0);
    host.Click(SW::kFirstWavelengthCheckID + 2);
    EXPECT_TRUE(Selected(host.record).empty());
    EXPECT_FALSE(host.OKEnabled()) << "time based needs a wavelength";
    EXPECT_FALSE(host.Get(SW::kSelectionDependentID).enabled);
    // 10 is the furthest start for 30 wavelengths in 20 rows; box 0 then shows the label of
    // wavelength 10.
    host.Scroll(10);
    EXPECT_EQ(host.logic.GetFirstVisible(), 10u);
    EXPECT_EQ(host.Box(0).text, host.record.wavelengthLabels[10]);
}

// Runs of adjacent wavelengths count once under ranges; the limit comes
// from the settings, 11 when its text is no number.
class WavelengthLimit : public WavelengthSelection
{
protected:
    // The limit's entry of the settings written as the text, for the call.
    template <class Call> void WithLimitText(const std::string& text, Call call)
    {
        namespace fs = std::filesystem;
        // The settings are altered in a copy of the Support folder, so the shared test files keep
        // their own limit.
        TempFolder folder;
        fs::copy(ConvertWideToUTF8(TestTopLevelFolder()) + "Support", folder.Path() + "Support",
                 fs::copy_options::recursive);
        fs::create_directories(folder.Path() + "Linux/tmp");
        const std::string path = folder.Path() + "Support/UserSettings.txt";
        std::ostringstream bytes;
        // The whole file is read into memory first because the same path is rewritten below; the
        // temporary stream is closed at the end of this statement.
        bytes << std::ifstream(path, std::ios::binary).rdbuf();
        std::istringstream in(bytes.str());
        std::string result, line;
        // The trailing space is part of the key, so a longer name that begins the same way is not
        // taken for this entry. The matching line is replaced by the key and the quoted text,
        // other lines are kept, and an absent entry is not added.
        const std::string key = "IDSX_SPECTROMETER_MAX_WAVELENGTHS_NO_WARNING ";
        while (std::getline(in, line))
            result += (line.compare(0, key.size(), key) == 0 ? key + "\"" + text + "\"" : line) + "\n";
        // The temporary stream is flushed and closed at the semicolon, before anything reads the
        // file again.
        std::ofstream(path, std::ios::binary) << result;
        {
            ScopedTopLevelFolder top(ConvertUTF8ToWide(folder.Path()));
            // Strings and numbers already loaded would hide the changed limit, so both caches are
            // emptied once the new folder is in force.
            ResetStringTableForTesting();
            ResetNumberCacheForTesting();
            call();
        }
        // Emptied again after the inner scope has put the former folder back; otherwise the
        // altered limit would live on into later tests.
        ResetStringTableForTesting();
        ResetNumberCacheForTesting();
    }
};

TEST_F(WavelengthLimit, RangesCountRunsOnceAndTheLimitRefusesOnlyWhatLiesAbove)
{
    WithLimitText("3", [&] {
        for (bool ranges : {true, false})
        {
            SCOPED_TRACE(ranges ? "ranges" : "no ranges");
            // Wavelengths 2, 3, 4 and 8 make two runs, 2-4 and 8, so ranges stay within the limit
            // of 3. Counted singly they are 4 and are refused.
            SWavelengthSelection record = Record(12, {2, 3, 4, 8});
            record.useRanges = ranges;
            WavelengthHost host(record, fGraph);
            ScriptedDialogs dialogs;
            EXPECT_EQ(host.logic.OnOK(), ranges);
            if (ranges)
            {
                EXPECT_TRUE(dialogs.Shown().empty());
                continue;
            }
            // A failed ASSERT returns from the lambda alone, so WithLimitText still restores the
            // caches.
            ASSERT_EQ(dialogs.Shown().size(), 1u);
            cppstring expected = ReplaceAll(S(L"IDSX_LOTS_OF_WAVELENGTHS"), S(L"IDSX_LOTS_OF_WAVELENGTHS_SUB"), L"4");
            expected = ReplaceAll(expected, S(L"IDSX_LOTS_OF_WAVELENGTHS_MAX_SUB"), L"3");
            EXPECT_EQ(dialogs.Shown()[0].text, expected);
        }
        // Five runs under ranges: refused with the ranges text naming 5.
        SWavelengthSelection record = Record(12, {0, 2, 4, 6, 8});
        record.useRanges = true;
        WavelengthHost host(record, fGraph);
        ScriptedDialogs dialogs;
        EXPECT_FALSE(host.logic.OnOK());
        ASSERT_EQ(dialogs.Shown().size(), 1u);
        cppstring expected =
            ReplaceAll(S(L"IDSX_LOTS_OF_WAVELENGTHS_RANGES"), S(L"IDSX_LOTS_OF_WAVELENGTHS_SUB"), L"5");
        EXPECT_EQ(dialogs.Shown()[0].text, ReplaceAll(expected, S(L"IDSX_LOTS_OF_WAVELENGTHS_MAX_SUB"), L"3"));
    });
    for (const char* text : {"", "many"})
        WithLimitText(text, [&] {
            SCOPED_TRACE(text);
            std::vector<size_t> eleven;
            // Takes 0, 2, ... 20, and 29 is added later. No two are adjacent, so 11 and then 12 is
            // the count with or without ranges: the first equals the fallback limit and passes,
            // the second exceeds it.
            for (size_t i = 0; i < 11; ++i)
                eleven.push_back(2 * i);
            WavelengthHost accepted(Record(30, eleven), fGraph);
            EXPECT_TRUE(accepted.logic.OnOK());
            eleven.push_back(29);
            WavelengthHost refused(Record(30, eleven), fGraph);
            ScriptedDialogs dialogs;
            EXPECT_FALSE(refused.logic.OnOK());
            ASSERT_EQ(dialogs.Shown().size(), 1u);
            // The refused count is 12, so the digits 11 in the message can come only from the
            // limit.
            EXPECT_NE(dialogs.Shown()[0].text.find(L"11"), cppstring::npos);
        });
}

TEST_F(WavelengthSelection, AClickPicksTheNearestWavelengthAndADragEverySelectableOneInItsSpan)
{
    SWavelengthSelection record = Record(30);
    record.selectable[12] = false;
    // Index 20 is 600 nm. A click exactly there is expected to pass over it and, with 590 and 610
    // equally near, to take the lower index, 19.
    record.spectrumColumns[1][20] = kNaN;
    WavelengthHost host(record, fGraph);
    // Halfway between 450 and 460: the lower index.
    host.ReleaseAt(455.0, 1.0);
    EXPECT_EQ(Selected(host.record), std::vector<size_t>{5});
    // Next to a wavelength without a finite value: its neighbour.
    host.ReleaseAt(600.0, 1.0);
    EXPECT_EQ(Selected(host.record), (std::vector<size_t>{5, 19}));
    // Outside the axes: nothing.
    host.ReleaseAt(455.0, 2.5);
    host.ReleaseAt(380.0, 1.0);
    EXPECT_EQ(Selected(host.record), (std::vector<size_t>{5, 19}));
    // The nearest not selectable: the list moves there, nothing is chosen.
    host.ReleaseAt(521.0, 1.0);
    EXPECT_EQ(Selected(host.record), (std::vector<size_t>{5, 19}));
    // The wavelength nearest 521 is index 12, but a list of 30 in 20 rows can start no later than
    // 10, so the list stops there with 12 in its third box.
    EXPECT_EQ(host.logic.GetFirstVisible(), 10u);
    // A drag from right to left over 490..530, edges included; 12 is not
    // selectable and nothing is removed.
    fGraph->hasSelection = true;
    fGraph->selectionRect = GRealRect(530.0, 1.5, 490.0, 0.5);
    // The point given lies outside the axes and would pick nothing as a click, so the result shows
    // that the graph's selection rectangle decides. 490 to 530 covers indices 9 to 13, less 12.
    host.ReleaseAt(0.0, 0.0);
    EXPECT_EQ(Selected(host.record), (std::vector<size_t>{5, 9, 10, 11, 13, 19}));
    EXPECT_EQ(fGraph->markedRows, host.record.selected);
    // A press (button held) or another button does nothing.
    fGraph->hasSelection = false;
    GXMouseEvent press;
    press.button = 1;
    press.buttonDown = true;
    // This is wavelength 0, selectable and not yet chosen, so accepting either of the two events
    // would change the list.
    press.point = fGraph->DataPointToPixel(GRealPoint(400.0, 1.0), false);
    host.logic.HandleHostedPageElementMouseEvent(press, fGraph);
    press.button = 3;
    press.buttonDown = false;
    host.logic.HandleHostedPageElementMouseEvent(press, fGraph);
    EXPECT_EQ(Selected(host.record), (std::vector<size_t>{5, 9, 10, 11, 13, 19}));
}

TEST_F(WavelengthSelection, FullSpectrumSelectsExactlyThePeak)
{
    struct Case
    {
        const char* what;
        std::vector<double> values;
        std::vector<size_t> selected;
    };
    const Case cases[] = {
        {"the peak", {1.0, 3.0, 2.0, 0.5}, {1}},
        {"the first of a tie", {1.0, 3.0, 3.0, 0.5}, {1}},
        {"NaN passed over", {kNaN, 1.0, kNaN, 0.5}, {1}},
        {"all NaN: nothing", {kNaN, kNaN, kNaN, kNaN}, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Starts with 0 and 3 selected, neither of them an expected peak, so the mode has to
        // replace the selection and not add to it.
        SWavelengthSelection record = Record(4, {0, 3}, 0, c.values);
        record.selectable[1] = false;   // the peak is taken all the same
        WavelengthHost host(record, fGraph);
        // The graph outlives each host, so its selection is set afresh for every case to prove
        // that the click clears it.
        fGraph->hasSelection = true;
        fGraph->selectionRect = GRealRect(400.0, 1.0, 420.0, 0.0);
        host.Click(SW::kFullSpectrumRadioID);
        EXPECT_EQ(Selected(host.record), c.selected);
        EXPECT_FALSE(fGraph->hasSelection) << "the graph's selection cleared";
        // Holds for the spectrum without a finite value as well: full spectrum is accepted with
        // nothing selected, unlike time based.
        EXPECT_TRUE(host.OKEnabled());
        for (int k = 0; k < 4; ++k)
        {
            EXPECT_FALSE(host.Box(k).enabled) << k;
            // The boxes are shown off even for the peak, which is selected in the record; in this
            // mode they do not mirror it.
            EXPECT_FALSE(host.Box(k).active) << k;
        }
        EXPECT_FALSE(host.Get(SW::kGraphID).enabled);
        EXPECT_EQ(host.Get(SW::kSelectionCaptionID).text, S(L"IDSX_SPECTROMETER_FULL_SPECTRUM"));
        EXPECT_TRUE(host.logic.OnOK());
        EXPECT_EQ(host.record.mode, uint32_t(SWavelengthSelection::kModeFullSpectrum));
        // Back to time based: the selection stays.
        host.Click(SW::kTimeBasedRadioID);
        EXPECT_EQ(Selected(host.record), c.selected);
    }
}

TEST_F(WavelengthSelection, AModeWithoutARadioOpensWithEverythingDisabledAndTheCurrentModeChangesNothing)
{
    for (uint32_t mode : {2u, 3u})
    {
        WavelengthHost host(Record(5, {1}, mode), fGraph);
        for (int id : {SW::kFullSpectrumRadioID, SW::kEventsWithEntryRadioID, SW::kTimeBasedRadioID})
            EXPECT_FALSE(host.Get(id).active) << id;
        EXPECT_TRUE(host.logic.NoModeSelected());
        // Wavelength 1 is selected, so it is the missing mode and not an empty selection that
        // disables OK.
        EXPECT_FALSE(host.OKEnabled());
        EXPECT_FALSE(host.Get(SW::kGraphID).enabled);
        for (int k = 0; k < 5; ++k)
            EXPECT_FALSE(host.Box(k).enabled) << k;
        // Choosing a radio is the way out of this state; the mode becomes 1 and the controls come
        // alive.
        host.Click(SW::kEventsWithEntryRadioID);
        EXPECT_TRUE(host.OKEnabled());
        EXPECT_TRUE(host.Get(SW::kGraphID).enabled);
        EXPECT_TRUE(host.Get(SW::kEventColumnNameID).enabled);
        EXPECT_EQ(host.logic.GetCurrentMode(), 1u);
    }
    WavelengthHost full(Record(5, {1}, SWavelengthSelection::kModeFullSpectrum), fGraph);
    // The values are all 1, so picking the peak would select the first of the tie, index 0.
    // Finding 1 still selected shows that opening in this mode does not pick, and the repeated
    // call below is judged the same way.
    EXPECT_EQ(Selected(full.record), std::vector<size_t>{1});
    full.logic.OnFullSpectrum();
    EXPECT_EQ(Selected(full.record), std::vector<size_t>{1}) << "the current mode chosen again";
    WavelengthHost timed(Record(5, {1, 2}), fGraph);
    // Emptied by hand as a marker: any refresh would fill it again with the record's selection.
    fGraph->markedRows.clear();
    timed.logic.OnTimeBased();
    EXPECT_TRUE(fGraph->markedRows.empty()) << "nothing refreshed";
}

TEST_F(WavelengthSelection, EventsWithEntryNeedAColumnNameAndTheRadioCaptionFollowsIt)
{
    SWavelengthSelection record = Record(5, {1}, SWavelengthSelection::kModeEventsWithEntry);
    WavelengthHost host(record, fGraph);
    EXPECT_EQ(host.Get(SW::kEventColumnNameID).text, L"Concentration");
    EXPECT_NE(host.Get(SW::kEventsWithEntryRadioID).text.find(L"Concentration"), cppstring::npos);
    // The caption also carries the name of the spectrum's value column, taken from the second
    // column description.
    EXPECT_NE(host.Get(SW::kEventsWithEntryRadioID).text.find(L"Absorbance"), cppstring::npos);
    host.Type(SW::kEventColumnNameID, L"Dose");
    EXPECT_NE(host.Get(SW::kEventsWithEntryRadioID).text.find(L"Dose"), cppstring::npos);
    host.Type(SW::kEventColumnNameID, L"");
    {
        // The block ends the scripted dialogs before the OK calls that are expected to succeed.
        ScriptedDialogs dialogs;
        EXPECT_FALSE(host.logic.OnOK());
        ASSERT_EQ(dialogs.Shown().size(), 1u);
        EXPECT_EQ(dialogs.Shown()[0].text, S(L"IDSX_SELECT_WAVELENGTHS_EVENT_COLUMN_NAME_EMPTY"));
    }
    // The refusal also moves the focus to the empty entry, so the user can type the name at once.
    EXPECT_EQ(host.Focused(), SW::kEventColumnNameID);
    host.Type(SW::kEventColumnNameID, L"Dose");
    host.Type(SW::kEventText2ID, L"D");
    host.Type(SW::kEventText3ID, L"mg");
    EXPECT_TRUE(host.logic.OnOK());
    EXPECT_EQ(host.record.eventColumnName, L"Dose");
    EXPECT_EQ(host.record.eventText2, L"D");
    EXPECT_EQ(host.record.eventText3, L"mg");
    // Time based takes an empty name.
    host.Click(SW::kTimeBasedRadioID);
    EXPECT_FALSE(host.Get(SW::kEventColumnNameID).enabled);
    // The entry is disabled in this mode, but the headless host still delivers the text, which
    // leaves an empty name for OK to accept.
    host.Type(SW::kEventColumnNameID, L"");
    EXPECT_TRUE(host.logic.OnOK());
    EXPECT_EQ(host.record.mode, 0u);
}

TEST_F(WavelengthSelection, TheFactoryShowsNothingAndAnswersFalseWithoutAnAssertion)
{
    SWavelengthSelection record = Record(5, {1});
    // Starts as true so that the false checked below must have come from the factory's return.
    bool answer = true;
    EXPECT_FALSE(EndsInAssertion([&] { answer = OSSelectWavelengthsDialog(&record); }));
    EXPECT_FALSE(answer);
    EXPECT_EQ(GetMainWindow()->GetOpenDialogCount(), 0);
}
}   // namespace wavelength_selection
