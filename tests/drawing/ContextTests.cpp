/*
 * Checks how GXDrawingContext converts between logical and device coordinates and how it saves and
 * restores its members. SetTransformation derives the scales from two rectangles, and the
 * conversion methods then use them in both directions. Device points and rectangles are single
 * precision, which several expected values depend on. Save and Restore work as a stack that also
 * holds references to the cairo context, so the tests follow its reference count.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "tests/drawing/DrawingTestSupport.h"
#include "core/foundation/GAssert.h"
#include "core/drawing/GXDrawingContext.h"
#include "tests/support/KelmoraTestSupport.h"

namespace
{
// Logical and device rectangles are given as (left, top, right, bottom).
struct MappingCase
{
    // Also becomes part of the test's name, so the names must still differ after their punctuation
    // and spaces are replaced.
    const char* name;
    GRealRect logical;
    GRealRect device;
    // Device size divided by logical size: 576 / 8 = 72.
    double xScale, yScale;
    GRealPoint in;        // logical
    float outX, outY;     // device
};

class Mapping : public testing::TestWithParam<MappingCase>
{
};

// The caller owns the single reference that cairo_create returns and has to destroy it.
cairo_t* NewCairo(cairo_surface_t* surface) { return cairo_create(surface); }
}

TEST_P(Mapping, ScalesAndConvertsBothWays)
{
    const MappingCase& c = GetParam();
    GXDrawingContext dc;
    dc.SetTransformation(c.logical, c.device);
    EXPECT_DOUBLE_EQ(dc.XScale, c.xScale);
    EXPECT_DOUBLE_EQ(dc.YScale, c.yScale);
    // For the case with a shifted logical origin, x is (3 - 2) * 100 = 100 and y is (1.5 - 1) * 50
    // = 25.
    const GXDevicePoint d = dc.LogicalToDevice(c.in);
    EXPECT_FLOAT_EQ(d.x, c.outX);
    EXPECT_FLOAT_EQ(d.y, c.outY);
    const GRealPoint back = dc.DeviceToLogical(d);
    // The way back starts from a float, so an exact match with the original double cannot be
    // expected.
    EXPECT_NEAR(back.x, c.in.x, 1e-5);
    EXPECT_NEAR(back.y, c.in.y, 1e-5);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Mapping,
    testing::Values(MappingCase{"inches at 72", GRealRect(0, 0, 8, 6), GRealRect(0, 0, 576, 432), 72, 72,
                                GRealPoint(1, 2), 72, 144},
                    MappingCase{"stretched", GRealRect(0, 0, 8, 6), GRealRect(0, 0, 800, 300), 100, 50,
                                GRealPoint(1, 1), 100, 50},
                    MappingCase{"device not at zero", GRealRect(0, 0, 8, 6), GRealRect(10, 20, 586, 452), 72, 72,
                                GRealPoint(0, 0), 10, 20},
                    MappingCase{"logical not at zero", GRealRect(2, 1, 4, 2), GRealRect(0, 0, 200, 50), 100, 50,
                                GRealPoint(3, 1.5), 100, 25},
                    MappingCase{"turned-over rectangles keep positive scales", GRealRect(8, 6, 0, 0),
                                GRealRect(576, 432, 0, 0), 72, 72, GRealPoint(0, 0), 0, 0}),
    [](const testing::TestParamInfo<MappingCase>& info) {
        // GoogleTest accepts only letters, digits and underscores here, so "inches at 72" becomes
        // inches_at_72. The cast matters because isalnum is undefined for negative char values.
        std::string name = info.param.name;
        for (char& ch : name)
            if (!isalnum(static_cast<unsigned char>(ch)))
                ch = '_';
        return name;
    });

TEST(DrawingContext, FreshContextIsTheIdentity)
{
    GXDrawingContext dc;
    EXPECT_TRUE(dc.SaveStack.empty());
    EXPECT_EQ(dc.GetCairo(), nullptr);
    EXPECT_TRUE(dc.OnScreen);
    EXPECT_TRUE(dc.UpdateRect.IsEmpty());
    const GXDevicePoint d = dc.LogicalToDevice(GRealPoint(3.25, -7.5));
    EXPECT_FLOAT_EQ(d.x, 3.25f);
    EXPECT_FLOAT_EQ(d.y, -7.5f);
    // Both scales are 1 until SetTransformation is called.
    EXPECT_DOUBLE_EQ(dc.LogicalToDeviceWidth(5.0), 5.0);
    EXPECT_DOUBLE_EQ(dc.DeviceToLogicalWidth(5.0), 5.0);
}

TEST(DrawingContext, RectangleConversionRoundsEachEndAndKeepsTurnedOverSizes)
{
    GXDrawingContext dc;
    dc.SetTransformation(GRealRect(0, 0, 8, 6), GRealRect(0, 0, 800, 300));
    GXDeviceRect r = dc.LogicalToDeviceRect(GRealRect(0, 0, 1, 1));
    EXPECT_FLOAT_EQ(r.x, 0);
    EXPECT_FLOAT_EQ(r.y, 0);
    EXPECT_FLOAT_EQ(r.width, 100);
    EXPECT_FLOAT_EQ(r.height, 50);

    // The sizes keep their sign: x goes from 200 to 100, giving a width of -100, and y from 50 to
    // 25, giving a height of -25.
    r = dc.LogicalToDeviceRect(GRealRect(2, 1, 1, 0.5));   // right left of left, bottom above top
    EXPECT_FLOAT_EQ(r.x, 200);
    EXPECT_FLOAT_EQ(r.width, -100);
    EXPECT_FLOAT_EQ(r.y, 50);
    EXPECT_FLOAT_EQ(r.height, -25);

    // The width is taken from the already rounded x: 0.1 is not a float.
    dc.SetTransformation(GRealRect(0, 0, 1, 1), GRealRect(0, 0, 1, 1));
    r = dc.LogicalToDeviceRect(GRealRect(0.1, 0.0, 0.3, 1.0));
    EXPECT_EQ(r.x, 0.1f);
    EXPECT_EQ(r.width, float(0.3 - double(0.1f)));

    // The right edge is the rounded x plus the rounded width, so it need not equal 0.3 exactly.
    const GRealRect real = dc.LogicalToDeviceRealRect(GRealRect(0.1, 0.0, 0.3, 1.0));
    EXPECT_EQ(real.left, double(r.x));
    EXPECT_EQ(real.right, double(r.x) + double(r.width));
}

TEST(DrawingContext, WidthsAreNeverNegative)
{
    GXDrawingContext dc;
    dc.SetTransformation(GRealRect(0, 0, 8, 6), GRealRect(0, 0, 576, 432));
    EXPECT_DOUBLE_EQ(dc.LogicalToDeviceWidth(-0.5), 36.0);
    // The product 0.72 passes through a float, so the result is the double nearest to that float
    // and not 0.72 itself.
    EXPECT_DOUBLE_EQ(dc.LogicalToDeviceWidth(0.01), double(0.72f));
    EXPECT_NEAR(dc.DeviceToLogicalWidth(1.0), 1.0 / 72.0, 1e-9);
    EXPECT_NEAR(dc.DeviceToLogicalWidth(-72.0), 1.0, 1e-9);
}

TEST(DrawingContext, DeviceRectanglesBackToLogical)
{
    GXDrawingContext dc;
    dc.SetTransformation(GRealRect(1, 2, 9, 8), GRealRect(10, 20, 810, 320));
    // The scales are 800 / 8 = 100 and 300 / 6 = 50. Left is (110 - 10) / 100 + 1 = 2 and top is
    // (70 - 20) / 50 + 2 = 3.
    const GRealRect r = dc.DeviceToLogicalRect(110, 70, 210, 120);
    EXPECT_DOUBLE_EQ(r.left, 2.0);
    EXPECT_DOUBLE_EQ(r.top, 3.0);
    EXPECT_DOUBLE_EQ(r.right, 3.0);
    EXPECT_DOUBLE_EQ(r.bottom, 4.0);
    // The same rectangle given by corner and size: 110 + 100 = 210 and 70 + 50 = 120.
    EXPECT_EQ(dc.DeviceToLogicalRect(GXDeviceRect(110, 70, 100, 50)), r);
}

TEST(DrawingContext, SameDeviceSizeComparesSinglePrecisionSizes)
{
    GXDrawingContext dc;
    dc.SetTransformation(GRealRect(0, 0, 8, 6), GRealRect(0, 0, 576, 432));
    // Position plays no part, only the size does. Below, 1.001 against 1 gives 72.072 against 72,
    // a difference that a float still shows.
    EXPECT_TRUE(dc.HaveSameDeviceSize(GRealRect(0, 0, 1, 1), GRealRect(3, 2, 4, 3)));
    EXPECT_FALSE(dc.HaveSameDeviceSize(GRealRect(0, 0, 1, 1), GRealRect(0, 0, 1.001, 1)));
    EXPECT_FALSE(dc.HaveSameDeviceSize(GRealRect(0, 0, 1, 1), GRealRect(0, 0, 1, 1.001)));
}

TEST(DrawingContext, SaveAndRestoreBringBackMembersAndTheCairoContext)
{
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 4, 4);
    cairo_t* first = NewCairo(surface);
    cairo_t* second = NewCairo(surface);
    {
        GXDrawingContext dc;
        dc.SetTransformation(GRealRect(0, 0, 8, 6), GRealRect(0, 0, 576, 432));
        dc.SetCairo(first);
        dc.Resolution = 72;
        dc.LogicalOffset = GRealPoint(1, 2);
        dc.UpdateRect = GRealRect(0, 0, 1, 1);
        // One reference belongs to the test and one to dc.
        EXPECT_EQ(cairo_get_reference_count(first), 2u);

        dc.Save();
        // The saved record holds a reference of its own, which keeps the cairo context alive even
        // if dc switches to another one.
        EXPECT_EQ(cairo_get_reference_count(first), 3u);
        dc.SetTransformation(GRealRect(0, 0, 1, 1), GRealRect(0, 0, 300, 100));
        dc.SetCairo(second);
        dc.OnScreen = false;
        dc.LogicalOffset = GRealPoint();
        dc.Resolution = 600;
        dc.UpdateRect = GRealRect();
        // SetCairo let go of dc's reference to the first context, leaving those of the test and
        // the record.
        EXPECT_EQ(cairo_get_reference_count(first), 2u);
        EXPECT_EQ(cairo_get_reference_count(second), 2u);

        dc.Restore();
        EXPECT_TRUE(dc.SaveStack.empty());
        EXPECT_EQ(dc.GetCairo(), first);
        // The record's reference has passed back to dc, so restoring leaves no extra one behind.
        EXPECT_EQ(cairo_get_reference_count(first), 2u);
        EXPECT_EQ(cairo_get_reference_count(second), 1u);   // released
        EXPECT_DOUBLE_EQ(dc.XScale, 72.0);
        EXPECT_EQ(dc.LogicalRect, GRealRect(0, 0, 8, 6));
        EXPECT_EQ(dc.DeviceRect, GRealRect(0, 0, 576, 432));
        EXPECT_TRUE(dc.OnScreen);
        EXPECT_EQ(dc.LogicalOffset, GRealPoint(1, 2));
        EXPECT_EQ(dc.Resolution, 72);
        EXPECT_EQ(dc.UpdateRect, GRealRect(0, 0, 1, 1));

        // Nested saves pop in reverse order.
        dc.Save();
        dc.Resolution = 1;
        dc.Save();
        dc.Resolution = 2;
        dc.Restore();
        EXPECT_EQ(dc.Resolution, 1);
        dc.Restore();
        EXPECT_EQ(dc.Resolution, 72);

        // Records left on the stack are released with the context.
        dc.Save();
        dc.Save();
        // The test, dc and two saved records. The closing brace destroys dc, after which only the
        // test's own reference may remain.
        EXPECT_EQ(cairo_get_reference_count(first), 4u);
    }
    EXPECT_EQ(cairo_get_reference_count(first), 1u);
    cairo_destroy(first);
    cairo_destroy(second);
    cairo_surface_destroy(surface);
}

TEST(DrawingContext, SaveAndRestoreLeaveTheCairoStateAlone)
{
    ImageCanvas canvas(10, 10);
    cairo_set_line_width(canvas.Cairo(), 7.0);
    canvas.Context().Save();
    cairo_set_line_width(canvas.Cairo(), 3.0);
    canvas.Context().Restore();
    // The line width set after Save survives Restore, so these calls do not stand in for
    // cairo_save and cairo_restore. Code that alters cairo's own state has to put it back
    // separately.
    EXPECT_DOUBLE_EQ(cairo_get_line_width(canvas.Cairo()), 3.0);
}

TEST(DrawingContext, EmptyRectanglesAndUnbalancedRestoreEndTheProgram)
{
    ScriptedDialogs dialogs;
    ThrowingProcessExit exit;
    testing::internal::CaptureStderr();
    GXDrawingContext dc;
    const GRealRect good(0, 0, 8, 6);
    // No height, no width, and neither. Each is tried as the logical and as the device rectangle.
    const GRealRect flat[] = {GRealRect(0, 0, 8, 0), GRealRect(0, 0, 0, 6), GRealRect(1, 1, 1, 1)};
    for (const GRealRect& bad : flat)
    {
        EXPECT_THROW(dc.SetTransformation(bad, good), ProcessExit);
        ResetAssertStateForTesting();
        EXPECT_THROW(dc.SetTransformation(good, bad), ProcessExit);
        ResetAssertStateForTesting();
    }
    // The rejected calls must leave the scale at its initial value.
    EXPECT_DOUBLE_EQ(dc.XScale, 1.0);
    // Nothing was saved, so there is no record to take back.
    EXPECT_THROW(dc.Restore(), ProcessExit);
    ResetAssertStateForTesting();
    testing::internal::GetCapturedStderr();
    // Three rectangles in two positions give six failures, and the unbalanced Restore is the
    // seventh.
    ASSERT_EQ(dialogs.Shown().size(), 7u);
    EXPECT_NE(dialogs.Shown()[0].text.find(L"SetTransformation"), cppstring::npos);
    EXPECT_NE(dialogs.Shown()[6].text.find(L"Restore"), cppstring::npos);
}

TEST(DrawingContext, PlatformMeasures)
{
    EXPECT_DOUBLE_EQ(OSFontSizeToLineHeight(12), 0.2);
    EXPECT_DOUBLE_EQ(OSFontSizeToLineHeight(0), 0.0);
    EXPECT_DOUBLE_EQ(OSScaleLayoutLength(1.0), 0.41);
    // A negative length keeps its sign, unlike in the width conversions of the context: -2 * 0.41
    // = -0.82.
    EXPECT_DOUBLE_EQ(OSScaleLayoutLength(-2.0), -0.82);
}

TEST(DrawingContextClient, DefaultsDoNothing)
{
    GXDrawingContextClient client;
    GXDrawingContext dc;
    client.XDraw(&dc);
    client.SetXBounds(GRealRect(1, 2, 3, 4));
    // The base class does not keep the bounds it was given, so a client that needs them has to
    // override both methods.
    EXPECT_EQ(client.GetXBounds(), GRealRect());
}
