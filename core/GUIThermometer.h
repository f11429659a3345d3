// The thermometer: a column's value as a column of mercury against an axis.
#pragma once

#include "GUIMeter.h"

class GUIThermometer : public GUIMeter
{
public:
    explicit GUIThermometer(GStdObject* parent);
    ~GUIThermometer() override;

    // The kTagPageThermometer element.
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
