// The options dialogs of the page-object kinds and of a Cartesian graph's
// axes.  Each runs modally on the record in place and answers true only when
// the user left it with OK, the record then holding the user's choices (a
// value the user did not decide keeps its applies flag clear).
//
// Each runs its view while a main window exists, shown as the kind named
// beside it; every dialog of a test program without a main window, and one
// that has no view yet, goes through the dialog-answer hook as that kind
// (title the kind's type name), and without a hook it answers false.  Such
// tests fill the record as the person would with
// SetOptionsDialogEditor for the record's type; a cancelled dialog leaves
// the record as it was.
#pragma once

#include <cstdint>
#include <functional>

struct SGUIGraphCartesianMultiDlgOptions;
struct SGUIGraphHistogramOptions;
struct SGUIGraphFFTOptions;
struct SGUITableDlgOptions;
struct SGUIDigitalMeterDlgOptions;
struct SGUIThermometerDlgOptions;
struct SGUIGaugeDlgOptions;
struct SGUIAnimatedMeterDlgOptions;
struct SGUITextDlgOptions;
struct SGUITextAnnotationDlgOptions;
struct SGUIOvalAndRectDlgOptions;
struct SGUIHelperDataIntegralDlgOptions;
struct SGUIConstantDlgOptions;
struct SGUIHelperDataCurveFitDlgOptions;
struct SGUIHelperDataStatisticsDlgOptions;
struct SGUIHelperFontDlgOptions;
struct SGUIHelperDataInterpCalcDlgOptions;
using SGUIHelperPointsTangentDlgOptions = SGUIHelperFontDlgOptions;
using SGUIHelperLegendDlgOptions = SGUIHelperFontDlgOptions;
struct SGUIHelperDataAppearance;

bool OSGraphCartesianOptionsDialog(SGUIGraphCartesianMultiDlgOptions* options);   // "GGraphCartesianOptionsDlg"
bool OSXOptionsDialog(SGUIGraphCartesianMultiDlgOptions* options);                // "GXAxisOptionsDlg"
bool OSYOptionsDialog(SGUIGraphCartesianMultiDlgOptions* options);                // "GYAxisOptionsDlg"
bool OSDoubleYOptionsDialog(SGUIGraphCartesianMultiDlgOptions* options);          // "GDoubleYAxisOptionsDlg"
bool OSGraphHistogramOptionsDialog(SGUIGraphHistogramOptions* options);           // "GGraphHistogramOptionsDlg"
bool OSGraphFFTOptionsDialog(SGUIGraphFFTOptions* options);                       // "GGraphFFTOptionsDlg"
bool OSTableOptionsDialog(SGUITableDlgOptions* options);                          // "GTableOptionsDlg"
bool OSDigitalMeterOptionsDialog(SGUIDigitalMeterDlgOptions* options);            // "GDigitalMeterOptionsDlg"
bool OSThermometerOptionsDialog(SGUIThermometerDlgOptions* options);              // "GThermometerOptionsDlg"
bool OSGaugeOptionsDialog(SGUIGaugeDlgOptions* options);                          // "GGaugeOptionsDlg"
bool OSAnimatedMeterOptionsDialog(SGUIAnimatedMeterDlgOptions* options);          // "GAnimatedMeterOptionsDlg"
// Opened from the animated display's dialog on its record: the point, and
// vector 1, 2 or 3.  OK writes the edited point or vector into the record;
// Cancel leaves it as it was.  Without a toolkit they answer by the hook
// and change nothing.
bool OSAnimatedPointDialog(SGUIAnimatedMeterDlgOptions* options);                 // "GAnimatedPointDlg"
bool OSAnimatedVectorDialog(SGUIAnimatedMeterDlgOptions* options, int vectorNumber);   // "GAnimatedVectorDlg"
bool OSTextOptionsDialog(SGUITextDlgOptions* options);                            // "GTextOptionsDlg"
bool OSTextAnnotationOptionsDialog(SGUITextAnnotationDlgOptions* options);        // "GTextAnnotationOptionsDlg"
// Titled by the record's kind (oval or rectangle).
bool OSOvalAndRectOptionsDialog(SGUIOvalAndRectDlgOptions* options);              // "GOvalAndRectOptionsDlg"
bool OSHelperIntegralOptionsDialog(SGUIHelperDataIntegralDlgOptions* options);    // "GHelperIntegralOptionsDlg"
bool OSConstantOptionsDialog(SGUIConstantDlgOptions* options);                    // "GConstantOptionsDlg"
// Automatic fits; the linear layout for linear fits.
bool OSHelperCurveFitOptionsDialog(SGUIHelperDataCurveFitDlgOptions* options, bool linearFit);   // "GHelperCurveFitOptionsDlg"
bool OSManualCurveFitOptionsDialog(SGUIHelperDataCurveFitDlgOptions* options);    // "GManualCurveFitOptionsDlg"
bool OSHelperStatisticsOptionsDialog(SGUIHelperDataStatisticsDlgOptions* options);   // "GHelperStatisticsOptionsDlg"
bool OSHelperExamineOptionsDialog(SGUIHelperPointsTangentDlgOptions* options);     // "GHelperExamineOptionsDlg"
bool OSHelperLegendOptionsDialog(SGUIHelperLegendDlgOptions* options);             // "GHelperLegendOptionsDlg"
// Shown with its live result line as text (the examine and legend
// editors share the font record's).
bool OSHelperInterpCalcOptionsDialog(SGUIHelperDataInterpCalcDlgOptions* options);  // "GUIHelperDataInterpCalcDlg"
// The appearance dialog on an analysis box's working copy of its appearance
// block: kind 1 the simple view, 2 the simple view without background, any
// other the full view.  Callers copy the block back only on true.
bool OSAppearanceDialog(int32_t kind, SGUIHelperDataAppearance* options);     // "GAppearanceDlg"

// Tests (for a dialog with a view: programs without a main window only):
// receives the record as the dialog opens, as the person would fill it; one
// editor per record type (the axis dialogs share the graph's).
template <class Record> using GOptionsDialogEditor = std::function<void(Record*)>;
template <class Record> void SetOptionsDialogEditor(GOptionsDialogEditor<Record> editor);
