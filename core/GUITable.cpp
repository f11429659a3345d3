#include "GUITable.h"

#include "GStdTypes.h"

GUITable::GUITable(GStdObject* parent) : GUIObject(kStdTypePageTable, parent) {}

GUITable::~GUITable() = default;

void GUITable::PrintTableData() { OSPrintTableData(); }

int32_t GUITable::XPrGetNumberOfPages(GXDrawingContext*, const GRealRect&) { return 0; }

void GUITable::XPrDrawPage(int32_t, GXDrawingContext*, const GRealRect&) {}
