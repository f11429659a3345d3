// The "Sensor Confirmation" window in its normal layout.
#pragma once

#include "gui/dialogs/LXSensorConflictView.h"

class LXSensorConflictDlg : public LXSensorConflictView
{
public:
    static const SensorConflictLayout kLayout;

    explicit LXSensorConflictDlg(GSensorConflictDialog* logic) : LXSensorConflictView(logic, kLayout, true) {}
};
