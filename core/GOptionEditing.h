// Editing the options of page objects and pages through their dialogs.
#pragma once

#include <cstdint>
#include <vector>

class GPage;
class GUIObject;

// Opens the options of the page's selected objects of the type; the flags
// matter for curve fits only.  0 when nothing was edited.
int EditSelectedObjectsOfType(GPage* page, int type, bool linearFit, bool automaticFit);
// Opens the options of the listed objects of the type (an options command).
// Kinds whose records do not exist yet keep their options.
int EditObjectsOfKind(GPage* page, int type, const std::vector<GUIObject*>& objects);
// The page-options dialog; true when it was confirmed and applied.
bool EditPageOptions(GPage* page);
// The options dialog of interpolation calculators, over the first one's
// record; when it is confirmed the record is applied to each of them in an
// undo step, and each recomputes.  Until the dialog has a view it is shown
// through the dialog-answer hook as kind "GUIHelperDataInterpCalcDlg" with
// its preview line as text (confirmed by OK, -5); without a hook it answers
// false.
bool EditHelperDataInterpCalcOptions(GPage* page, const std::vector<GUIObject*>& objects);
