// Editing the options of several page objects of one kind: for every kind a
// group that differs between the objects opens undecided, stays as each
// object had it after OK, and the group the user gives reaches them all;
// Cancel records no undo step and changes nothing.
#include "tests/options/OptionsTestSupport.h"

#include <functional>
#include <limits>
#include <memory>
#include <string>

#include "core/pageobjects/GUIAnimatedMeter.h"
#include "core/pageobjects/GUIConstant.h"
#include "core/pageobjects/GUIDigitalMeter.h"
#include "core/pageobjects/GUIGauge.h"
#include "core/graphs/GUIGraphFFT.h"
#include "core/graphs/GUIGraphHistogram.h"
#include "core/analysis/GUIHelperDataIntegral.h"
#include "core/pageobjects/GUIOval.h"
#include "core/pageobjects/GUIRect.h"
#include "core/table/GUITable.h"
#include "core/pageobjects/GUITextAnnotation.h"
#include "core/pageobjects/GUIThermometer.h"
#include "core/resources/GXColor.h"

namespace
{
// One kind: how to make object i differ, how to read which variant an
// object has, and the editor that checks the mixed group and gives another.
struct KindCase
{
    std::string name;
    int type;
    const wchar_t* undoKey;
    // Writes variant i into the object through its options record. The test uses 0 for the first
    // object and 1 for the second, so the two differ in exactly the group under test.
    std::function<void(GUIObject*, int)> vary;
    // Inverse of vary: it must return the same i that vary was given, or the test stops before any
    // dialog is opened.
    std::function<int(GUIObject*)> variant;
    // Tells whether the object carries the user's change. It has to be false for a freshly added
    // object in both variants, because the cancel pass relies on that.
    std::function<bool(GUIObject*)> changed;
    // Installs the editor; it sets *mixedSeen when the group opened undecided.
    std::function<void(std::shared_ptr<bool>)> install;
    // Clears the editor that install put in place. Editors are registered per record type, not per
    // case, so one left behind would also act on later dialogs using the same record.
    std::function<void()> uninstall;
    // Calls the kind's own edit function on a list of objects and returns its result: true after
    // OK, false after Cancel or for an empty list.
    std::function<bool(const GUIObjectList&)> run;
};

// Turns the typed functions of one kind into a KindCase that knows only GUIObject, so that kinds
// with unrelated record types can share one vector and one test body. Get, set and member are
// filled in once per kind; Make can then be called several times for different groups, as the
// animated meter does.
template <class Kind, class Record> struct CaseBuilder
{
    std::function<Record(Kind*)> get;
    std::function<void(Kind*, const Record&)> set;
    std::function<bool(GPage*, const GUIObjectList&)> member;

    // vary gives the record variant i; variant reads it back; mixed reads
    // the group's applies flag; give and given are the user's change.
    KindCase Make(const std::string& name, int type, const wchar_t* key, std::function<void(Record&, int)> vary,
                  std::function<int(const Record&)> variant, std::function<bool(const Record&)> mixedFlag,
                  std::function<void(Record&)> give, std::function<bool(const Record&)> given) const
    {
        // The members are copied into locals so that the lambdas below own what they use.
        // Capturing this instead would leave them dangling, since the builders in Cases() die at
        // the end of their blocks while the returned cases live on.
        auto getter = get;
        auto setter = set;
        auto run = member;
        KindCase c;
        c.name = name;
        c.type = type;
        c.undoKey = key;
        // The record is read, altered and written back, so fields that vary does not touch keep
        // the object's own values. The type code must create a Kind, because the result of the
        // cast is used without a check.
        c.vary = [getter, setter, vary](GUIObject* object, int i) {
            Kind* kind = dynamic_cast<Kind*>(object);
            Record record = getter(kind);
            vary(record, i);
            setter(kind, record);
        };
        c.variant = [getter, variant](GUIObject* object) { return variant(getter(dynamic_cast<Kind*>(object))); };
        c.changed = [getter, given](GUIObject* object) { return given(getter(dynamic_cast<Kind*>(object))); };
        // The shared pointer is captured by value, which keeps the flag alive for as long as the
        // editor stays installed. The applies flag is true for a decided group, so its negation
        // means the group opened undecided.
        c.install = [mixedFlag, give](std::shared_ptr<bool> mixedSeen) {
            SetOptionsDialogEditor<Record>([mixedFlag, give, mixedSeen](Record* record) {
                *mixedSeen = !mixedFlag(*record);
                // The change is made after the flag has been read, so it cannot influence
                // mixedSeen. The editor also runs when the dialog is then cancelled, which gives
                // the cancel pass an edited record that must be thrown away.
                give(*record);
            });
        };
        c.uninstall = [] { SetOptionsDialogEditor<Record>(nullptr); };
        // The page argument is null here, unlike in the later tests that pass Page(), so these
        // edits have to manage with the object list alone.
        c.run = [run](const GUIObjectList& list) { return run(nullptr, list); };
        return c;
    }
};

// The edge colour given to the rectangles. The case depends on a new rectangle having a different
// edge colour, as the change would otherwise seem present before the edit.
const GColor kRed{0xFFFF, 0, 0, 0xFFFF, -1};

// Builds the table of kinds. A new entry has to keep three rules: variant returns 0 and 1 for what
// vary wrote with 0 and 1; the group changed by give is not the one vary changes, since the test
// expects the latter to stay undecided; and given is false for a new object. Each block confines
// its builder b, so the name can be reused.
std::vector<KindCase> Cases()
{
    std::vector<KindCase> cases;
    {
        CaseBuilder<GUIGraphHistogram, SGUIGraphHistogramOptions> b{
            [](GUIGraphHistogram* g) { return g->GetSGUIGraphHistogramOptions(); },
            [](GUIGraphHistogram* g, const SGUIGraphHistogramOptions& r) { g->SetSGUIGraphHistogramOptions(r, false); },
            EditGraphHistogramOptions};
        // Bin sizes 1.0 and 2.0 read back as variants 0 and 1. Both are exact in a double, so the
        // truncation to int loses nothing.
        cases.push_back(b.Make(
            "histogram: bin size", kStdTypePageGraphHistogram, L"IDSX_ONGRAPHHISTOGRAMOPTIONS",
            [](SGUIGraphHistogramOptions& r, int i) { r.binSize = 1.0 + i; },
            [](const SGUIGraphHistogramOptions& r) { return int(r.binSize - 1.0); },
            [](const SGUIGraphHistogramOptions& r) { return r.binSizeSet; },
            [](SGUIGraphHistogramOptions& r) {
                // The value and its flag are set together, here and in the other cases: the flag
                // marks the group as one to apply, while a group without it stays as each object
                // had it.
                r.showLegend = true;
                r.showLegendSet = true;
            },
            [](const SGUIGraphHistogramOptions& r) { return r.showLegend; }));
    }
    {
        CaseBuilder<GUIGraphFFT, SGUIGraphFFTOptions> b{
            [](GUIGraphFFT* g) { return g->GetSGUIGraphFFTOptions(); },
            [](GUIGraphFFT* g, const SGUIGraphFFTOptions& r) { g->SetSGUIGraphFFTOptions(r, false); },
            EditGraphFFTOptions};
        // The variant is read from the last character of the title: "FFT 1" ends in '1', and '1'
        // minus '0' is 1. This works for single-digit variants, which is enough for 0 and 1.
        cases.push_back(b.Make(
            "FFT graph: title", kStdTypePageGraphFFT, L"IDSX_ONGRAPHFFTOPTIONS",
            [](SGUIGraphFFTOptions& r, int i) { r.title = L"FFT " + std::to_wstring(i); },
            [](const SGUIGraphFFTOptions& r) { return int(r.title.back() - L'0'); },
            [](const SGUIGraphFFTOptions& r) { return r.titleSet; },
            [](SGUIGraphFFTOptions& r) {
                r.showPeakFrequency = true;
                r.showPeakFrequencySet = true;
            },
            [](const SGUIGraphFFTOptions& r) { return r.showPeakFrequency; }));
    }
    {
        CaseBuilder<GUITable, SGUITableDlgOptions> b{
            [](GUITable* t) { return t->GetSGUITableDlgOptions(); },
            [](GUITable* t, const SGUITableDlgOptions& r) { t->SetSGUITableDlgOptions(r); }, EditTableOptions};
        cases.push_back(b.Make(
            "table: font size", kStdTypePageTable, L"IDSX_ONTABLEOPTIONS",
            [](SGUITableDlgOptions& r, int i) { r.fontSize = 10 + i; },
            [](const SGUITableDlgOptions& r) { return r.fontSize - 10; },
            [](const SGUITableDlgOptions& r) { return r.applyFontSize; },
            [](SGUITableDlgOptions& r) {
                r.italic = true;
                r.applyItalic = true;
            },
            [](const SGUITableDlgOptions& r) { return r.italic; }));
    }
    {
        CaseBuilder<GUIDigitalMeter, SGUIDigitalMeterDlgOptions> b{
            [](GUIDigitalMeter* m) { return m->GetSGUIDigitalMeterDlgOptions(); },
            [](GUIDigitalMeter* m, const SGUIDigitalMeterDlgOptions& r) { m->SetSGUIDigitalMeterDlgOptions(r); },
            EditDigitalMeterOptions};
        // Alarm values 0.0 and 5.0 are divided by 5.0 to give variants 0 and 1.
        cases.push_back(b.Make(
            "digital meter: alarm value", kStdTypePageDigitalMeter, L"IDSX_ONMETEROPTIONS",
            [](SGUIDigitalMeterDlgOptions& r, int i) { r.alarmValue = 5.0 * i; },
            [](const SGUIDigitalMeterDlgOptions& r) { return int(r.alarmValue / 5.0); },
            [](const SGUIDigitalMeterDlgOptions& r) { return r.applyAlarmValue; },
            [](SGUIDigitalMeterDlgOptions& r) {
                r.blackText = true;
                r.applyBlackText = true;
            },
            [](const SGUIDigitalMeterDlgOptions& r) { return r.blackText; }));
    }
    {
        CaseBuilder<GUIThermometer, SGUIThermometerDlgOptions> b{
            [](GUIThermometer* m) { return m->GetSGUIThermometerDlgOptions(); },
            [](GUIThermometer* m, const SGUIThermometerDlgOptions& r) { m->SetSGUIThermometerDlgOptions(r); },
            EditThermometerOptions};
        // Adding 0.5 before the cast rounds to the nearest integer, so a limit that comes back
        // slightly low is not cut down to the variant below. For 110 the sum is 10 / 10 + 0.5 =
        // 1.5, which gives 1; for 100 it is 0.5, which gives 0.
        cases.push_back(b.Make(
            "thermometer: top limit", kStdTypePageThermometer, L"IDSX_ONTHERMOMETEROPTIONS",
            [](SGUIThermometerDlgOptions& r, int i) { r.max = 100.0 + 10.0 * i; },
            [](const SGUIThermometerDlgOptions& r) { return int((r.max - 100.0) / 10.0 + 0.5); },
            [](const SGUIThermometerDlgOptions& r) { return r.applyMax; },
            [](SGUIThermometerDlgOptions& r) {
                r.hideColumnName = true;
                r.applyHideColumnName = true;
            },
            [](const SGUIThermometerDlgOptions& r) { return r.hideColumnName; }));
    }
    {
        CaseBuilder<GUIGauge, SGUIGaugeDlgOptions> b{
            [](GUIGauge* g) { return g->GetSGUIGaugeDlgOptions(); },
            [](GUIGauge* g, const SGUIGaugeDlgOptions& r) { g->SetSGUIGaugeDlgOptions(r); }, EditGaugeOptions};
        cases.push_back(b.Make(
            "gauge: right limit", kStdTypePageGauge, L"IDSX_ONGAUGEOPTIONS",
            [](SGUIGaugeDlgOptions& r, int i) {
                // Autoscale is switched off in both gauges so that the limit is the sole
                // difference. Gauges that disagree on autoscale have undecided limits even when
                // the numbers are equal, which would hide what this case is checking.
                r.autoscale = false;
                r.max = 50.0 + 10.0 * i;
            },
            [](const SGUIGaugeDlgOptions& r) { return int((r.max - 50.0) / 10.0 + 0.5); },
            [](const SGUIGaugeDlgOptions& r) { return r.applyMax; },
            [](SGUIGaugeDlgOptions& r) {
                r.hideColumnName = true;
                r.applyHideColumnName = true;
            },
            [](const SGUIGaugeDlgOptions& r) { return r.hideColumnName; }));
    }
    {
        CaseBuilder<GUIAnimatedMeter, SGUIAnimatedMeterDlgOptions> b{
            [](GUIAnimatedMeter* m) { return m->GetSGUIAnimatedMeterDlgOptions(); },
            [](GUIAnimatedMeter* m, const SGUIAnimatedMeterDlgOptions& r) { m->SetSGUIAnimatedMeterDlgOptions(r); },
            EditAnimatedMeterOptions};
        cases.push_back(b.Make(
            "animated meter: footprint interval", kStdTypePageAnimatedMeter, L"IDSX_ONANIMATEDMETEROPTIONS",
            [](SGUIAnimatedMeterDlgOptions& r, int i) { r.footprintInterval = 10 + i; },
            [](const SGUIAnimatedMeterDlgOptions& r) { return r.footprintInterval - 10; },
            [](const SGUIAnimatedMeterDlgOptions& r) { return r.applyFootprintInterval; },
            [](SGUIAnimatedMeterDlgOptions& r) {
                r.showAxes = true;
                r.applyShowAxes = true;
            },
            [](const SGUIAnimatedMeterDlgOptions& r) { return r.showAxes; }));
        // A second case from the same builder, this time for a value nested in the record's point.
        // Its name in the trace is what tells it apart from the previous case, as type and undo
        // key are the same.
        cases.push_back(b.Make(
            "animated meter: the point's fixed x", kStdTypePageAnimatedMeter, L"IDSX_ONANIMATEDMETEROPTIONS",
            [](SGUIAnimatedMeterDlgOptions& r, int i) {
                // The x is fixed in both objects, so they differ in its value and not in the
                // choice to fix it. The values are 0 and 3, and 3 / 3 + 0.5 = 1.5 is cut to 1.
                r.point.fixedX = true;
                r.point.x = 3.0 * i;
            },
            [](const SGUIAnimatedMeterDlgOptions& r) { return int(r.point.x / 3.0 + 0.5); },
            [](const SGUIAnimatedMeterDlgOptions& r) { return r.applyPointX && r.applyPointY == true; },
            [](SGUIAnimatedMeterDlgOptions& r) {
                r.showNames = true;
                r.applyShowNames = true;
            },
            [](const SGUIAnimatedMeterDlgOptions& r) { return r.showNames; }));
    }
    {
        CaseBuilder<GUIText, SGUITextDlgOptions> b{
            [](GUIText* t) { return t->GetSGUITextDlgOptions(); },
            [](GUIText* t, const SGUITextDlgOptions& r) { t->SetSGUITextDlgOptions(r); }, EditTextOptions};
        cases.push_back(b.Make(
            "text: justification", kStdTypePageText, L"IDSX_ONTEXTOPTIONS",
            [](SGUITextDlgOptions& r, int i) { r.justification = i; },
            [](const SGUITextDlgOptions& r) { return int(r.justification); },
            [](const SGUITextDlgOptions& r) { return r.setJustification; },
            [](SGUITextDlgOptions& r) {
                // The change is recognised by the exact font name, so the case needs new text
                // objects to start with a font of another name.
                r.setFontName = true;
                r.fontName = L"Serif";
            },
            [](const SGUITextDlgOptions& r) { return r.fontName == L"Serif"; }));
    }
    {
        CaseBuilder<GUITextAnnotation, SGUITextAnnotationDlgOptions> b{
            [](GUITextAnnotation* t) { return t->GetSGUITextAnnotationDlgOptions(); },
            [](GUITextAnnotation* t, const SGUITextAnnotationDlgOptions& r) { t->SetSGUITextAnnotationDlgOptions(r); },
            EditTextAnnotationOptions};
        cases.push_back(b.Make(
            "annotation: edge thickness", kStdTypePageTextAnnotation, L"IDSX_ONTEXTANNOTATIONOPTIONS",
            [](SGUITextAnnotationDlgOptions& r, int i) { r.edgeThickness = 1 + i; },
            [](const SGUITextAnnotationDlgOptions& r) { return int(r.edgeThickness) - 1; },
            [](const SGUITextAnnotationDlgOptions& r) { return r.setEdgeThickness; },
            [](SGUITextAnnotationDlgOptions& r) {
                // The change here switches something off, so the test for it is inverted. A new
                // annotation must therefore show its edge, or the cancel pass would take it for
                // changed.
                r.showEdge = false;
                r.setShowEdge = true;
            },
            [](const SGUITextAnnotationDlgOptions& r) { return !r.showEdge; }));
    }
    {
        // Rectangles and ovals share one record type and one edit function. The lambda fixes the
        // type code that tells the function which of the two it is editing, and gives it the
        // signature the builder expects.
        CaseBuilder<GUIRect, SGUIOvalAndRectDlgOptions> b{
            [](GUIRect* s) { return s->GetSGUIRectDlgOptions(); },
            [](GUIRect* s, const SGUIOvalAndRectDlgOptions& r) { s->SetSGUIRectDlgOptions(r); },
            [](GPage* page, const GUIObjectList& list) { return EditOvalAndRectOptions(page, list, kStdTypePageRectangle); }};
        cases.push_back(b.Make(
            "rectangle: edge thickness", kStdTypePageRectangle, L"IDSX_ONRECTANGLEOPTIONS",
            [](SGUIOvalAndRectDlgOptions& r, int i) { r.thickness = 2 + uint32_t(i); },
            [](const SGUIOvalAndRectDlgOptions& r) { return int(r.thickness) - 2; },
            [](const SGUIOvalAndRectDlgOptions& r) { return r.applyThickness && r.isRectangle; },
            [](SGUIOvalAndRectDlgOptions& r) {
                r.edgeColour = kRed;
                r.applyEdgeColour = true;
            },
            [](const SGUIOvalAndRectDlgOptions& r) { return !ColorsDiffer(r.edgeColour, kRed); }));
    }
    {
        CaseBuilder<GUIOval, SGUIOvalAndRectDlgOptions> b{
            [](GUIOval* s) { return s->GetSGUIOvalDlgOptions(); },
            [](GUIOval* s, const SGUIOvalAndRectDlgOptions& r) { s->SetSGUIOvalDlgOptions(r); },
            [](GPage* page, const GUIObjectList& list) { return EditOvalAndRectOptions(page, list, kStdTypePageOval); }};
        // The group counts as undecided only if the content flag is off and the record is not
        // marked as a rectangle, so a record opened for the wrong shape fails this case too.
        cases.push_back(b.Make(
            "oval: interior", kStdTypePageOval, L"IDSX_ONOVALOPTIONS",
            [](SGUIOvalAndRectDlgOptions& r, int i) { r.contentTransparent = i == 1; },
            [](const SGUIOvalAndRectDlgOptions& r) { return r.contentTransparent ? 1 : 0; },
            [](const SGUIOvalAndRectDlgOptions& r) { return r.applyContent || r.isRectangle; },
            [](SGUIOvalAndRectDlgOptions& r) {
                // Any thickness would do that a new oval does not already have, since the change
                // is recognised by the number 7 alone.
                r.thickness = 7;
                r.applyThickness = true;
            },
            [](const SGUIOvalAndRectDlgOptions& r) { return r.thickness == 7; }));
    }
    {
        CaseBuilder<GUIHelperDataIntegral, SGUIHelperDataIntegralDlgOptions> b{
            [](GUIHelperDataIntegral* h) { return h->GetSGUIHelperDataIntegralDlgOptions(); },
            [](GUIHelperDataIntegral* h, const SGUIHelperDataIntegralDlgOptions& r) {
                h->SetSGUIHelperDataIntegralDlgOptions(r);
            },
            EditHelperDataIntegralOptions};
        cases.push_back(b.Make(
            "integral: precision", kStdTypePageHelperDataIntegral, L"IDSX_ONHELPERINTEGRALOPTIONS",
            [](SGUIHelperDataIntegralDlgOptions& r, int i) { r.precision = 3 + i; },
            [](const SGUIHelperDataIntegralDlgOptions& r) { return int(r.precision) - 3; },
            [](const SGUIHelperDataIntegralDlgOptions& r) { return r.applyPrecision; },
            [](SGUIHelperDataIntegralDlgOptions& r) {
                // The flag that goes with useEntireRange is applyRangeChoice, which does not carry
                // the field's name as the flags in most other cases do.
                r.useEntireRange = true;
                r.applyRangeChoice = true;
            },
            [](const SGUIHelperDataIntegralDlgOptions& r) { return r.useEntireRange; }));
    }
    {
        CaseBuilder<GUIConstant, SGUIConstantDlgOptions> b{
            [](GUIConstant* c) { return c->GetSGUIConstantDlgOptions(); },
            [](GUIConstant* c, const SGUIConstantDlgOptions& r) { c->SetSGUIConstantDlgOptions(r); },
            EditConstantOptions};
        // A yes/no group has just two variants: i == 1 means bold, and bold reads back as 1.
        // Italic is the user's change because it is a separate group with its own flag.
        cases.push_back(b.Make(
            "parameter control: bold", kStdTypePageConstant, L"IDSX_ONMATHCONSTANTSOPTIONS",
            [](SGUIConstantDlgOptions& r, int i) { r.bold = i == 1; },
            [](const SGUIConstantDlgOptions& r) { return r.bold ? 1 : 0; },
            [](const SGUIConstantDlgOptions& r) { return r.applyBold; },
            [](SGUIConstantDlgOptions& r) {
                r.italic = true;
                r.applyItalic = true;
            },
            [](const SGUIConstantDlgOptions& r) { return r.italic; }));
    }
    return cases;
}

class KindOptionsTest : public OptionsTest
{
};

// Runs each case through three passes in a fixed order: Cancel, OK, then an empty list. Cancel has
// to come first because it expects objects without the user's change, which the OK pass leaves
// behind for good.
TEST_F(KindOptionsTest, EachKindMergesAppliesAndCancelsAlike)
{
    for (const KindCase& c : Cases())
    {
        SCOPED_TRACE(c.name);
        GUIObject* a = AddObject(c.type);
        GUIObject* b = AddObject(c.type, GRealRect(4, 3, 7, 5));
        c.vary(a, 0);
        c.vary(b, 1);
        // These checks prove that the variants were really stored, without which an undecided
        // group would mean nothing. A failed assertion leaves the test at once, so they stand
        // before the editor is installed and cannot leave it behind.
        ASSERT_EQ(c.variant(a), 0);
        ASSERT_EQ(c.variant(b), 1);
        MessageProbe* probe = AddProbe();
        // Clears whatever the setup may have recorded, so the counts below belong to the edits
        // alone.
        Brain()->ClearUndoHistory();
        auto mixedSeen = std::make_shared<bool>(false);
        c.install(mixedSeen);
        {
            // The answer -6 is Cancel. The editor has already altered the record by then, so the
            // unchanged objects show that the altered record was not written back.
            ScriptedDialogs dialogs({-6});
            EXPECT_FALSE(c.run({a, b})) << "cancel";
            EXPECT_TRUE(*mixedSeen) << "the differing group opens undecided";
            EXPECT_EQ(Brain()->GetUndoCount(), 0u);
            EXPECT_FALSE(c.changed(a) || c.changed(b));
            // The probe counts the messages it receives on the page: a cancelled edit must not ask
            // for a link clean-up, while a confirmed one must do so at least once.
            EXPECT_EQ(probe->Count(kMsgRemoveDanglingLinks), 0u);
        }
        {
            ScriptedDialogs dialogs({-5});
            EXPECT_TRUE(c.run({a, b})) << "OK";
            // Two objects are edited but one undo step is expected, so the whole group is undone
            // together.
            EXPECT_EQ(Brain()->GetUndoCount(), 1u);
            EXPECT_TRUE(LastUndoIs(c.undoKey));
            EXPECT_TRUE(c.changed(a) && c.changed(b)) << "the user's value reaches both";
            // Here the merge is put to the test: the objects still read 0 and 1 after OK. Had the
            // undecided group been written from the merged record, both would read the same
            // variant.
            EXPECT_EQ(c.variant(a), 0) << "the undecided group stays each object's";
            EXPECT_EQ(c.variant(b), 1);
            EXPECT_GE(probe->Count(kMsgRemoveDanglingLinks), 1u);
        }
        {
            // An OK answer is at hand, so the false result comes from the empty list and not from
            // a cancelled dialog.
            ScriptedDialogs dialogs({-5});
            EXPECT_FALSE(c.run({})) << "an empty list opens nothing";
            EXPECT_TRUE(dialogs.Shown().empty());
        }
        c.uninstall();
        // The probe is a MessageProbe pointer, and the braced list needs a single element type,
        // hence the cast. Deleting the objects keeps this round's boxes and probe out of the next
        // one.
        for (GUIObject* object : {a, static_cast<GUIObject*>(b), static_cast<GUIObject*>(probe)})
            Page()->DeleteChildByID(object->GetID());
    }
}

TEST_F(KindOptionsTest, ThreeGaugesWhereOnlyTheThirdDiffersInAutoscaleLeaveBothLimitsUndecided)
{
    std::vector<GUIGauge*> gauges;
    for (int i = 0; i < 3; ++i)
    {
        gauges.push_back(AddObject<GUIGauge>(kStdTypePageGauge));
        SGUIGaugeDlgOptions record = gauges.back()->GetSGUIGaugeDlgOptions();
        // Autoscale is off, off and on for the three gauges. The first two agree, so a merge that
        // compared just the first pair would miss the difference.
        record.autoscale = i == 2;
        // The limits are 0 and 80 in all three gauges. If they still open undecided, the cause is
        // the disagreement on autoscale and not the numbers.
        record.min = 0.0;
        record.max = 80.0;
        gauges.back()->SetSGUIGaugeDlgOptions(record);
    }
    SGUIGaugeDlgOptions seen;
    // The editor copies the record so that its flags can be checked after the dialog has gone. It
    // holds a reference to the local seen, so it has to be removed before this test returns.
    SetOptionsDialogEditor<SGUIGaugeDlgOptions>([&](SGUIGaugeDlgOptions* record) { seen = *record; });
    ScriptedDialogs dialogs({-6});
    EditGaugeOptions(Page(), {gauges[0], gauges[1], gauges[2]});
    SetOptionsDialogEditor<SGUIGaugeDlgOptions>(nullptr);
    EXPECT_FALSE(seen.applyAutoscale);
    EXPECT_FALSE(seen.applyMin);
    EXPECT_FALSE(seen.applyMax);
    // Groups in which the gauges agree stay decided, so one difference does not spread to the
    // whole record.
    EXPECT_TRUE(seen.applyLog && seen.applyHideColumnName && seen.applyColumn);
}

TEST_F(KindOptionsTest, NumbersThatAreNotNumbersCountAsDifferent)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case
    {
        double first, second;
        bool decided;
    };
    for (const Case& c : {Case{nan, nan, false}, Case{nan, 1.0, false}, Case{2.0, 2.0, true}, Case{2.0, 3.0, false}})
    {
        GUIDigitalMeter* a = AddObject<GUIDigitalMeter>(kStdTypePageDigitalMeter);
        GUIDigitalMeter* b = AddObject<GUIDigitalMeter>(kStdTypePageDigitalMeter);
        for (auto pair : {std::make_pair(a, c.first), std::make_pair(b, c.second)})
        {
            SGUIDigitalMeterDlgOptions record = pair.first->GetSGUIDigitalMeterDlgOptions();
            record.alarmValue = pair.second;
            pair.first->SetSGUIDigitalMeterDlgOptions(record);
        }
        // Starts as the opposite of the expected result, so the comparison fails if the editor is
        // never called.
        bool decided = !c.decided;
        // The editor refers to a variable of this round. The next round replaces it before opening
        // its own dialog, and the last one is removed after the loop.
        SetOptionsDialogEditor<SGUIDigitalMeterDlgOptions>(
            [&](SGUIDigitalMeterDlgOptions* record) { decided = record->applyAlarmValue; });
        ScriptedDialogs dialogs({-6});
        EditDigitalMeterOptions(Page(), {a, b});
        EXPECT_EQ(decided, c.decided) << c.first << " and " << c.second;
    }
    SetOptionsDialogEditor<SGUIDigitalMeterDlgOptions>(nullptr);
}

TEST_F(KindOptionsTest, TheDispatchEditsOnlyTheSelectedObjectsOfTheCode)
{
    GUIObject* rect = AddObject(kStdTypePageRectangle);
    GUIObject* oval = AddObject(kStdTypePageOval);
    GUIObject* otherRect = AddObject(kStdTypePageRectangle);
    rect->SetSelected(true);
    oval->SetSelected(true);
    // Deselected explicitly, so the test does not depend on whether adding an object selects it.
    // This rectangle has the right type and must be left out for its selection state alone.
    otherRect->SetSelected(false);
    size_t opened = 0;
    bool rectangleKind = false;
    SetOptionsDialogEditor<SGUIOvalAndRectDlgOptions>([&](SGUIOvalAndRectDlgOptions* record) {
        ++opened;
        rectangleKind = record->isRectangle;
        // The apply flag is not set here: with a single rectangle in the list the thickness has
        // nothing to differ from, so the group opens decided and the new value is applied.
        record->thickness = 9;
    });
    ScriptedDialogs dialogs({-5});
    // The selected oval uses the same record type and would pass through the same editor, so the
    // count of one opening shows that the dispatch filters by type code as well as by selection.
    EXPECT_EQ(EditSelectedObjectsOfType(Page(), kStdTypePageRectangle, false, false), 1);
    SetOptionsDialogEditor<SGUIOvalAndRectDlgOptions>(nullptr);
    EXPECT_EQ(opened, 1u);
    EXPECT_TRUE(rectangleKind) << "the dialog is titled for rectangles";
    EXPECT_EQ(dynamic_cast<GUIRect*>(rect)->GetSGUIRectDlgOptions().thickness, 9u);
    EXPECT_NE(dynamic_cast<GUIOval*>(oval)->GetSGUIOvalDlgOptions().thickness, 9u) << "another kind";
    EXPECT_NE(dynamic_cast<GUIRect*>(otherRect)->GetSGUIRectDlgOptions().thickness, 9u) << "not selected";
    EXPECT_TRUE(LastUndoIs(L"IDSX_ONRECTANGLEOPTIONS"));
}

TEST_F(KindOptionsTest, AnArrowheadOpensNothingOnADoubleClick)
{
    ScriptedDialogs dialogs({-5});
    // The script holds an OK answer, so a dialog that did open would be confirmed and show up both
    // in the list of dialogs and in the undo count.
    GUIObject* object = AddObject(kStdTypePageArrowhead);
    Page()->SelectAll(false);
    object->SetSelected(true);
    GXMouseEvent event;
    event.clickCount = 2;
    // A result of 0 means that the double click led to no edit; a confirmed edit returns 1, as the
    // next test checks.
    EXPECT_EQ(object->HandleDoubleClick(event), 0);
    EXPECT_TRUE(dialogs.Shown().empty());
    EXPECT_EQ(Brain()->GetUndoCount(), 0u);
}

TEST_F(KindOptionsTest, ADoubleClickOnAStatisticsExamineOrLegendBoxOpensItsOptions)
{
    const struct
    {
        int type;
        const wchar_t* kind;
        const wchar_t* undo;
    } cases[] = {
        {kStdTypePageHelperDataStatistics, L"GHelperStatisticsOptionsDlg", L"IDSX_ONHELPERSTATISTICSOPTIONS"},
        {kStdTypePageHelperLegend, L"GHelperLegendOptionsDlg", L"IDSX_ONHELPERLEGENDOPTIONS"},
        {kStdTypePageHelperPointsTangent, L"GHelperExamineOptionsDlg", L"IDSX_ONHELPEREXAMINEOPTIONS"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.type);
        GUIObject* object = AddObject(c.type);
        // Objects from earlier rounds stay on the page, so they are deselected first; otherwise
        // they would still be part of the selection when this one is double-clicked.
        Page()->SelectAll(false);
        object->SetSelected(true);
        Brain()->ClearUndoHistory();
        GXMouseEvent event;
        event.clickCount = 2;
        {
            // Cancel runs in its own scope, so its script ends before the OK script below is
            // created and each list of shown dialogs covers one double click.
            ScriptedDialogs cancelled({-6});
            object->HandleDoubleClick(event);
            // The size is asserted rather than merely expected, because the next line reads
            // element 0.
            ASSERT_EQ(cancelled.Shown().size(), 1u);
            EXPECT_EQ(cancelled.Shown()[0].kind, c.kind);
        }
        EXPECT_EQ(Brain()->GetUndoCount(), 0u) << "Cancel records nothing";
        ScriptedDialogs dialogs({-5});
        EXPECT_EQ(object->HandleDoubleClick(event), 1);
        ASSERT_EQ(dialogs.Shown().size(), 1u);
        EXPECT_EQ(Brain()->GetUndoCount(), 1u);
        EXPECT_TRUE(LastUndoIs(c.undo));
    }
}

TEST_F(KindOptionsTest, ADoubleClickOnAGaugeOpensTheGaugeOptions)
{
    GUIGauge* gauge = AddObject<GUIGauge>(kStdTypePageGauge);
    gauge->SetSelected(true);
    // Cancel is enough here: the test asks which dialog opens, and the effect of OK on gauges is
    // covered by the test over all kinds.
    ScriptedDialogs dialogs({-6});
    GXMouseEvent event;
    event.clickCount = 2;
    gauge->HandleDoubleClick(event);
    ASSERT_EQ(dialogs.Shown().size(), 1u);
    EXPECT_EQ(dialogs.Shown()[0].kind, L"GGaugeOptionsDlg");
}
}   // namespace
