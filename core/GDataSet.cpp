/*
 * Starts a data set under a string-table name; SetName stores the name before broadcasting, so
 * listeners read the new one.
 */
#include "GDataSet.h"

#include "GStringTable.h"
#include "GTLXData.h"

GDataSet::GDataSet(GStdObject* parent) : GStdObject(kStdTypeDataSet, parent), fName(GetStringByKey(L"IDSX_BLANK"))
{
    EnableBroadcasting();
}

GDataSet::~GDataSet() = default;

void GDataSet::SetName(const cppstring& name)
{
    fName = name;
    Broadcast(kMsgDataObjectNameChanged, this);
}
