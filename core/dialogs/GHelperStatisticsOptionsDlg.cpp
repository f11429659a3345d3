/*
 * Answers the base dialog's precision question from the statistics override in the settings.
 */
#include "core/dialogs/GHelperStatisticsOptionsDlg.h"

#include "core/foundation/GUtils.h"

GHelperStatisticsOptionsDlg::~GHelperStatisticsOptionsDlg() = default;

bool GHelperStatisticsOptionsDlg::PrecisionLocked() const { return AreStatisticsOptionsOverridden(); }
