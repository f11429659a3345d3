/*
 * Defines only the destructor; the behaviour is the base class's, run over kLinearFitLayout.
 */
#include "core/dialogs/GHelperDataLinearFitOptsDlg.h"

GHelperDataLinearFitOptsDlg::~GHelperDataLinearFitOptsDlg() = default;
