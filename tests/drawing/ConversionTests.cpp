/*
 * Checks the conversions between logical lengths and pixels, for the screen and the printer, and
 * then the default font. The conversion functions read global scales, origins and rectangles, so
 * the fixture sets those globals and recomputes the derived ones before and after each test. A
 * changed origin takes effect in the next conversion, whereas a changed gPrinterPixelsPerInch
 * reaches the printer scale and rectangles through UpdatePrinterConversion. The font tests use no
 * fixture; where they need another setting they override a string for the length of a scope and
 * read the default back.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "tests/drawing/DrawingTestSupport.h"
#include "core/foundation/GAssert.h"
#include "core/drawing/GDrawing.h"
#include "core/resources/GFontSpec.h"
#include "core/objects/GStdObject.h"
#include "core/objects/GStdTypes.h"
#include "core/foundation/GStringTable.h"
#include "core/foundation/GTextUtils.h"
#include "gui/shell/LXToolkitUtils.h"
#include "tests/support/KelmoraTestSupport.h"

namespace
{
// Puts every metric back to the defaults with a main-window object present.
class Conversions : public testing::Test
{
protected:
    void SetUp() override
    {
        // The inputs come before the two calls, because UpdatePrinterConversion derives the
        // printer scale and rectangles from the resolution it finds. fMainWindowObject already
        // exists here, since member initialisers run before SetUp.
        gScreenOrigin = GIntPoint(0, 0);
        gPrinterOrigin = GIntPoint(0, 0);
        gPrinterPixelsPerInch = 300.0;
        InitDrawingConversions();
        UpdatePrinterConversion();
    }
    void TearDown() override
    {
        // These globals outlive the fixture, so without this a changed origin or resolution would
        // reach later tests that do not use it.
        gScreenOrigin = GIntPoint(0, 0);
        gPrinterOrigin = GIntPoint(0, 0);
        gPrinterPixelsPerInch = 300.0;
        InitDrawingConversions();
        UpdatePrinterConversion();
    }

    // The type constant doubles as the ID under which FindObjectByID finds this object, so a test
    // can take the main window away by resetting the pointer.
    std::unique_ptr<GStdObject> fMainWindowObject = std::make_unique<GStdObject>(kStdTypeMainWindow, nullptr);
};
}

TEST_F(Conversions, StartUpGivesTheScreenAtSeventyTwoPixelsPerInch)
{
    EXPECT_DOUBLE_EQ(gScreenScale, gMonitorPixelsPerInch);
    EXPECT_EQ(gScreenOrigin, GIntPoint(0, 0));
    EXPECT_EQ(gPageAreaPixelRect, GIntRect(0, 0, 640, 440));
    EXPECT_EQ(RealToPixelLength(1.0), 72);
    const GRealRect page = PixelRectToRealRect(gPageAreaPixelRect);
    EXPECT_DOUBLE_EQ(page.left, 0.0);
    EXPECT_DOUBLE_EQ(page.top, 0.0);
    EXPECT_DOUBLE_EQ(page.right, 640.0 / 72.0);
    EXPECT_DOUBLE_EQ(page.bottom, 440.0 / 72.0);
    EXPECT_DOUBLE_EQ(GetMonitorPixelSize(), 1.0 / 72.0);
}

TEST_F(Conversions, WithoutADisplayTheScreenKeepsItsDefaults)
{
    EXPECT_EQ(gScreenPixelRect, GIntRect(0, 0, 640, 480));
}

TEST_F(Conversions, RoundingAddsAHalfAndTruncatesTowardsZero)
{
    struct Case
    {
        double length;
        int32_t pixels;
    };
    // The length is scaled by 72, a half is added and the fraction is cut off. For -1.3 pixels
    // that gives -0.8 and so 0; for -1.6 it gives -1.1 and so -1. Negative values therefore do not
    // round to the nearest pixel.
    const Case cases[] = {{0.5 / 72, 1},  {0.49 / 72, 0}, {1.0, 72},      {-0.01, 0},
                          {-1.3 / 72, 0}, {-2.0 / 72, -1}, {-1.6 / 72, -1}, {10.0 / 72 + 1e-9, 10}};
    for (const Case& c : cases)
        EXPECT_EQ(RealToPixelLength(c.length), c.pixels) << c.length * 72;
    EXPECT_EQ(RealToPixelPoint(-0.01, -0.01), GIntPoint(0, 0));
    EXPECT_EQ(RealToPixelPoint(1.0, 0.5), GIntPoint(72, 36));
}

TEST_F(Conversions, TheScreenPointAddsTheOriginBeforeRoundingTheOtherFormsAfter)
{
    gScreenOrigin = GIntPoint(-5, 3);
    // 72 * 0.05 = 3.6: point round(3.6 - 5) = round(-1.4) = 0; others round(3.6) - 5 = -1.
    EXPECT_EQ(RealToPixelPoint(0.05, 0.05), GIntPoint(0, 7));
    // Only x tells the two orders apart. In y, 3.6 + 3 rounds to 7 and 3.6 rounded to 4 plus 3 is
    // 7 as well.
    EXPECT_EQ(RealToPixelCoordinate(0.05, true), -1);
    EXPECT_EQ(RealToPixelCoordinate(0.05, false), 7);
    EXPECT_EQ(RealRectToPixelRect(GRealRect(0.05, 0.05, 1.0, 1.0)), GIntRect(-1, 7, 67, 75));
    // The way back takes the origin off before dividing: (67 + 5) / 72 = 1 and (75 - 3) / 72 = 1.
    EXPECT_EQ(PixelToRealPoint(67, 75), GRealPoint(1.0, 1.0));
    EXPECT_DOUBLE_EQ(PixelToRealCoordinate(67, true), 1.0);
    EXPECT_DOUBLE_EQ(PixelToRealCoordinate(75, false), 1.0);
    EXPECT_EQ(PixelRectToRealRect(GIntRect(-5, 3, 67, 75)), GRealRect(0.0, 0.0, 1.0, 1.0));
}

TEST_F(Conversions, PrinterFormsUseThePrinterScaleAndOrigin)
{
    // The two offsets differ so that mixed-up axes would show: one unit lands at 300 + 10 = 310
    // across but 300 + 20 = 320 down.
    gPrinterOrigin = GIntPoint(10, 20);
    EXPECT_EQ(RealToPrinterPixelPoint(1.0, 2.0), GIntPoint(310, 620));
    EXPECT_EQ(RealToPixelPoint(1.0, 2.0, true), GIntPoint(310, 620));
    EXPECT_EQ(RealToPixelPoint(1.0, 2.0, false), GIntPoint(72, 144));
    EXPECT_EQ(RealToPrinterPixelLength(0.5), 150);
    EXPECT_EQ(RealToPixelLength(0.5, true), 150);
    EXPECT_EQ(RealToPixelLength(0.5, true, false), 150);   // the horizontal flag changes nothing
    EXPECT_EQ(RealToPixelLength(0.5, false), 36);
    EXPECT_EQ(RealToPrinterPixelCoordinate(1.0, true), 310);
    EXPECT_EQ(RealToPixelCoordinate(1.0, false, true), 320);
    EXPECT_EQ(PrinterRealRectToPixelRect(GRealRect(0, 0, 1, 1)), GIntRect(10, 20, 310, 320));
    EXPECT_EQ(RealRectToPixelRect(GRealRect(0, 0, 1, 1), true), GIntRect(10, 20, 310, 320));
    EXPECT_EQ(PrinterPixelToRealPoint(310, 320), GRealPoint(1.0, 1.0));
    EXPECT_EQ(PixelToRealPoint(310, 320, true), GRealPoint(1.0, 1.0));
    EXPECT_DOUBLE_EQ(PrinterPixelToRealLength(150), 0.5);
    EXPECT_DOUBLE_EQ(PixelToRealLength(150, true), 0.5);
    EXPECT_DOUBLE_EQ(PixelToRealLength(36, false), 0.5);
    EXPECT_DOUBLE_EQ(PrinterPixelToRealCoordinate(310, true), 1.0);
    EXPECT_DOUBLE_EQ(PixelToRealCoordinate(320, false, true), 1.0);
    EXPECT_EQ(PrinterPixelRectToRealRect(GIntRect(10, 20, 310, 320)), GRealRect(0, 0, 1, 1));
    EXPECT_EQ(PixelRectToRealRect(GIntRect(10, 20, 310, 320), true), GRealRect(0, 0, 1, 1));
    EXPECT_DOUBLE_EQ(GetPrinterPixelSize(), 1.0 / 300.0);
}

TEST_F(Conversions, DefaultPrinterPageIsConsistentAtThePrinterResolution)
{
    EXPECT_DOUBLE_EQ(gPrinterScale, gPrinterPixelsPerInch);
    EXPECT_EQ(gPrinterOrigin, GIntPoint(0, 0));
    // An 11 x 8.5 inch sheet, landscape, less half-inch margins.
    EXPECT_EQ(gPrintablePixelRect, GIntRect(0, 0, 3000, 2250));
    // Pixel positions count from the corner of the printable area, so the paper starts at minus
    // one margin and ends one margin beyond it: 3000 + 150 = 3150 and 2250 + 150 = 2400.
    EXPECT_EQ(gPaperPixelRect, GIntRect(-150, -150, 3150, 2400));
    EXPECT_EQ(gPrintableRect, GRealRect(0.0, 0.0, 10.0, 7.5));
    for (int32_t side = 0; side < 4; ++side)
        EXPECT_EQ(GetPrinterMarginPixels(side), 150) << side;
    // The valid sides are 0 to 3; an index on either side of that range gives 0.
    EXPECT_EQ(GetPrinterMarginPixels(4), 0);
    EXPECT_EQ(GetPrinterMarginPixels(-1), 0);
    const double* margins = GetPrinterMargins();
    for (int32_t side = 0; side < 4; ++side)
        EXPECT_DOUBLE_EQ(margins[side], 0.5) << side;
}

TEST_F(Conversions, DefaultPrinterPageFollowsAnotherResolution)
{
    gPrinterPixelsPerInch = 600.0;
    // Needed for the new resolution to count. The pixel values double, 10 * 600 = 6000 and 0.5 *
    // 600 = 300, while the logical rectangle stays 10 by 7.5.
    UpdatePrinterConversion();
    EXPECT_DOUBLE_EQ(gPrinterScale, 600.0);
    EXPECT_EQ(gPrintablePixelRect, GIntRect(0, 0, 6000, 4500));
    EXPECT_EQ(GetPrinterMarginPixels(2), 300);
    EXPECT_EQ(gPrintableRect, GRealRect(0.0, 0.0, 10.0, 7.5));
    // The no-printer test (a printable side below 1.1e-99) does not trigger.
    EXPECT_GT(gPrintableRect.GetWidth(), 1.1e-99);
    EXPECT_GT(gPrintableRect.GetHeight(), 1.1e-99);
}

TEST_F(Conversions, UpdatingTheClientConversionNeedsTheMainWindowObject)
{
    ASSERT_EQ(FindObjectByID(kStdTypeMainWindow), fMainWindowObject.get());
    {
        // The two helpers turn a fatal assertion into something testable: the dialog text is
        // recorded and the process exit arrives as a ProcessExit exception.
        ScriptedDialogs dialogs;
        ThrowingProcessExit exit;
        testing::internal::CaptureStderr();
        fMainWindowObject.reset();
        EXPECT_THROW(UpdateClientConversion(), ProcessExit);
        ResetAssertStateForTesting();
        // A new object has to be in place before the block ends, because the call after it
        // succeeds only with a main window.
        fMainWindowObject = std::make_unique<GStdObject>(kStdTypeMainWindow, nullptr);
        // Ends the capture; googletest allows just one stderr capture at a time, so a later test
        // could not start its own otherwise.
        testing::internal::GetCapturedStderr();
        ASSERT_EQ(dialogs.Shown().size(), 1u);
        EXPECT_NE(dialogs.Shown()[0].text.find(L"UpdateClientConversion"), cppstring::npos);
    }
    UpdateClientConversion();
    EXPECT_DOUBLE_EQ(gScreenScale, 72.0);
}

TEST(DefaultFont, FillsTheDefaultsAndKeepsAlphaAndIndex)
{
    GFontSpec font;
    font.Size = 30;
    font.Styles[kFontStyleBold] = true;
    // Every value set here differs from its default, so a field left alone would show. Alpha and
    // index get unusual numbers because they are the ones that must survive.
    font.Color = GColor(100, 200, 300, 1234, 7);
    font.Rotation = 45.0;
    font.Family = kFontFamilySerif;
    SetDefaultFontSpec(font, false);
    EXPECT_EQ(font.Size, 12);
    EXPECT_EQ(font.Justification, kJustifyLeft);   // the shipped setting reads "left"
    EXPECT_EQ(font.VerticalJustification, 0);
    EXPECT_FALSE(font.IsBold());
    EXPECT_EQ(font.Color.red, 0);
    EXPECT_EQ(font.Color.alpha, 1234);
    EXPECT_EQ(font.Color.index, 7);
    EXPECT_EQ(font.Family, kFontFamilySansSerif);
    EXPECT_EQ(font.Rotation, 0.0);
    EXPECT_FALSE(font.Name.empty());
    EXPECT_EQ(GetDefaultFontSpec(true).Family, kFontFamilyMonospace);
}

TEST(DefaultFont, AConfiguredFamilyThatIsNotInstalledGivesTheFirstInstalledOne)
{
    const std::vector<cppstring>& families = GetFontFamilyNames();
    // With a single family, front and back would be the same, and a match could not be told from
    // the fallback.
    ASSERT_GE(families.size(), 2u);
    {
        ScopedStrings missing("IDSX_DEFAULT_FONT_LINUX \"No Such Family 7\"\n");
        EXPECT_EQ(OSDefaultFontName(), families.front());
    }
    {
        ScopedStrings installed("IDSX_DEFAULT_FONT_LINUX \"" + ConvertWideToUTF8(families.back()) + "\"\n");
        EXPECT_EQ(OSDefaultFontName(), families.back());
    }
    {
        // The match is exact.
        cppstring upper = families.back();
        for (wchar_t& ch : upper)
            ch = wchar_t(towupper(ch));
        // A family name without lower-case letters is unchanged by towupper and would match, so
        // the check is skipped for it.
        if (upper != families.back())
        {
            ScopedStrings other("IDSX_DEFAULT_FONT_LINUX \"" + ConvertWideToUTF8(upper) + "\"\n");
            EXPECT_EQ(OSDefaultFontName(), families.front());
        }
    }
}

// The justification setting is read once per process, so each case runs in a
// process of its own.
TEST(DefaultFontDeathTest, TheJustificationSettingIsExactAndReadOnce)
{
    // In this style the child process runs the test program afresh instead of forking, so it
    // cannot inherit a setting that the parent has already read.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const std::pair<const char*, int> cases[] = {{"right", 2}, {"center", 1}, {"Center", 0}};
    for (const auto& c : cases)
    {
        // The child reports through its exit code: 10 plus the justification, or 99 when the
        // second reading differs. For "right" the result is 12; had the changed setting been read
        // again, 2 and 1 would differ and give 99. "Center" gives 10, the left default, because
        // its case does not match.
        EXPECT_EXIT(
            {
                ScopedStrings setting(std::string("IDSX_TEXT_JUSTIFICATION_DEFAULT \"") + c.first + "\"\n");
                const int first = GetDefaultFontSpec(false).Justification;
                ScopedStrings changed("IDSX_TEXT_JUSTIFICATION_DEFAULT \"center\"\n");
                const int second = GetDefaultFontSpec(false).Justification;
                std::exit(first == second ? 10 + first : 99);
            },
            testing::ExitedWithCode(10 + c.second), "")
            << c.first;
    }
}
