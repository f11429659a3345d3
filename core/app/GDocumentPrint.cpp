// The document's print commands and the Print Options command.
#include "core/app/GDocument.h"

#include "core/app/GApplicationBrain.h"
#include "core/foundation/GAssert.h"
#include "core/dialogs/GDialogs.h"
#include "core/drawing/GDrawing.h"
#include "core/dialogs/GMessageBox.h"
#include "core/pages/GPage.h"
#include "core/resources/GPreferences.h"
#include "core/dialogs/GPrintOptionsDlg.h"
#include "core/objects/GStdTypes.h"
#include "core/foundation/GStringTable.h"
#include "core/table/GUITable.h"

namespace
{
// Puts LargeText back however the print run ends.
class StLargeTextOff
{
public:
    explicit StLargeTextOff(GPreferences* prefs) : fPrefs(prefs), fSaved(prefs->LargeText) { prefs->LargeText = false; }
    ~StLargeTextOff() { fPrefs->LargeText = fSaved; }
    StLargeTextOff(const StLargeTextOff&) = delete;
    StLargeTextOff& operator=(const StLargeTextOff&) = delete;

private:
    GPreferences* fPrefs;
    bool fSaved;
};

// Below this the printer has no printable area.
constexpr double kNoPrintableSize = 1.1e-99;

// The ten printing settings, between the preferences and the dialog's record
// (both name them alike).
template <class From, class To> void CopyPrintOptions(const From& from, To& to)
{
    to.AlwaysShowDialog = from.AlwaysShowDialog;
    to.ShowFooter = from.ShowFooter;
    to.FooterName = from.FooterName;
    to.FooterComment = from.FooterComment;
    to.ShowFooterDate = from.ShowFooterDate;
    to.ShowFooterPageTitle = from.ShowFooterPageTitle;
    to.ShowFooterPageNumber = from.ShowFooterPageNumber;
    to.ShowFooterFileName = from.ShowFooterFileName;
    to.PrintGridLinesBlack = from.PrintGridLinesBlack;
    to.PrintRainbow = from.PrintRainbow;
}

// What is being typed into an object is part of what prints: the edit ends,
// keeping its text, before the sheets are drawn.
void CommitTypingBeforePrinting()
{
    if (GApplicationBrain* brain = GetAppBrain())
        brain->CommitOpenEdits();
}
}

void GDocument::OnFilePrint(int32_t)
{
    CommitTypingBeforePrinting();
    StLargeTextOff normalText(GetAppPrefs());
    OSOnFilePrint();
}

void GDocument::OnFilePrintGraph()
{
    CommitTypingBeforePrinting();
    GPage* page = GetCurrentPage();
    OSAssert(page != nullptr, "GDocument", "OnFilePrintGraph", __LINE__);
    const std::vector<uint32_t> graphs = page->GetSelectedGraphIDs(true);
    // A page without graphs has nothing to print; the toolkit takes no job
    // of no sheets.
    if (graphs.empty())
        return;
    page->OS_XPrintGraphs(graphs);
}

void GDocument::OnFilePrintTableData()
{
    CommitTypingBeforePrinting();
    GPage* page = GetCurrentPage();
    OSAssert(page != nullptr, "GDocument", "OnFilePrintTableData", __LINE__);
    UpdatePrinterConversion();
    // Measurements that are not numbers give no printable area either.
    if (!(gPrintableRect.GetHeight() >= kNoPrintableSize) || !(gPrintableRect.GetWidth() >= kNoPrintableSize))
        MessageBox(GetStringByKey(L"IDSX_NO_PRINTER"));
    std::vector<uint32_t> tables = page->GetSelectedIDsOfType(kStdTypePageTable);
    if (tables.empty())
        tables = page->GetObjectIDsOfType(kStdTypePageTable);
    for (uint32_t id : tables)
    {
        auto* table = dynamic_cast<GUITable*>(FindObjectByID(id));
        OSAssert(table != nullptr, "GDocument", "OnFilePrintTableData", __LINE__);
        table->PrintTableData();
    }
}

bool GDocument::EditPrintOptions()
{
    GPreferences* prefs = GetAppPrefs();
    SPrintDlgOptions options;
    CopyPrintOptions(*prefs, options);
    if (!OSPrintOptionsDialog(&options))
        return false;
    CopyPrintOptions(options, *prefs);
    prefs->SavePreferences();
    return true;
}
