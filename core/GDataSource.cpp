/*
 * Hands the concrete source's type code and parent on to GStdObject.
 */
#include "GDataSource.h"

GDataSource::GDataSource(int type, GStdObject* parent) : GStdObject(type, parent) {}

GDataSource::~GDataSource() = default;
