#include "GPage.h"

GPage::GPage(GStdObject* owner) : GStdObject(kStdTypePage, owner) {}

GPage::~GPage() = default;

GRealRect GPage::GetXBounds() const { return fBounds; }

void GPage::SetXBounds(const GRealRect& bounds) { fBounds = bounds; }
