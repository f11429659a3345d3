/*
 * Moves the printing preferences between the caller's record and the dialog's controls. Initialize
 * fills the controls from the record, and UpdateFooterControls enables or disables the footer's
 * entries from the state of the footer check box. OnOK reads the controls back into the same
 * record and then copies the record into the application preferences. The dialog keeps a pointer
 * to the record, not a copy, so the record must stay alive until OnOK has run.
 */
#include "core/dialogs/GPrintOptionsDlg.h"

#include "core/app/GApplicationBrain.h"
#include "core/app/GDocument.h"
#include "core/dialogs/GDialogs.h"
#include "core/foundation/GAssert.h"
#include "core/graphs/GUIGraph2D.h"
#include "core/objects/GStdTypes.h"
#include "core/resources/GHelpPages.h"
#include "core/resources/GPreferences.h"

GPrintOptionsDlg::~GPrintOptionsDlg() = default;

namespace
{
// True when a Cartesian graph of the document draws its visible spectrum.
bool AnyGraphDrawsRainbow()
{
    // Without an application brain or an open document the answer is false, which hides the
    // rainbow option.
    GApplicationBrain* brain = GetAppBrain();
    GDocument* document = brain != nullptr ? brain->GetDocument() : nullptr;
    if (document == nullptr)
        return false;
    bool any = false;
    for (uint32_t id : document->GetDescendantIDsOfType(kStdTypePageGraphCartesian))
    {
        // The cast gives null for an object of another class as well as for a null pointer; such
        // an ID is reported and skipped, and the search goes on with the next graph.
        auto* graph = dynamic_cast<GUIGraph2D*>(FindObjectByID(id));
        OSAssert(graph != nullptr, "GPrintOptionsDlg", "Initialize", 60);
        if (graph != nullptr && graph->drawRainbow)
            any = true;
    }
    return any;
}
}

void GPrintOptionsDlg::Initialize(void* view, SPrintDlgOptions* options)
{
    fPlatformWindow = view;
    fOptions = options;
    // The window is kept even without a record; the controls are then left as the view made them,
    // and OnOK returns without reading them.
    if (fOptions == nullptr)
        return;
    OSSetCheck(fPlatformWindow, kShowFooterCheckID, fOptions->ShowFooter);
    OSSetControlText(fPlatformWindow, kFooterNameEditID, fOptions->FooterName);
    OSSetControlText(fPlatformWindow, kFooterCommentEditID, fOptions->FooterComment);
    OSSetCheck(fPlatformWindow, kFooterDateCheckID, fOptions->ShowFooterDate);
    OSSetCheck(fPlatformWindow, kFooterPageTitleCheckID, fOptions->ShowFooterPageTitle);
    OSSetCheck(fPlatformWindow, kFooterPageNumberCheckID, fOptions->ShowFooterPageNumber);
    OSSetCheck(fPlatformWindow, kFooterFileNameCheckID, fOptions->ShowFooterFileName);
    // Has to come after the footer check box is set, because it takes the state from the control
    // and not from the record.
    UpdateFooterControls();
    OSSetCheck(fPlatformWindow, kAlwaysShowDialogCheckID, fOptions->AlwaysShowDialog);
    OSSetCheck(fPlatformWindow, kPrintGridLinesBlackCheckID, fOptions->PrintGridLinesBlack);
    // Set even when the next line hides the control: OnOK reads it regardless, so a hidden box
    // hands back the value the record came with.
    OSSetCheck(fPlatformWindow, kPrintRainbowCheckID, fOptions->PrintRainbow);
    OSShowControl(fPlatformWindow, kPrintRainbowCheckID, AnyGraphDrawsRainbow());
}

void GPrintOptionsDlg::UpdateFooterControls()
{
    // Starts as false, so the entries are disabled if the call does not fill it in.
    bool on = false;
    OSGetCheck(fPlatformWindow, kShowFooterCheckID, &on);
    for (int id : {kFooterNameEditID, kFooterCommentEditID, kFooterDateCheckID, kFooterPageTitleCheckID,
                   kFooterPageNumberCheckID, kFooterFileNameCheckID})
        OSEnableControl(fPlatformWindow, id, on);
}

bool GPrintOptionsDlg::OnOK()
{
    if (fOptions == nullptr)
        return true;
    // The footer's fields are read even while they are disabled, so switching the footer off does
    // not lose its name, comment or choices.
    OSGetCheck(fPlatformWindow, kShowFooterCheckID, &fOptions->ShowFooter);
    OSGetControlText(fPlatformWindow, kFooterNameEditID, &fOptions->FooterName);
    OSGetControlText(fPlatformWindow, kFooterCommentEditID, &fOptions->FooterComment);
    OSGetCheck(fPlatformWindow, kFooterDateCheckID, &fOptions->ShowFooterDate);
    OSGetCheck(fPlatformWindow, kFooterPageTitleCheckID, &fOptions->ShowFooterPageTitle);
    OSGetCheck(fPlatformWindow, kFooterPageNumberCheckID, &fOptions->ShowFooterPageNumber);
    OSGetCheck(fPlatformWindow, kFooterFileNameCheckID, &fOptions->ShowFooterFileName);
    OSGetCheck(fPlatformWindow, kAlwaysShowDialogCheckID, &fOptions->AlwaysShowDialog);
    OSGetCheck(fPlatformWindow, kPrintGridLinesBlackCheckID, &fOptions->PrintGridLinesBlack);
    OSGetCheck(fPlatformWindow, kPrintRainbowCheckID, &fOptions->PrintRainbow);
    // The preferences are copied from the record just read, so the two agree. Without preferences
    // the record still carries the answers back to the caller.
    if (GPreferences* prefs = GetAppPrefs())
    {
        prefs->AlwaysShowDialog = fOptions->AlwaysShowDialog;
        prefs->ShowFooter = fOptions->ShowFooter;
        prefs->FooterName = fOptions->FooterName;
        prefs->FooterComment = fOptions->FooterComment;
        prefs->ShowFooterDate = fOptions->ShowFooterDate;
        prefs->ShowFooterPageTitle = fOptions->ShowFooterPageTitle;
        prefs->ShowFooterPageNumber = fOptions->ShowFooterPageNumber;
        prefs->ShowFooterFileName = fOptions->ShowFooterFileName;
        prefs->PrintGridLinesBlack = fOptions->PrintGridLinesBlack;
        prefs->PrintRainbow = fOptions->PrintRainbow;
    }
    return true;
}

void GPrintOptionsDlg::OnHelp() { OSDisplayHTMLHelpPage(kHelpPage); }
