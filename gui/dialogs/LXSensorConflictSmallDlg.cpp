#include "gui/dialogs/LXSensorConflictSmallDlg.h"

const SensorConflictLayout LXSensorConflictSmallDlg::kLayout = {
    600, 396,
    {0, 0, 0, 0},           // no info label
    {14, 10, 222, 16},      // "Undetected Sensors:"
    {14, 32, 256, 160},     // list
    {286, 14, 300, 182},    // "Connect Non-AutoID Sensors:"
    {294, 40, 278, 16},     // "Interface and Channel:"
    {300, 60, 272, 28},     // channel menu
    {294, 96, 278, 16},     // "Sensor:"
    {300, 122, 272, 28},    // sensor menu
    {426, 154, 88, 26},     // Connect
    {286, 208, 294, 74},    // wireless label
    {370, 288, 126, 28},    // wireless button
    {14, 200, 256, 146},    // "Active Sensors:"
    {30, 220, 228, 110},    // active sensors
    {338, 354, 250, 28},    // Continue
    {14, 354, -1, -1}};   // Help
