#include "gui/dialogs/LXSensorConflictDlg.h"

const SensorConflictLayout LXSensorConflictDlg::kLayout = {
    794, 492,
    {14, 20, 754, 154},     // info
    {14, 184, 222, 16},     // "Undetected Sensors:"
    {14, 206, 338, 128},    // list
    {366, 188, 402, 132},   // "Connect Non-AutoID Sensors:"
    {374, 207, 154, 32},    // "Interface and Channel:", two lines beside the menu
    {532, 210, 226, 28},    // channel menu
    {374, 248, 382, 16},    // "Sensor:"
    {436, 246, 322, 28},    // sensor menu
    {506, 284, 88, 26},     // Connect
    {378, 332, 390, 54},    // wireless label
    {486, 392, 126, 22},    // wireless button
    {14, 344, 338, 136},    // "Active Sensors:"
    {30, 364, 310, 104},    // active sensors
    {522, 452, 246, 28},    // Continue
    {366, 450, -1, -1}}; 
