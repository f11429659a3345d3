// Fixtures of the axis tests: axes with an area map of their own, laid out
// on a cairo image at 72 device pixels per unit, and a data world for tick
// columns.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "tests/drawing/DrawingTestSupport.h"
#include "core/app/GApplicationBrain.h"
#include "core/graphs/GAxis.h"
#include "core/data/GColumn.h"
#include "core/data/GDataSet.h"
#include "core/data/GDataWorld.h"
#include "core/pages/GXPageElement.h"
#include "tests/support/KelmoraTestSupport.h"

constexpr double kAxisNaN = std::numeric_limits<double>::quiet_NaN();

// One axis with the five areas in a map of its own, named "X".
class AxisTest : public ::testing::Test
{
protected:
    // A horizontal (or vertical) axis over rect with the limits and its ticks
    // computed.
    void Lay(const GRealRect& rect, double min, double max, bool vertical = false, bool log = false)
    {
        axis.isVertical = vertical;
        axis.isLog = log;
        axis.min = min;
        axis.max = max;
        InitializeAxisElementAreas(axis, &areas, L"X");
        ComputeAxisTicks(min, max, axis.ticks, axis.minorTickCount, log, 0);
        axis.ResizeElementAreas(rect, nullptr);
    }
    const GRealRect& AreaRect(const wchar_t* prefix) { return areas[cppstring(prefix) + L"X"].rect; }

    ScopedAppBrain fBrain;
    GXPageElement::AreaMap areas;
    GAxis axis;
};

// The same with a data set to hold tick columns.
class AxisColumnTest : public AxisTest
{
protected:
    AxisColumnTest()
    {
        fWorld = fBrain.Get()->GetDataWorld();
        fDataSet = new GDataSet(fWorld);
        fWorld->AppendChild(fDataSet);
        fDataSetID = fDataSet->GetID();
    }
    ~AxisColumnTest() override { fWorld->DeleteChildByID(fDataSetID); }

    GColumn* AddColumn()
    {
        GColumn* column = new GColumn(fDataSet);
        fDataSet->AppendChild(column);
        return column;
    }

    GDataWorld* fWorld = nullptr;
    GDataSet* fDataSet = nullptr;
    uint32_t fDataSetID = 0;
};
