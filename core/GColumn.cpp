/*
 * Hands the data-column type code and the parent to GTLXData.
 */
#include "GColumn.h"

GColumn::GColumn(GStdObject* parent) : GTLXData(kStdTypeDataColumn, parent) {}

GColumn::~GColumn() = default;
