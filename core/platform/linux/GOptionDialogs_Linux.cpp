/*
 * Runs the options dialogs of page objects and returns true when the user confirms with OK. Each
 * function names its dialog kind, title and view, then hands the record to RunView, which edits it
 * in place, or RunViewOnCopy, which writes back only on OK. Without a toolkit or main window both
 * fall back to RunByHook, where an editor set through SetOptionsDialogEditor changes a copy and a
 * hook plays the user. The animated point and vector dialogs follow a simpler path of their own.
 */
#include "core/pages/GOptionDialogs.h"

#include "core/platform/linux/GGLib.h"
#include <gtkmm.h>

#include "core/foundation/GHooks.h"
#include "core/objects/GStdTypes.h"
#include "core/pageobjects/GUIAnimatedMeter.h"
#include "core/pageobjects/GUIConstant.h"
#include "core/pageobjects/GUIDigitalMeter.h"
#include "core/pageobjects/GUIGauge.h"
#include "core/graphs/GUIGraphFFT.h"
#include "core/graphs/GUIGraphHistogram.h"
#include "core/analysis/GUIHelperDataCurveFit.h"
#include "core/analysis/GUIHelperDataIntegral.h"
#include "core/pageobjects/GUIOval.h"
#include "core/table/GUITable.h"
#include "core/pageobjects/GUITextAnnotation.h"
#include "core/pageobjects/GUIThermometer.h"
#include "core/graphs/SGUIGraphCartesianMultiDlgOptions.h"
#include "gui/dialogs/LXDoubleYOptionsDlg.h"
#include "gui/dialogs/LXGraphCartesianOptsLiteDlg.h"
#include "gui/dialogs/LXXOptionsDlg.h"
#include "gui/dialogs/LXYOptionsDlg.h"
#include "gui/dialogs/LXAnimatedMeterOptionsDlg.h"
#include "gui/dialogs/LXAnimatedPointDlg.h"
#include "gui/dialogs/LXAnimatedVectorDlg.h"
#include "core/foundation/GStringTable.h"
#include "gui/dialogs/LXGraphFFTOptionsDlg.h"
#include "gui/dialogs/LXGraphHistogramOptsDlg.h"
#include "gui/dialogs/LXDigitalMeterOptionsLiteDlg.h"
#include "gui/dialogs/LXGaugeOptionsDlg.h"
#include "gui/dialogs/LXThermometerOptionsDlg.h"
#include "core/analysis/GUIHelperDataInterpCalc.h"
#include "core/analysis/GUIHelperDataStatistics.h"
#include "core/analysis/GUIHelperLegend.h"
#include "core/analysis/GUIHelperPointsTangent.h"
#include "gui/dialogs/LXHelperCurveFitOptionsDlg.h"
#include "gui/dialogs/LXHelperExamineOptionsDlg.h"
#include "gui/dialogs/LXHelperIntegralOptionsDlg.h"
#include "gui/dialogs/LXHelperInterpCalcOptionsDlg.h"
#include "gui/dialogs/LXManualCurveFitOptsDlg.h"
#include "gui/shell/LXMainWindow.h"
#include "gui/shell/LXToolkitUtils.h"
#include "core/analysis/GUIHelperData.h"
#include "core/dialogs/GAppearanceDlg.h"
#include "gui/dialogs/LXAppearanceDlg.h"
#include "gui/dialogs/LXConstantOptsDlg.h"
#include "gui/dialogs/LXAppearanceSimpleText1ColorDlg.h"
#include "gui/dialogs/LXAppearanceSimpleTextDlg.h"
#include "gui/dialogs/LXOvalAndRectOptionsDlg.h"
#include "gui/dialogs/LXTableOptionsLiteDlg.h"
#include "gui/dialogs/LXTextAnnotOptionsLiteDlg.h"
#include "gui/dialogs/LXTextOptionsDlg.h"

namespace
{
// Holds one editor for each record type for the life of the program. It is returned by reference
// so that SetOptionsDialogEditor can replace what RunByHook calls. Dialogs with the same record
// type share the editor: one set for SGUIGraphCartesianMultiDlgOptions serves the graph, X, Y and
// double Y dialogs alike.
template <class Record> GOptionsDialogEditor<Record>& EditorOf()
{
    static GOptionsDialogEditor<Record> editor;
    return editor;
}

// These labels describe the dialog to whoever answers it.
const std::vector<cppstring> kWithHelp = {L"Help", L"Cancel", L"OK"};
const std::vector<cppstring> kWithoutHelp = {L"Cancel", L"OK"};

// Fills only the kind, title and buttons. Callers with more to tell, such as the vector's number
// or a preview line, set detail or text afterwards.
GShownDialog ShownAs(const wchar_t* kind, const cppstring& title, const std::vector<cppstring>& buttons)
{
    GShownDialog shown;
    shown.kind = kind;
    shown.title = title;
    shown.buttons = buttons;
    return shown;
}

bool AnsweredOKByHook(const GShownDialog& shown)
{
    // Cancel is preset and the hook must also report that it answered, so a missing or silent hook
    // counts as a cancelled dialog.
    int response = Gtk::RESPONSE_CANCEL;
    return AnswerDialogByHook(shown, &response) && response == Gtk::RESPONSE_OK;
}

// The editor works on a copy: a cancelled dialog leaves the record as it was.
template <class Record> bool RunByHook(const GShownDialog& shown, Record* options)
{
    Record edited = *options;
    // An unset editor is skipped; OK then writes back the same values and still returns true.
    if (EditorOf<Record>())
        EditorOf<Record>()(&edited);
    // The editor has already run by now, so a hook that refuses tests that its edits are thrown
    // away.
    if (!AnsweredOKByHook(shown))
        return false;
    *options = edited;
    return true;
}
// Shown as the kind under its type's name.
template <class Record> bool RunByHook(const wchar_t* kind, int type, Record* options)
{
    // RunView and RunViewOnCopy send a null record here on purpose, even when views exist, and
    // this test makes them return false.
    if (options == nullptr)
        return false;
    // The title is the type's name and the buttons have no Help, whatever the real view would
    // show. Tests that compare descriptions must expect this form.
    return RunByHook(ShownAs(kind, GetStdTypeName(type), kWithoutHelp), options);
}

// Test programs without a toolkit or a main window answer through the
// hook; the running program shows the view.
bool HasViews() { return CanUseToolkit() && GetMainWindow() != nullptr; }

// The real view over the record in place (made of the parts), shown as the
// kind under the title; without views the editor works under the type's
// name.
template <class View, class Record, class... Parts>
bool RunView(const wchar_t* kind, int type, const cppstring& title, Record* options, Parts&&... parts)
{
    // This test must come before the view is built, since the parts may be null pointers when the
    // record is null.
    if (options == nullptr || !HasViews())
        return RunByHook(kind, type, options);
    // The view receives pointers into the caller's record, not a copy, so keeping the record
    // unchanged on Cancel is up to the view.
    View view(std::forward<Parts>(parts)...);
    return view.RunModal(ShownAs(kind, title, kWithHelp));
}

// Runs the view on a working copy, taken back only on OK: Cancel changes nothing.
template <class View, class Record> bool RunViewOnCopy(const GShownDialog& shown, Record* options)
{
    // The copy is declared before the view, so it outlives the view that holds its address.
    Record working = *options;
    View view(&working);
    if (!view.RunModal(shown))
        return false;
    *options = working;
    return true;
}
// The same shown as the kind under the title; without views the editor
// works under the type's name.
template <class View, class Record>
bool RunViewOnCopy(const wchar_t* kind, int type, const cppstring& title, Record* options,
                   const std::vector<cppstring>& buttons = kWithHelp)
{
    // The shorter overload above copies the record at once, so null has to be caught here.
    if (options == nullptr || !HasViews())
        return RunByHook(kind, type, options);
    // View is named and Record is deduced, which selects the overload that takes a finished
    // description.
    return RunViewOnCopy<View>(ShownAs(kind, title, buttons), options);
}
}   // namespace

// The template's body is visible only in this source file, so callers elsewhere can link only to
// the record types instantiated below. Passing an empty editor removes the current one.
template <class Record> void SetOptionsDialogEditor(GOptionsDialogEditor<Record> editor)
{
    EditorOf<Record>() = std::move(editor);
}

// A record type whose editor is set from another source file needs its own line in this list;
// without it the call compiles but does not link.
template void SetOptionsDialogEditor(GOptionsDialogEditor<SGUIGraphCartesianMultiDlgOptions>);
template void SetOptionsDialogEditor(GOptionsDialogEditor<SGUIGraphHistogramOptions>);
template void SetOptionsDialogEditor(GOptionsDialogEditor<SGUIGraphFFTOptions>);
template void SetOptionsDialogEditor(GOptionsDialogEditor<SGUITableDlgOptions>);
template void SetOptionsDialogEditor(GOptionsDialogEditor<SGUIDigitalMeterDlgOptions>);
template void SetOptionsDialogEditor(GOptionsDialogEditor<SGUIThermometerDlgOptions>);
template void SetOptionsDialogEditor(GOptionsDialogEditor<SGUIGaugeDlgOptions>);
template void SetOptionsDialogEditor(GOptionsDialogEditor<SGUIAnimatedMeterDlgOptions>);
template void SetOptionsDialogEditor(GOptionsDialogEditor<SGUITextDlgOptions>);
template void SetOptionsDialogEditor(GOptionsDialogEditor<SGUITextAnnotationDlgOptions>);
template void SetOptionsDialogEditor(GOptionsDialogEditor<SGUIOvalAndRectDlgOptions>);
template void SetOptionsDialogEditor(GOptionsDialogEditor<SGUIHelperDataIntegralDlgOptions>);
template void SetOptionsDialogEditor(GOptionsDialogEditor<SGUIConstantDlgOptions>);
template void SetOptionsDialogEditor(GOptionsDialogEditor<SGUIHelperDataCurveFitDlgOptions>);
template void SetOptionsDialogEditor(GOptionsDialogEditor<SGUIHelperDataStatisticsDlgOptions>);
template void SetOptionsDialogEditor(GOptionsDialogEditor<SGUIHelperFontDlgOptions>);
template void SetOptionsDialogEditor(GOptionsDialogEditor<SGUIHelperDataInterpCalcDlgOptions>);
template void SetOptionsDialogEditor(GOptionsDialogEditor<SGUIHelperDataAppearance>);

bool OSGraphCartesianOptionsDialog(SGUIGraphCartesianMultiDlgOptions* options)
{
    const int type = kStdTypePageGraphCartesian;
    // The record is passed twice: first for the null test and the hook path, then as the view's
    // constructor argument.
    return RunView<LXGraphCartesianOptsLiteDlg>(L"GGraphCartesianOptionsDlg", type, GetStdTypeName(type), options,
                                                options);
}

bool OSXOptionsDialog(SGUIGraphCartesianMultiDlgOptions* options)
{
    const int type = kStdTypePageGraphCartesian;
    // The arguments are evaluated before RunView can test for null, so the axis address is taken
    // only from a real record. The editor on the hook path still gets the whole graph record, not
    // just this axis.
    return RunView<LXXOptionsDlg>(L"GXAxisOptionsDlg", type, GetStdTypeName(type), options,
                                  options != nullptr ? &options->xAxis : nullptr);
}

bool OSYOptionsDialog(SGUIGraphCartesianMultiDlgOptions* options)
{
    const int type = kStdTypePageGraphCartesian;
    return RunView<LXYOptionsDlg>(L"GYAxisOptionsDlg", type, GetStdTypeName(type), options,
                                  options != nullptr ? &options->yAxis : nullptr);
}

bool OSDoubleYOptionsDialog(SGUIGraphCartesianMultiDlgOptions* options)
{
    const int type = kStdTypePageGraphCartesian;
    // The view takes the right axis first and the other Y axis second. With a null record both are
    // null, and RunView returns before using them.
    return RunView<LXDoubleYOptionsDlg>(L"GDoubleYAxisOptionsDlg", type, GetStdTypeName(type), options,
                                        options != nullptr ? &options->rightYAxis : nullptr,
                                        options != nullptr ? &options->yAxis : nullptr);
}

bool OSGraphHistogramOptionsDialog(SGUIGraphHistogramOptions* options)
{
    // The title is needed twice, for the description and for the view's constructor. On the hook
    // path the type's name appears in its place.
    const cppstring title = GetStringByKey(L"IDSX_GRAPH_HISTOGRAM_OPTIONS");
    return RunView<LXGraphHistogramOptsDlg>(L"GGraphHistogramOptionsDlg", kStdTypePageGraphHistogram, title, options,
                                            title, options);
}

bool OSGraphFFTOptionsDialog(SGUIGraphFFTOptions* options)
{
    // The fixed title is seen only with a real view; the hook path describes the dialog by its
    // type's name.
    return RunView<LXGraphFFTOptionsDlg>(L"GGraphFFTOptionsDlg", kStdTypePageGraphFFT, L"FFT Graph Options", options,
                                         options);
}

bool OSTableOptionsDialog(SGUITableDlgOptions* options)
{
    // Unlike the graph dialogs, the table's view gets a working copy, so a cancelled change cannot
    // reach the caller's record.
    return RunViewOnCopy<LXTableOptionsLiteDlg>(L"GTableOptionsDlg", kStdTypePageTable, L"Table Options", options);
}

bool OSDigitalMeterOptionsDialog(SGUIDigitalMeterDlgOptions* options)
{
    const int type = kStdTypePageDigitalMeter;
    // The view edits the caller's record directly, so the caller must keep it alive and unshared
    // while the dialog runs.
    return RunView<LXDigitalMeterOptionsLiteDlg>(L"GDigitalMeterOptionsDlg", type, GetStdTypeName(type), options,
                                                 options);
}

bool OSThermometerOptionsDialog(SGUIThermometerDlgOptions* options)
{
    const int type = kStdTypePageThermometer;
    return RunView<LXThermometerOptionsDlg>(L"GThermometerOptionsDlg", type, GetStdTypeName(type), options, options);
}

bool OSGaugeOptionsDialog(SGUIGaugeDlgOptions* options)
{
    const int type = kStdTypePageGauge;
    return RunView<LXGaugeOptionsDlg>(L"GGaugeOptionsDlg", type, GetStdTypeName(type), options, options);
}

bool OSAnimatedMeterOptionsDialog(SGUIAnimatedMeterDlgOptions* options)
{
    const int type = kStdTypePageAnimatedMeter;
    return RunView<LXAnimatedMeterOptionsDlg>(L"GAnimatedMeterOptionsDlg", type, GetStdTypeName(type), options,
                                              options);
}

bool OSAnimatedPointDialog(SGUIAnimatedMeterDlgOptions* options)
{
    if (options == nullptr)
        return false;
    const GShownDialog shown = ShownAs(L"GAnimatedPointDlg", L"Animate the Point", kWithoutHelp);
    // Only the toolkit is asked for here, not a main window as in HasViews. The hook path calls no
    // editor, so an OK leaves the record's values as they were.
    if (!CanUseToolkit())
        return AnsweredOKByHook(shown);
    LXAnimatedPointDlg view(options);
    return view.RunModal(shown);
}

bool OSAnimatedVectorDialog(SGUIAnimatedMeterDlgOptions* options, int vectorNumber)
{
    // Vectors are numbered from 1 to 3. A number such as 0 or 4 is refused before any view is
    // built or hook asked.
    if (options == nullptr || vectorNumber < 1 || vectorNumber > 3)
        return false;
    GShownDialog shown = ShownAs(L"GAnimatedVectorDlg", L"Define a Vector", kWithoutHelp);
    // The three vectors share one kind and title, so the number in detail, such as "2", is what
    // tells a hook which one is meant.
    shown.detail = std::to_wstring(vectorNumber);
    if (!CanUseToolkit())
        return AnsweredOKByHook(shown);
    LXAnimatedVectorDlg view(options, vectorNumber);
    return view.RunModal(shown);
}

bool OSTextOptionsDialog(SGUITextDlgOptions* options)
{
    return RunViewOnCopy<LXTextOptionsDlg>(L"GTextOptionsDlg", kStdTypePageText, L"Text Options", options);
}

bool OSTextAnnotationOptionsDialog(SGUITextAnnotationDlgOptions* options)
{
    return RunViewOnCopy<LXTextAnnotOptionsLiteDlg>(L"GTextAnnotationOptionsDlg", kStdTypePageTextAnnotation,
                                                    L"Text Annotation Options", options);
}

bool OSOvalAndRectOptionsDialog(SGUIOvalAndRectDlgOptions* options)
{
    // One record and one view serve both shapes, and isRectangle picks the name shown. The type is
    // chosen before RunViewOnCopy tests for null, so the pointer is checked here too; a null
    // record counts as an oval and then returns false.
    const int type = options != nullptr && options->isRectangle ? kStdTypePageRectangle : kStdTypePageOval;
    return RunViewOnCopy<LXOvalAndRectOptionsDlg>(L"GOvalAndRectOptionsDlg", type, GetStdTypeName(type), options);
}

bool OSHelperIntegralOptionsDialog(SGUIHelperDataIntegralDlgOptions* options)
{
    const int type = kStdTypePageHelperDataIntegral;
    // With no button list given, the default applies and the dialog is described with Help.
    return RunViewOnCopy<LXHelperIntegralOptionsDlg>(L"GHelperIntegralOptionsDlg", type, GetStdTypeName(type),
                                                     options);
}

bool OSHelperStatisticsOptionsDialog(SGUIHelperDataStatisticsDlgOptions* options)
{
    const int type = kStdTypePageHelperDataStatistics;
    return RunViewOnCopy<LXHelperStatisticsOptionsDlg>(L"GHelperStatisticsOptionsDlg", type, GetStdTypeName(type),
                                                       options);
}

bool OSHelperExamineOptionsDialog(SGUIHelperPointsTangentDlgOptions* options)
{
    const int type = kStdTypePageHelperPointsTangent;
    // The list without Help is passed explicitly, because the default argument would announce a
    // Help button.
    return RunViewOnCopy<LXHelperExamineOptionsDlg>(L"GHelperExamineOptionsDlg", type, GetStdTypeName(type), options,
                                                    kWithoutHelp);
}

bool OSHelperLegendOptionsDialog(SGUIHelperLegendDlgOptions* options)
{
    const int type = kStdTypePageHelperLegend;
    return RunViewOnCopy<LXHelperLegendOptionsDlg>(L"GHelperLegendOptionsDlg", type, GetStdTypeName(type), options,
                                                   kWithoutHelp);
}

bool OSHelperInterpCalcOptionsDialog(SGUIHelperDataInterpCalcDlgOptions* options)
{
    // The check cannot be left to RunByHook, because GetPreviewText below already reads through
    // the pointer.
    if (options == nullptr)
        return false;
    // Shown by its kind with the live result line as text.
    GShownDialog shown =
        ShownAs(L"GUIHelperDataInterpCalcDlg", GetStdTypeName(kStdTypePageHelperDataInterpCalc), kWithHelp);
    // The description is built by hand because the overloads that take a kind and type leave no
    // room for text. The preview is worked out from the record as it comes in, so on the hook path
    // it does not reflect what the editor changes.
    shown.text = GUIHelperDataInterpCalc::GetPreviewText(*options);
    if (HasViews())
        return RunViewOnCopy<LXHelperInterpCalcOptionsDlg>(shown, options);
    // The same description is used with and without views, so here the hook does see a Help
    // button.
    return RunByHook(shown, options);
}

bool OSConstantOptionsDialog(SGUIConstantDlgOptions* options)
{
    const int type = kStdTypePageConstant;
    return RunViewOnCopy<LXConstantOptsDlg>(L"GConstantOptionsDlg", type, GetStdTypeName(type), options);
}

bool OSHelperCurveFitOptionsDialog(SGUIHelperDataCurveFitDlgOptions* options, bool linearFit)
{
    const int type = kStdTypePageHelperDataCurveFit;
    // The linear fit has its own view, but both are described with the same kind and title, so a
    // hook cannot tell them apart by these.
    if (linearFit)
        return RunViewOnCopy<LXHelperLinearFitOptionsDlg>(L"GHelperCurveFitOptionsDlg", type, GetStdTypeName(type),
                                                          options);
    return RunViewOnCopy<LXHelperCurveFitOptionsDlg>(L"GHelperCurveFitOptionsDlg", type, GetStdTypeName(type),
                                                     options);
}

bool OSManualCurveFitOptionsDialog(SGUIHelperDataCurveFitDlgOptions* options)
{
    const int type = kStdTypePageHelperDataCurveFit;
    // Shares its record type, and therefore its editor, with the curve fit dialog above; only the
    // kind differs in what a hook sees.
    return RunViewOnCopy<LXManualCurveFitOptsDlg>(L"GManualCurveFitOptionsDlg", type, GetStdTypeName(type), options);
}

bool OSAppearanceDialog(int32_t kind, SGUIHelperDataAppearance* options)
{
    const wchar_t* dialog = L"GAppearanceDlg";
    // The type supplies only the name used on the hook path. It is the curve fit's for each
    // appearance kind, so the hook sees the same title in all three cases.
    const int type = kStdTypePageHelperDataCurveFit;
    if (kind == GAppearanceDlg::kSimpleTextView)
        return RunViewOnCopy<LXAppearanceSimpleTextDlg>(dialog, type, L"Appearance", options, kWithoutHelp);
    if (kind == GAppearanceDlg::kSimpleText1ColorView)
        return RunViewOnCopy<LXAppearanceSimpleText1ColorDlg>(dialog, type, L"Appearance", options, kWithoutHelp);
    // Kinds other than the two simple text ones get the full view, so an unknown number still
    // opens a dialog. The caller's record changes only on OK, as with the simpler views.
    return RunViewOnCopy<LXAppearanceDlg>(dialog, type, L"Font and Color Appearance", options, kWithoutHelp);
}
