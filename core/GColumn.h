// One column of a data set.
#pragma once

#include "GTLXData.h"

class GColumn : public GTLXData
{
public:
    explicit GColumn(GStdObject* parent);
    ~GColumn() override;
};
