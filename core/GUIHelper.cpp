#include "GUIHelper.h"


GUIHelper::GUIHelper(int type, GStdObject* parent) : GUIObject(type, parent) {}

GUIHelper::~GUIHelper() = default;
