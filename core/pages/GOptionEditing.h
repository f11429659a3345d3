// Editing the options of page objects and pages through their dialogs.
//
// Each member takes the objects of one kind (in display-list order), builds
// one record for them all (a value that differs between them is left
// undecided: its applies flag clear), runs the kind's dialog on it and, on
// OK, records one undo step and applies the record to every object.  A
// value the dialog leaves undecided stays as each object had it; Cancel
// records nothing and changes nothing.
#pragma once

#include <cstdint>
#include <vector>

class GPage;
class GUIObject;
class GUIGraphCartesian;

// Opens the options of the page's selected objects of the type; the flags
// matter for curve fits only.  1 when the member answered true (the dialog
// was confirmed and applied), else 0: a cancel, or nothing to edit.
int EditSelectedObjectsOfType(GPage* page, int type, bool linearFit, bool automaticFit);
// Runs the member of the type on the listed objects (an options command),
// curve fits as automatic non-linear fits; answers as above.  Kinds without
// options do nothing.
int EditObjectsOfKind(GPage* page, int type, const std::vector<GUIObject*>& objects);

typedef std::vector<GUIObject*> GUIObjectList;

// True when the dialog was confirmed and the record applied; false for an
// empty list or a cancel, which changes nothing and records no undo step.
bool EditGraphCartesianOptions(GPage* page, const GUIObjectList& objects);
bool EditGraphHistogramOptions(GPage* page, const GUIObjectList& objects);
bool EditGraphFFTOptions(GPage* page, const GUIObjectList& objects);
bool EditTableOptions(GPage* page, const GUIObjectList& objects);
bool EditDigitalMeterOptions(GPage* page, const GUIObjectList& objects);
bool EditThermometerOptions(GPage* page, const GUIObjectList& objects);
bool EditGaugeOptions(GPage* page, const GUIObjectList& objects);
bool EditAnimatedMeterOptions(GPage* page, const GUIObjectList& objects);
bool EditTextOptions(GPage* page, const GUIObjectList& objects);
bool EditTextAnnotationOptions(GPage* page, const GUIObjectList& objects);
// kind 75 rectangles, 76 ovals.
bool EditOvalAndRectOptions(GPage* page, const GUIObjectList& objects, int kind);
bool EditHelperDataIntegralOptions(GPage* page, const GUIObjectList& objects);
bool EditConstantOptions(GPage* page, const GUIObjectList& objects);
// The boxes whose fit is automatic exactly when automaticFit is set and
// whose model is linear exactly when linearFit is set; false when none is.
bool EditHelperDataCurveFitOptions(GPage* page, const GUIObjectList& objects, bool linearFit, bool automaticFit);
// The options dialog of interpolation calculators, over the first one's
// record; when it is confirmed the record is applied to each of them in an
// undo step, and each recomputes.  A calculator being created records no
// step of its own: its command's step covers it.
bool EditHelperDataInterpCalcOptions(GPage* page, const GUIObjectList& objects, bool creating = false);
// Statistics boxes, examine boxes and legends: merged, one undo step on OK.
bool EditHelperDataStatisticsOptions(GPage* page, const GUIObjectList& objects);
bool EditHelperExamineOptions(GPage* page, const GUIObjectList& objects);
bool EditHelperLegendOptions(GPage* page, const GUIObjectList& objects);

// One Cartesian graph's axis dialogs; false for a null graph or a cancel.
bool EditGraphXAxisOptions(GPage* page, GUIGraphCartesian* graph);
bool EditGraphYAxisOptions(GPage* page, GUIGraphCartesian* graph, bool rightAxis);

// The page-options dialog; true when it was confirmed and applied.
bool EditPageOptions(GPage* page);
