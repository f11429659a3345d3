// The "Sensor Confirmation" window for small screens: the normal layout's
// controls, smaller and without the information text.
#pragma once

#include "gui/dialogs/LXSensorConflictView.h"

class LXSensorConflictSmallDlg : public LXSensorConflictView
{
public:
    static const SensorConflictLayout kLayout;

    explicit LXSensorConflictSmallDlg(GSensorConflictDialog* logic) : LXSensorConflictView(logic, kLayout, false) {}
};
