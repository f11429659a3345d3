// Graphs shown inside a dialog rather than on a page.  A preview graph is
// an ordinary 2-D graph owned by the application's holder of temporary
// objects: it is in no page and no document, its page element knows the
// dialog and the widget that host it, and it lives until the next
// DestroyPreviewGraph.
#pragma once

#include <cstdint>
#include <vector>

#include "core/foundation/GRect.h"

typedef struct _GtkWidget GtkWidget;
class GUIGraph2D;
class GXPlatformDlg;
struct GColumnOptions;

// A copy of the graph of the source ID (settings, base column, traces and
// axes); with a Y object only that object is plotted, on the right axis when
// asked.  Null when the ID names no 2-D graph.
GUIGraph2D* CreatePreviewGraph(uint32_t sourceID, uint32_t yObjectID, bool rightAxis, const GRealRect& bounds,
                               GtkWidget* hostWidget, GXPlatformDlg* hostDialog);
// A Cartesian graph of new columns in a temporary data set: the first list
// is the base column, every further one a trace against it; each column
// takes the options record of its position.
GUIGraph2D* CreatePreviewGraph(const std::vector<std::vector<double>>& columns,
                               const std::vector<GColumnOptions>& columnOptions, const GRealRect& bounds,
                               GtkWidget* hostWidget, GXPlatformDlg* hostDialog);
// Deletes every preview graph and temporary object, then has every object
// forget the listeners that went.
void DestroyPreviewGraph();
// The set-up both creation forms share.
void CommonPreviewGraphInit(GUIGraph2D* graph, const GRealRect& bounds, GtkWidget* hostWidget,
                            GXPlatformDlg* hostDialog);
