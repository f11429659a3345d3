// Bars far denser than the pixels: the outlines of their union, filled and
// stroked once, against every bar filled and stroked on its own (as the pen
// draws one bar), over many random spectra.
#include <gtest/gtest.h>

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "core/graphs/GUIGraph2D.h"

namespace
{
// Compares two renderings of the same random bars pixel by pixel: one surface gets each bar filled
// and stroked alone, the other gets the outlines from BuildDenseBarOutlines. Each surface is
// reduced to the first and last bar-coloured row of every pixel column, and those extents are
// compared with a small tolerance. A second test pins down the empty results and the exact points
// of a single bar. Random bars are kept inside this size: lefts stay below 283, and tops and
// bottoms between 10 and 191.
constexpr int kWidth = 300, kHeight = 200;

// Owns a cairo surface and its context and frees both, so it is used in place and not copied; a
// copy would free the same handles again.
struct Surface
{
    Surface()
    {
        surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kWidth, kHeight);
        cairo = cairo_create(surface);
        cairo_set_source_rgb(cairo, 1, 1, 1);
        cairo_paint(cairo);
        cairo_set_source_rgb(cairo, 0.8, 0.0, 0.2);
        cairo_set_line_width(cairo, 1.0);
        // A right-angled corner has a miter ratio of about 1.41, above this limit, so corners are
        // bevelled and no spike reaches past the stroke.
        cairo_set_miter_limit(cairo, 1.0);
    }
    ~Surface()
    {
        cairo_destroy(cairo);
        cairo_surface_destroy(surface);
    }
    // Per pixel column the first and the last row painted mostly in the bar
    // colour (three times nearer it than white), -1 where none is.
    std::vector<std::pair<int, int>> Extents()
    {
        // Cairo may still hold pending drawing, so it must be flushed before the pixel memory is
        // read directly.
        cairo_surface_flush(surface);
        const unsigned char* data = cairo_image_surface_get_data(surface);
        // Rows are stepped by the stride, which may be larger than four bytes times the width.
        const int stride = cairo_image_surface_get_stride(surface);
        // The source colour 0.8, 0, 0.2 times 255, in the byte order a little-endian machine
        // stores ARGB32. The fourth byte, alpha, is not compared.
        const int want[3] = {51, 0, 204};   // blue, green, red
        std::vector<std::pair<int, int>> extents;
        for (int x = 0; x < kWidth; ++x)
        {
            std::pair<int, int> e(-1, -1);
            for (int y = 0; y < kHeight; ++y)
            {
                const unsigned char* p = data + y * stride + x * 4;
                int toColour = 0, toWhite = 0;
                for (int k = 0; k < 3; ++k)
                {
                    toColour += std::abs(int(p[k]) - want[k]);
                    toWhite += 255 - int(p[k]);
                }
                // White and the bar colour lie 510 apart in this sum. A pixel covered to a share a
                // gives 510(1 - a) and 510a, so it counts only above three quarters cover.
                if (3 * toColour < toWhite)
                {
                    if (e.first < 0)
                        e.first = y;
                    // Overwritten by each later hit, so it ends as the last row. Unpainted rows
                    // between the two go unnoticed.
                    e.second = y;
                }
            }
            extents.push_back(e);
        }
        return extents;
    }
    cairo_surface_t* surface;
    cairo_t* cairo;
};
}

TEST(DenseBars, TheirUnionsOutlinesPaintWhatEveryBarOnItsOwnPaints)
{
    // The fixed seed repeats the same bars on every run, so a failing trial number can be run
    // again.
    std::mt19937 random(20261218);
    for (int trial = 0; trial < 60; ++trial)
    {
        std::uniform_real_distribution<double> unit(0.0, 1.0);
        const size_t count = 600 + size_t(unit(random) * 6000);
        const double first = 10.0 + unit(random) * 3.0;
        // With 600 to 6599 bars over 270 pixels, the step is 0.45 down to about 0.04 pixels, so
        // neighbouring bars one pixel wide overlap heavily.
        const double step = (kWidth - 30.0) / double(count);
        const double baseline = 150.0 + unit(random);
        // A few gaps, peaks and bars below the baseline.
        std::vector<double> lefts, tops;
        for (size_t i = 0; i < count; ++i)
        {
            // Every third trial drops bars 200 to 399, 1000 to 1199 and so on. Even at the densest
            // step such a gap is about 8 pixels wide, so the union must split or fall to the
            // baseline there.
            if (trial % 3 == 0 && (i / 200) % 4 == 1)
                continue;
            double height = unit(random) * 4.0;
            if (unit(random) < 0.01)
                height = 20.0 + unit(random) * 120.0;
            if (trial % 5 == 1 && unit(random) < 0.2)
                height = -unit(random) * 40.0;
            lefts.push_back(first + step * double(i));
            // Y grows downwards, so a negative height puts the top below the baseline.
            tops.push_back(baseline - height);
        }
        Surface single, joined;
        for (size_t i = 0; i < lefts.size(); ++i)
        {
            cairo_save(single.cairo);
            // The smaller Y and the absolute height keep the rectangle upright for bars on either
            // side of the baseline.
            cairo_rectangle(single.cairo, lefts[i], std::min(tops[i], baseline), 1.0, std::fabs(baseline - tops[i]));
            cairo_fill_preserve(single.cairo);
            cairo_restore(single.cairo);
            // The path is not part of what save and restore cover, so the rectangle kept by the
            // fill is still there to be stroked.
            cairo_stroke(single.cairo);
        }
        for (const std::vector<GRealPoint>& outline : BuildDenseBarOutlines(lefts, tops, 1.0, baseline, 1.0, 0.0))
        {
            // The smallest closed outline is a rectangle: four corners plus the first one
            // repeated.
            ASSERT_GE(outline.size(), 5u);
            EXPECT_EQ(outline.front().x, outline.back().x);
            EXPECT_EQ(outline.front().y, outline.back().y);
            cairo_move_to(joined.cairo, outline[0].x, outline[0].y);
            for (const GRealPoint& p : outline)
                cairo_line_to(joined.cairo, p.x, p.y);
            cairo_fill_preserve(joined.cairo);
            cairo_stroke(joined.cairo);
        }
        const auto expected = single.Extents();
        const auto actual = joined.Extents();
        // Columns outside the image count as unpainted, so the neighbour checks below can ask for
        // x - 1 or x + 2 at the edges.
        auto paints = [](const std::vector<std::pair<int, int>>& extents, int x) {
            return x >= 0 && x < kWidth && extents[size_t(x)].first >= 0;
        };
        for (int x = 0; x < kWidth; ++x)
        {
            // Edges differ by a pixel at most: the single bars' many faint
            // layers darken an edge pixel that one stroke leaves lighter.
            if (paints(expected, x) != paints(actual, x))
            {
                // Picks the rendering that left this column empty; it must paint a column right
                // beside it, so an edge may shift by one pixel but not more.
                const auto& other = paints(expected, x) ? actual : expected;
                EXPECT_TRUE(paints(other, x - 1) || paints(other, x + 1)) << "trial " << trial << " x " << x;
                continue;
            }
            if (!paints(expected, x))
                continue;
            // Within two pixels across and three down or up of the single bars.
            int topLow = kHeight, topHigh = -1, bottomLow = kHeight, bottomHigh = -1;
            // Column x itself is painted here, so the starting extremes are always replaced. If
            // the tops in the window lie between rows 40 and 43, the joined top may lie from 37 to
            // 46.
            for (int k = x - 2; k <= x + 2; ++k)
                if (paints(expected, k))
                {
                    topLow = std::min(topLow, expected[size_t(k)].first);
                    topHigh = std::max(topHigh, expected[size_t(k)].first);
                    bottomLow = std::min(bottomLow, expected[size_t(k)].second);
                    bottomHigh = std::max(bottomHigh, expected[size_t(k)].second);
                }
            EXPECT_GE(actual[size_t(x)].first, topLow - 3) << "trial " << trial << " x " << x;
            EXPECT_LE(actual[size_t(x)].first, topHigh + 3) << "trial " << trial << " x " << x;
            EXPECT_GE(actual[size_t(x)].second, bottomLow - 3) << "trial " << trial << " x " << x;
            EXPECT_LE(actual[size_t(x)].second, bottomHigh + 3) << "trial " << trial << " x " << x;
        }
    }
}

TEST(DenseBars, NoBarsOrNoPixelGiveNoOutline)
{
    EXPECT_TRUE(BuildDenseBarOutlines({}, {}, 1.0, 10.0, 1.0, 0.0).empty());
    // The same kind of bar as below, but with the fifth argument zero, which must give no outline.
    EXPECT_TRUE(BuildDenseBarOutlines({1.0}, {2.0}, 1.0, 10.0, 0.0, 0.0).empty());
    // One bar: its rectangle, closed.
    const auto one = BuildDenseBarOutlines({1.0}, {2.0}, 1.0, 10.0, 1.0, 0.0);
    ASSERT_EQ(one.size(), 1u);
    // Left 1 plus width 1 gives the right edge 2; the top is 2 and the baseline 10. Points are
    // compared by index, so the starting corner and direction are fixed too.
    const std::vector<GRealPoint> rectangle{{1, 2}, {2, 2}, {2, 10}, {1, 10}, {1, 2}};
    ASSERT_EQ(one[0].size(), rectangle.size());
    for (size_t i = 0; i < rectangle.size(); ++i)
        EXPECT_TRUE(one[0][i].x == rectangle[i].x && one[0][i].y == rectangle[i].y) << i;
}
