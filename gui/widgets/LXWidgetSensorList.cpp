#include "gui/widgets/LXWidgetSensorList.h"

LXWidgetSensorList::LXWidgetSensorList() = default;

LXWidgetSensorList::~LXWidgetSensorList() = default;

void LXWidgetSensorList::InitWithSensorList(const std::vector<SensorRecord>&, const cppstring&, bool) {}
