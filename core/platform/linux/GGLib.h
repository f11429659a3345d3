// GLib, with its own tree-node type renamed out of the way: the expression
// tree's GTreeNode is this program's.  Include this before any GLib, glibmm
// or gtkmm header.
#pragma once

#define GTreeNode GLibTreeNode
#include <glib.h>
#undef GTreeNode
