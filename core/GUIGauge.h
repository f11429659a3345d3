// The gauge: a column's value on a round dial with its own axis.
#pragma once

#include "GUIMeter.h"

class GUIGauge : public GUIMeter
{
public:
    explicit GUIGauge(GStdObject* parent);
    ~GUIGauge() override;

    // The kTagPageGauge element.
    void WriteToXMBLStream(std::wostream* stream) override;
    bool HasLinkableAxis() const override { return true; }
    double GetAxisMin() const override { return axisMin; }
    void SetAxisMin(double value) override { axisMin = value; }
    double GetAxisMax() const override { return axisMax; }
    void SetAxisMax(double value) override { axisMax = value; }
    bool IsLogAxis() const override { return logAxis; }
    void SetLogAxis(bool log) override { logAxis = log; }

    // The vertical range its axis shows.
    double axisMin = 0.0;
    double axisMax = 10.0;
    bool logAxis = false;
};
