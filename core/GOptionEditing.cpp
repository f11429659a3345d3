/*
 * Edits options on a copy: the record is copied out, a dialog works on the copy, and only a
 * confirmed dialog records an undo step and writes the copy back. Pages and interpolation
 * calculators take this path. The route by object type gathers the matching selection and hands it
 * to EditObjectsOfKind, which answers 0.
 */
#include "GOptionEditing.h"

#include "GApplicationBrain.h"
#include "GAssert.h"
#include "GDialogs.h"
#include "GDocument.h"
#include "GHooks.h"
#include "GMessages.h"
#include "GMessenger.h"
#include "GPage.h"
#include "GStringTable.h"
#include "GUIHelperDataInterpCalc.h"
#include "GUIObject.h"

int EditSelectedObjectsOfType(GPage* page, int type, bool, bool)
{
    OSAssert(page != nullptr, "GOptionEditing", "EditSelectedObjectsOfType", __LINE__);
    std::vector<GUIObject*> objects;
    for (uint32_t id : page->GetSelectedIDs())
    {
        auto* object = dynamic_cast<GUIObject*>(FindObjectByID(id));
        OSAssert(object != nullptr, "GOptionEditing", "EditSelectedObjectsOfType", __LINE__);
        if (object != nullptr && object->GetStdType() == type)
            objects.push_back(object);
    }
    return EditObjectsOfKind(page, type, objects);
}

int EditObjectsOfKind(GPage*, int, const std::vector<GUIObject*>&)
{
    // No kind of page object has an options record yet.
    return 0;
}

bool EditPageOptions(GPage* page)
{
    OSAssert(page != nullptr, "GOptionEditing", "EditPageOptions", __LINE__);
    SPageOptions options = page->GetPageOptions();
    // Cleared before the dialog opens, so it stays cleared even when the dialog is cancelled.
    page->ClearPageInfoPending();
    GApplicationBrain* brain = GetAppBrain();
    GDocument* document = brain != nullptr ? brain->GetDocument() : nullptr;
    // The index counts from 0, the dialog from 1: index 2 shows as page 3. Without a document it
    // shows 1.
    options.pageNumber = document != nullptr ? document->GetCurrentPageIndex() + 1 : 1;
    if (!OSPageOptionsDialog(&options))
        return false;
    // Comes after the confirmation, so cancelling leaves no undo step, and before the page
    // changes.
    if (brain != nullptr)
        brain->RecordComboUndo(GetStringByKey(L"IDSX_PAGEOPTIONS"), false, false);
    page->SetPageOptions(options);
    page->XInvalidateAllObjects();
    MessageToID(kStdTypeMainWindow, kMsgRefreshMenus, nullptr);
    return true;
}

bool EditHelperDataInterpCalcOptions(GPage* page, const std::vector<GUIObject*>& objects)
{
    // An empty list, or a first object of another kind, ends here with false and no dialog.
    auto* first = objects.empty() ? nullptr : dynamic_cast<GUIHelperDataInterpCalc*>(objects.front());
    if (page == nullptr || first == nullptr)
        return false;
    SGUIHelperDataInterpCalcDlgOptions options = first->GetSGUIHelperDataInterpCalcDlgOptions();
    GShownDialog shown;
    shown.kind = L"GUIHelperDataInterpCalcDlg";
    shown.title = GetStringByKey(L"IDSX_TYPE_NAME_PAGEHELPERDATAINTERPCALC");
    shown.text = GUIHelperDataInterpCalc::GetPreviewText(options);
    int response = 0;
    if (!AnswerDialogByHook(shown, &response) || response != -5)
        return false;
    if (GApplicationBrain* brain = GetAppBrain())
        brain->RecordComboUndo(GetStringByKey(L"IDSX_ONHELPERINTERPCALCOPTIONS"), false, false);
    // All calculators take the first one's record; objects of other kinds are passed over. The
    // record is stored before the recalculation that depends on it.
    for (GUIObject* object : objects)
        if (auto* calculator = dynamic_cast<GUIHelperDataInterpCalc*>(object))
        {
            calculator->SetSGUIHelperDataInterpCalcDlgOptions(options);
            calculator->HandleOptionsChanged();
            calculator->UpdateCalculation();
        }
    return true;
}
