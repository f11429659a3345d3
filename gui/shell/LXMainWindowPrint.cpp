// The main window's print entries: each keeps its kind's input and runs
// the print job with the kept print settings.
#include "gui/shell/LXMainWindow.h"

#include "gui/print/LXPrintOperation.h"

void LXMainWindow::PrintDocument()
{
    Print(GetPrintSettingsHolder(), LXPrintOperationPages::BeginPrint, LXPrintOperationPages::DrawPage);
}

void LXMainWindow::PrintGraphs(const std::vector<uint32_t>& graphIDs)
{
    LXPrintOperationGraphs::SetGraphList(graphIDs);
    Print(GetPrintSettingsHolder(), LXPrintOperationGraphs::BeginPrint, LXPrintOperationGraphs::DrawPage);
}

void LXMainWindow::PrintTableData(GUITable* table)
{
    LXPrintOperationTables::SetTable(table);
    Print(GetPrintSettingsHolder(), LXPrintOperationTables::BeginPrint, LXPrintOperationTables::DrawPage);
}
