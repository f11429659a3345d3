// One run of data: a named group of columns and fitted-function models.
#pragma once

#include "cppstring.h"
#include "GStdObject.h"

class GDataSet : public GStdObject
{
public:
    // Not linked into the parent's children; the data world does that.
    explicit GDataSet(GStdObject* parent);
    ~GDataSet() override;

    const cppstring& GetName() const { return fName; }
    // Broadcasts message 91, also when the name did not change.
    void SetName(const cppstring& name);

private:
    cppstring fName;
};
