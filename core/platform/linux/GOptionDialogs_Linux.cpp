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
template <class Record> GOptionsDialogEditor<Record>& EditorOf()
{
    static GOptionsDialogEditor<Record> editor;
    return editor;
}

GShownDialog ShownAs(const wchar_t* kind, int type)
{
    GShownDialog shown;
    shown.kind = kind;
    shown.title = GetStdTypeName(type);
    shown.buttons = {L"Cancel", L"OK"};
    return shown;
}

// The editor works on a copy: a cancelled dialog leaves the record as it was.
template <class Record> bool RunByHook(const wchar_t* kind, int type, Record* options)
{
    if (options == nullptr)
        return false;
    GShownDialog shown = ShownAs(kind, type);
    Record edited = *options;
    if (EditorOf<Record>())
        EditorOf<Record>()(&edited);
    int response = Gtk::RESPONSE_CANCEL;
    if (!AnswerDialogByHook(shown, &response) || response != Gtk::RESPONSE_OK)
        return false;
    *options = edited;
    return true;
}
// The real view over the record in place, shown as the kind; test
// programs without a toolkit (no main window) go through the editor.
template <class View, class Record, class... Parts>
bool RunView(const wchar_t* kind, int type, Record* options, Parts*... parts)
{
    if (options == nullptr)
        return false;
    if (!CanUseToolkit() || GetMainWindow() == nullptr)
        return RunByHook(kind, type, options);
    GShownDialog shown;
    shown.kind = kind;
    shown.title = GetStdTypeName(type);
    shown.buttons = {L"Help", L"Cancel", L"OK"};
    View view(parts...);
    return view.RunModal(shown);
}


// Test programs without a toolkit or a main window answer through the
// hook; the running program shows the view.
bool HasViews() { return CanUseToolkit() && GetMainWindow() != nullptr; }
// Runs the view on a working copy, taken back only on OK: Cancel changes nothing.
template <class View, class Record> bool RunViewOnCopy(const GShownDialog& shown, Record* options)
{
    Record working = *options;
    View view(&working);
    if (!view.RunModal(shown))
        return false;
    *options = working;
    return true;
}

// An analysis box's view, shown as its kind with its type's name.
template <class View, class Record> bool RunBoxView(const wchar_t* kind, int type, Record* options,
                                                    std::vector<cppstring> buttons)
{
    GShownDialog shown;
    shown.kind = kind;
    shown.title = GetStdTypeName(type);
    shown.buttons = std::move(buttons);
    return RunViewOnCopy<View>(shown, options);
}
}   // namespace

template <class Record> void SetOptionsDialogEditor(GOptionsDialogEditor<Record> editor)
{
    EditorOf<Record>() = std::move(editor);
}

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
    return RunView<LXGraphCartesianOptsLiteDlg>(L"GGraphCartesianOptionsDlg", kStdTypePageGraphCartesian, options,
                                                options);
}

bool OSXOptionsDialog(SGUIGraphCartesianMultiDlgOptions* options)
{
    return RunView<LXXOptionsDlg>(L"GXAxisOptionsDlg", kStdTypePageGraphCartesian, options,
                                  options != nullptr ? &options->xAxis : nullptr);
}

bool OSYOptionsDialog(SGUIGraphCartesianMultiDlgOptions* options)
{
    return RunView<LXYOptionsDlg>(L"GYAxisOptionsDlg", kStdTypePageGraphCartesian, options,
                                  options != nullptr ? &options->yAxis : nullptr);
}

bool OSDoubleYOptionsDialog(SGUIGraphCartesianMultiDlgOptions* options)
{
    return RunView<LXDoubleYOptionsDlg>(L"GDoubleYAxisOptionsDlg", kStdTypePageGraphCartesian, options,
                                        options != nullptr ? &options->rightYAxis : nullptr,
                                        options != nullptr ? &options->yAxis : nullptr);
}

// Test programs without a toolkit (no main window) go through the editor.
bool OSGraphHistogramOptionsDialog(SGUIGraphHistogramOptions* options)
{
    if (options == nullptr || !CanUseToolkit() || GetMainWindow() == nullptr)
        return RunByHook(L"GGraphHistogramOptionsDlg", kStdTypePageGraphHistogram, options);
    GShownDialog shown;
    shown.kind = L"GGraphHistogramOptionsDlg";
    shown.title = GetStringByKey(L"IDSX_GRAPH_HISTOGRAM_OPTIONS");
    shown.buttons = {L"Help", L"Cancel", L"OK"};
    LXGraphHistogramOptsDlg view(shown.title, options);
    return view.RunModal(shown);
}

bool OSGraphFFTOptionsDialog(SGUIGraphFFTOptions* options)
{
    if (options == nullptr || !CanUseToolkit() || GetMainWindow() == nullptr)
        return RunByHook(L"GGraphFFTOptionsDlg", kStdTypePageGraphFFT, options);
    GShownDialog shown;
    shown.kind = L"GGraphFFTOptionsDlg";
    shown.title = L"FFT Graph Options";
    shown.buttons = {L"Help", L"Cancel", L"OK"};
    LXGraphFFTOptionsDlg view(options);
    return view.RunModal(shown);
}

bool OSTableOptionsDialog(SGUITableDlgOptions* options)
{
    if (options == nullptr || !CanUseToolkit() || GetMainWindow() == nullptr)
        return RunByHook(L"GTableOptionsDlg", kStdTypePageTable, options);
    GShownDialog shown;
    shown.kind = L"GTableOptionsDlg";
    shown.title = L"Table Options";
    shown.buttons = {L"Help", L"Cancel", L"OK"};
    return RunViewOnCopy<LXTableOptionsLiteDlg>(shown, options);
}

bool OSDigitalMeterOptionsDialog(SGUIDigitalMeterDlgOptions* options)
{
    return RunView<LXDigitalMeterOptionsLiteDlg>(L"GDigitalMeterOptionsDlg", kStdTypePageDigitalMeter, options, options);
}

bool OSThermometerOptionsDialog(SGUIThermometerDlgOptions* options)
{
    return RunView<LXThermometerOptionsDlg>(L"GThermometerOptionsDlg", kStdTypePageThermometer, options, options);
}

bool OSGaugeOptionsDialog(SGUIGaugeDlgOptions* options)
{
    return RunView<LXGaugeOptionsDlg>(L"GGaugeOptionsDlg", kStdTypePageGauge, options, options);
}

bool OSAnimatedMeterOptionsDialog(SGUIAnimatedMeterDlgOptions* options)
{
    // Test programs without a toolkit fill the record through the editor.
    if (!CanUseToolkit() || GetMainWindow() == nullptr || options == nullptr)
        return RunByHook(L"GAnimatedMeterOptionsDlg", kStdTypePageAnimatedMeter, options);
    GShownDialog shown;
    shown.kind = L"GAnimatedMeterOptionsDlg";
    shown.title = GetStdTypeName(kStdTypePageAnimatedMeter);
    shown.buttons = {L"Help", L"Cancel", L"OK"};
    LXAnimatedMeterOptionsDlg view(options);
    return view.RunModal(shown);
}

bool OSAnimatedPointDialog(SGUIAnimatedMeterDlgOptions* options)
{
    if (options == nullptr)
        return false;
    GShownDialog shown;
    shown.kind = L"GAnimatedPointDlg";
    shown.title = L"Animate the Point";
    shown.buttons = {L"Cancel", L"OK"};
    if (!CanUseToolkit())
    {
        int response = Gtk::RESPONSE_CANCEL;
        return AnswerDialogByHook(shown, &response) && response == Gtk::RESPONSE_OK;
    }
    LXAnimatedPointDlg view(options);
    return view.RunModal(shown);
}

bool OSAnimatedVectorDialog(SGUIAnimatedMeterDlgOptions* options, int vectorNumber)
{
    if (options == nullptr || vectorNumber < 1 || vectorNumber > 3)
        return false;
    GShownDialog shown;
    shown.kind = L"GAnimatedVectorDlg";
    shown.title = L"Define a Vector";
    shown.detail = std::to_wstring(vectorNumber);
    shown.buttons = {L"Cancel", L"OK"};
    if (!CanUseToolkit())
    {
        int response = Gtk::RESPONSE_CANCEL;
        return AnswerDialogByHook(shown, &response) && response == Gtk::RESPONSE_OK;
    }
    LXAnimatedVectorDlg view(options, vectorNumber);
    return view.RunModal(shown);
}

bool OSTextOptionsDialog(SGUITextDlgOptions* options)
{
    if (options == nullptr || !CanUseToolkit() || GetMainWindow() == nullptr)
        return RunByHook(L"GTextOptionsDlg", kStdTypePageText, options);
    GShownDialog shown;
    shown.kind = L"GTextOptionsDlg";
    shown.title = L"Text Options";
    shown.buttons = {L"Help", L"Cancel", L"OK"};
    return RunViewOnCopy<LXTextOptionsDlg>(shown, options);
}

bool OSTextAnnotationOptionsDialog(SGUITextAnnotationDlgOptions* options)
{
    if (options == nullptr || !CanUseToolkit() || GetMainWindow() == nullptr)
        return RunByHook(L"GTextAnnotationOptionsDlg", kStdTypePageTextAnnotation, options);
    GShownDialog shown;
    shown.kind = L"GTextAnnotationOptionsDlg";
    shown.title = L"Text Annotation Options";
    shown.buttons = {L"Help", L"Cancel", L"OK"};
    return RunViewOnCopy<LXTextAnnotOptionsLiteDlg>(shown, options);
}

bool OSOvalAndRectOptionsDialog(SGUIOvalAndRectDlgOptions* options)
{
    const int type = options != nullptr && options->isRectangle ? kStdTypePageRectangle : kStdTypePageOval;
    if (options == nullptr || !CanUseToolkit() || GetMainWindow() == nullptr)
        return RunByHook(L"GOvalAndRectOptionsDlg", type, options);
    GShownDialog shown;
    shown.kind = L"GOvalAndRectOptionsDlg";
    shown.title = GetStdTypeName(type);
    shown.buttons = {L"Help", L"Cancel", L"OK"};
    return RunViewOnCopy<LXOvalAndRectOptionsDlg>(shown, options);
}

bool OSHelperIntegralOptionsDialog(SGUIHelperDataIntegralDlgOptions* options)
{
    if (options == nullptr || !HasViews())
        return RunByHook(L"GHelperIntegralOptionsDlg", kStdTypePageHelperDataIntegral, options);
    return RunBoxView<LXHelperIntegralOptionsDlg>(L"GHelperIntegralOptionsDlg", kStdTypePageHelperDataIntegral, options, {L"Help", L"Cancel", L"OK"});
}

bool OSHelperStatisticsOptionsDialog(SGUIHelperDataStatisticsDlgOptions* options)
{
    if (options == nullptr || !HasViews())
        return RunByHook(L"GHelperStatisticsOptionsDlg", kStdTypePageHelperDataStatistics, options);
    return RunBoxView<LXHelperStatisticsOptionsDlg>(L"GHelperStatisticsOptionsDlg", kStdTypePageHelperDataStatistics, options, {L"Help", L"Cancel", L"OK"});
}

bool OSHelperExamineOptionsDialog(SGUIHelperPointsTangentDlgOptions* options)
{
    if (options == nullptr || !HasViews())
        return RunByHook(L"GHelperExamineOptionsDlg", kStdTypePageHelperPointsTangent, options);
    return RunBoxView<LXHelperExamineOptionsDlg>(L"GHelperExamineOptionsDlg", kStdTypePageHelperPointsTangent, options,
                                              {L"Cancel", L"OK"});
}

bool OSHelperLegendOptionsDialog(SGUIHelperLegendDlgOptions* options)
{
    if (options == nullptr || !HasViews())
        return RunByHook(L"GHelperLegendOptionsDlg", kStdTypePageHelperLegend, options);
    return RunBoxView<LXHelperLegendOptionsDlg>(L"GHelperLegendOptionsDlg", kStdTypePageHelperLegend, options,
                                             {L"Cancel", L"OK"});
}

bool OSHelperInterpCalcOptionsDialog(SGUIHelperDataInterpCalcDlgOptions* options)
{
    if (options == nullptr)
        return false;
    // Shown by its kind with the live result line as text.
    GShownDialog shown;
    shown.kind = L"GUIHelperDataInterpCalcDlg";
    shown.title = GetStdTypeName(kStdTypePageHelperDataInterpCalc);
    shown.text = GUIHelperDataInterpCalc::GetPreviewText(*options);
    shown.buttons = {L"Help", L"Cancel", L"OK"};
    if (HasViews())
        return RunViewOnCopy<LXHelperInterpCalcOptionsDlg>(shown, options);
    SGUIHelperDataInterpCalcDlgOptions edited = *options;
    if (EditorOf<SGUIHelperDataInterpCalcDlgOptions>())
        EditorOf<SGUIHelperDataInterpCalcDlgOptions>()(&edited);
    int response = Gtk::RESPONSE_CANCEL;
    if (!AnswerDialogByHook(shown, &response) || response != Gtk::RESPONSE_OK)
        return false;
    *options = edited;
    return true;
}

bool OSConstantOptionsDialog(SGUIConstantDlgOptions* options)
{
    if (options == nullptr || !HasViews())
        return RunByHook(L"GConstantOptionsDlg", kStdTypePageConstant, options);
    GShownDialog shown = ShownAs(L"GConstantOptionsDlg", kStdTypePageConstant);
    shown.buttons = {L"Help", L"Cancel", L"OK"};
    return RunViewOnCopy<LXConstantOptsDlg>(shown, options);
}

bool OSHelperCurveFitOptionsDialog(SGUIHelperDataCurveFitDlgOptions* options, bool linearFit)
{
    if (options == nullptr || !HasViews())
        return RunByHook(L"GHelperCurveFitOptionsDlg", kStdTypePageHelperDataCurveFit, options);
    if (linearFit)
        return RunBoxView<LXHelperLinearFitOptionsDlg>(L"GHelperCurveFitOptionsDlg", kStdTypePageHelperDataCurveFit, options, {L"Help", L"Cancel", L"OK"});
    return RunBoxView<LXHelperCurveFitOptionsDlg>(L"GHelperCurveFitOptionsDlg", kStdTypePageHelperDataCurveFit, options,
                                               {L"Help", L"Cancel", L"OK"});
}

bool OSManualCurveFitOptionsDialog(SGUIHelperDataCurveFitDlgOptions* options)
{
    if (options == nullptr || !HasViews())
        return RunByHook(L"GManualCurveFitOptionsDlg", kStdTypePageHelperDataCurveFit, options);
    return RunBoxView<LXManualCurveFitOptsDlg>(L"GManualCurveFitOptionsDlg", kStdTypePageHelperDataCurveFit, options,
                                            {L"Help", L"Cancel", L"OK"});
}

bool OSAppearanceDialog(int32_t kind, SGUIHelperDataAppearance* options)
{
    if (options == nullptr)
        return false;
    if (!CanUseToolkit() || GetMainWindow() == nullptr)
        return RunByHook(L"GAppearanceDlg", kStdTypePageHelperDataCurveFit, options);
    GShownDialog shown;
    shown.kind = L"GAppearanceDlg";
    shown.buttons = {L"Cancel", L"OK"};
    if (kind == GAppearanceDlg::kSimpleTextView)
    {
        shown.title = L"Appearance";
        return RunViewOnCopy<LXAppearanceSimpleTextDlg>(shown, options);
    }
    if (kind == GAppearanceDlg::kSimpleText1ColorView)
    {
        shown.title = L"Appearance";
        return RunViewOnCopy<LXAppearanceSimpleText1ColorDlg>(shown, options);
    }
    shown.title = L"Font and Color Appearance";
    return RunViewOnCopy<LXAppearanceDlg>(shown, options);
}
